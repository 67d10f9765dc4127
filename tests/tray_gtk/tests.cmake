# The tray icon on a private session bus, as a desktop session has one.
add_test(NAME TrayGtk.OnAPrivateSessionBus
         COMMAND dbus-run-session -- $<TARGET_FILE:test_tray_gtk>)
# No accessibility bus is started for the test's GTK.
set_tests_properties(TrayGtk.OnAPrivateSessionBus PROPERTIES TIMEOUT 120 ENVIRONMENT NO_AT_BRIDGE=1)
