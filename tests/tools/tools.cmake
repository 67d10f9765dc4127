# Programs the tests, the end-to-end scenarios and the benchmarks drive.
add_executable(fake_desktop ${CMAKE_SOURCE_DIR}/tests/tools/fake_desktop.cpp)
target_link_libraries(fake_desktop PRIVATE PkgConfig::X11)
# logind on a private bus standing in for the system bus, for the resume scenarios.
add_executable(fake_logind ${CMAKE_SOURCE_DIR}/tests/tools/fake_logind.cpp)
target_include_directories(fake_logind PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(fake_logind PRIVATE PkgConfig::GTK3)
# The desktop's StatusNotifierWatcher on the private session bus, for the tray scenarios.
add_executable(fake_sni_watcher ${CMAKE_SOURCE_DIR}/tests/tools/fake_sni_watcher.cpp)
target_include_directories(fake_sni_watcher PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(fake_sni_watcher PRIVATE PkgConfig::GIO)
# The desktop portal's screen cast back end on the sway test desktop (tests/wayland_screen).
add_executable(fake_screencast_portal ${CMAKE_SOURCE_DIR}/tests/tools/fake_screencast_portal.cpp)
target_link_libraries(fake_screencast_portal PRIVATE PkgConfig::GIO PkgConfig::PIPEWIRE Threads::Threads)
# The type-a-text action's keystrokes on the desktop's layout, printed for the tests to play.
add_executable(text_keystrokes_probe ${CMAKE_SOURCE_DIR}/tests/tools/text_keystrokes_probe.cpp)
target_link_libraries(text_keystrokes_probe PRIVATE tervane_core PkgConfig::GTK3)
# A desktop shell (KWin or GNOME Shell) whose peer reports the focus over a private session bus.
add_executable(fake_shell ${CMAKE_SOURCE_DIR}/tests/tools/fake_shell.cpp)
target_link_libraries(fake_shell PRIVATE PkgConfig::GTK3)
# A native Wayland window with a given app_id, for the real-compositor scenarios.
add_executable(native_window ${CMAKE_SOURCE_DIR}/tests/tools/native_window.cpp)
target_link_libraries(native_window PRIVATE PkgConfig::GTK3)
