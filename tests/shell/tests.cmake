# The choice of HID back end joins the core with the simulator, so it is built
# into the program and into this test, not into the core.
target_sources(test_shell PRIVATE ${CMAKE_SOURCE_DIR}/app/shell/hid_backend_factory.cpp)
