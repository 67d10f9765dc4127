# Programs the tests, the end-to-end scenarios and the benchmarks drive.
add_executable(fake_desktop ${CMAKE_SOURCE_DIR}/tests/tools/fake_desktop.cpp)
target_link_libraries(fake_desktop PRIVATE PkgConfig::X11)
