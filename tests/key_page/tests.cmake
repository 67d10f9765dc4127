# The link dialog's icons arrive through GLib's default main context, which the tests turn.
target_link_libraries(test_key_page PRIVATE PkgConfig::GTK3)
