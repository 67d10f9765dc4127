# The desktop tests read GLib's log and the screen's pixels themselves.
target_link_libraries(test_qorui_controls_gtk PRIVATE PkgConfig::GTK3)
