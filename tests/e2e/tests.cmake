# End-to-end scenarios: the real program under a private Xvfb, driven with
# xdotool (README.md in this folder). Each group file is registered with one
# line below; each of its test_<name> methods becomes the CTest entry
# e2e.<group>.<name>, so CTest runs the scenarios in parallel.
find_program(E2E_PYTHON NAMES python3 REQUIRED)

function(tervane_e2e_group group)
  set(file ${CMAKE_SOURCE_DIR}/tests/e2e/${group}.py)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
  file(STRINGS ${file} methods REGEX "^    def test_[a-z0-9_]+\\(")
  foreach(line IN LISTS methods)
    string(REGEX REPLACE "^    def test_([a-z0-9_]+)\\(.*" "\\1" scenario "${line}")
    add_test(NAME e2e.${group}.${scenario}
      COMMAND ${E2E_PYTHON} -B ${CMAKE_SOURCE_DIR}/tests/e2e/run.py ${group} ${scenario}
              ${CMAKE_BINARY_DIR}/e2e)
    set_tests_properties(e2e.${group}.${scenario} PROPERTIES
      TIMEOUT 120 SKIP_RETURN_CODE 77 LABELS e2e
      ENVIRONMENT "TERVANE_BIN_DIR=${TERVANE_BIN_DIR}")
  endforeach()
endfunction()

tervane_e2e_group(start)
tervane_e2e_group(harness_typing)
tervane_e2e_group(main_window)
tervane_e2e_group(key_page)
tervane_e2e_group(macro_page)
tervane_e2e_group(lighting)
tervane_e2e_group(lighting_picture)
tervane_e2e_group(command_line)
tervane_e2e_group(restore)
tervane_e2e_group(focus)
tervane_e2e_group(disk_full)
tervane_e2e_group(text_typing)
tervane_e2e_group(on_disk)
tervane_e2e_group(desktop_focus)
tervane_e2e_group(popups)
tervane_e2e_group(values_names)
tervane_e2e_group(close_and_tray)
tervane_e2e_group(lists)
