# The update tests sign what their local server offers with keys of their own (libsodium).
target_link_libraries(test_update PRIVATE PkgConfig::SODIUM)
