# The GNOME Shell and KWin focus watcher against fake_shell on a private session bus.
target_link_libraries(test_platform_desktop PRIVATE PkgConfig::GTK3)
add_dependencies(test_platform_desktop fake_shell)
