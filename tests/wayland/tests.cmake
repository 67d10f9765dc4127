# The program on a real Wayland compositor (sway, headless; sway_session.py). Each test_<name>
# method of sway.py becomes the CTest entry sway.<name>, run by the end-to-end runner.
set(sway_group ${CMAKE_SOURCE_DIR}/tests/wayland/sway.py)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${sway_group})
file(STRINGS ${sway_group} sway_methods REGEX "^    def test_[a-z0-9_]+\\(")
foreach(line IN LISTS sway_methods)
  string(REGEX REPLACE "^    def test_([a-z0-9_]+)\\(.*" "\\1" scenario "${line}")
  add_test(NAME sway.${scenario}
    COMMAND ${E2E_PYTHON} -B ${CMAKE_SOURCE_DIR}/tests/e2e/run.py ${sway_group} ${scenario}
            ${CMAKE_BINARY_DIR}/e2e)
  set_tests_properties(sway.${scenario} PROPERTIES
    TIMEOUT 120 SKIP_RETURN_CODE 77 LABELS "e2e;wayland"
    ENVIRONMENT "TERVANE_BIN_DIR=${TERVANE_BIN_DIR}")
endforeach()
