# The GTK adapters of app/platform drive GTK's own widgets in these tests.
target_link_libraries(test_platform_gtk PRIVATE PkgConfig::GTK3)
# The icon tests write a huge PNG with zlib, a row at a time.
target_link_libraries(test_platform_gtk PRIVATE PkgConfig::ZLIB)
