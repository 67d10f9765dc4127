# The X11 focus watcher and window list against a private Xvfb and fake_desktop.
target_link_libraries(test_platform_x11 PRIVATE PkgConfig::X11 PkgConfig::GTK3)
add_dependencies(test_platform_x11 fake_desktop)
