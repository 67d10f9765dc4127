# The update tests sign what their local server offers with keys of their own (libsodium).
target_link_libraries(test_update PRIVATE PkgConfig::SODIUM)
# The program's HTTP client runs each request in the helper beside the program.
add_dependencies(test_update tervane-fetch)
