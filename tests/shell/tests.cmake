# The choice of HID back end joins the core with the simulator, so it is built
# into the program and into this test, not into the core.
target_sources(test_shell PRIVATE ${CMAKE_SOURCE_DIR}/app/shell/hid_backend_factory.cpp)

# The resume watcher hears a fake logind on a private bus standing in for the system bus.
target_link_libraries(test_shell PRIVATE PkgConfig::GTK3)
add_test(NAME ResumeWatcher.OnAPrivateBus
         COMMAND dbus-run-session -- sh -c
                 "TERVANE_TEST_SYSTEM_BUS=\"$DBUS_SESSION_BUS_ADDRESS\" exec \"$0\" --gtest_filter=ResumeWatcher*"
                 $<TARGET_FILE:test_shell>)
set_tests_properties(ResumeWatcher.OnAPrivateBus PROPERTIES TIMEOUT 120)
