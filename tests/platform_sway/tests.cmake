# The sway focus watcher against a fake compositor on a private socket.
target_link_libraries(test_platform_sway PRIVATE PkgConfig::GTK3)
