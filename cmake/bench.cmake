# Benchmarks are built with everything else so they never rot, but they are
# never registered with CTest: they are run by hand and their figures reported.
find_package(benchmark REQUIRED)
file(GLOB bench_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/*.cpp)
list(FILTER bench_sources EXCLUDE REGEX "/qorui_bare_window\\.cpp$")
foreach(src IN LISTS bench_sources)
  get_filename_component(name ${src} NAME_WE)
  add_executable(bench_${name} ${src})
  target_include_directories(bench_${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(bench_${name} PRIVATE tervane_core $<TARGET_NAME_IF_EXISTS:sim>
                        benchmark::benchmark)
  add_dependencies(bench_${name} data_set)
endforeach()
# The key latency benchmark drives real evdev devices in the test VM.
target_link_libraries(bench_key_latency PRIVATE PkgConfig::EVDEV)
# The recording benchmark drives a real evdev keyboard in the test VM.
target_link_libraries(bench_macro_recording PRIVATE PkgConfig::EVDEV)
# The playback benchmark reads the virtual keyboard's node back in the test VM.
target_link_libraries(bench_macro_playback PRIVATE PkgConfig::EVDEV)
# The bare GTK window the first-paint benchmarks are compared with links GTK
# and the paint log alone: linked with the core it would load the program's
# libraries and look heavier than the floor it stands for.
add_executable(bench_qorui_bare_window bench/qorui_bare_window.cpp ui/platform/gtk/paint_log.cpp)
target_include_directories(bench_qorui_bare_window PRIVATE ${CMAKE_SOURCE_DIR}/ui)
target_link_libraries(bench_qorui_bare_window PRIVATE PkgConfig::GTK3)
# The key page benchmark builds the page on the tests' session rig, whose checks are GTest's.
target_include_directories(bench_key_page PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(bench_key_page PRIVATE GTest::gtest)
# The lighting page benchmark draws on the screen to change it.
target_link_libraries(bench_light_page PRIVATE PkgConfig::X11)
# The focus benchmark drives fake_desktop, one of the tests' tools.
add_dependencies(bench_focus_switch fake_desktop)
# The Hyprland focus benchmark serves the IPC from the tests' fake compositor.
target_sources(bench_hyprland_focus_switch PRIVATE tests/platform_hyprland/fake_hyprland.cpp)
target_include_directories(bench_hyprland_focus_switch PRIVATE ${CMAKE_SOURCE_DIR}/tests)
# The icon benchmark writes its huge PNG with zlib and compares with GTK's icon theme.
target_link_libraries(bench_icon_decode PRIVATE PkgConfig::GTK3 PkgConfig::ZLIB)
# The changing screen of the screen lighting benchmarks draws on the X root window.
target_link_libraries(bench_changing_screen PRIVATE PkgConfig::X11)
