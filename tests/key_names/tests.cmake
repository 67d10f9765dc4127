# The layout's key names read through GDK under a private Xvfb.
target_link_libraries(test_key_names PRIVATE PkgConfig::GTK3)
