# Screen lighting on a real Wayland compositor: the tests of this folder run inside a headless
# sway desktop with PipeWire and the desktop portal (sway_session.sh), once with a portal back
# end that scales the stream to the size asked for and once with one that offers only the
# output's size. Without sway or the portal they are skipped and say why.
set(wayland_screen_session ${CMAKE_SOURCE_DIR}/tests/wayland_screen/sway_session.sh
    $<TARGET_FILE:fake_screencast_portal> $<TARGET_FILE:test_wayland_screen>)
add_test(NAME wayland_screen.sway COMMAND ${wayland_screen_session})
add_test(NAME wayland_screen.sway_full_size
         COMMAND ${wayland_screen_session} --gtest_filter=*Red*:*Small*)
set_tests_properties(wayland_screen.sway_full_size PROPERTIES
                     ENVIRONMENT TERVANE_FAKE_PORTAL_ARGS=--fixed-size)
set_tests_properties(wayland_screen.sway wayland_screen.sway_full_size PROPERTIES
                     SKIP_RETURN_CODE 77 TIMEOUT 180 LABELS wayland)
add_dependencies(test_wayland_screen fake_screencast_portal tervane-screencast)
