# The layers of app/ and sim/: every #include points down them (README, "How the code
# fits"), and the checker itself catches includes that do not.
find_program(LAYERS_PYTHON NAMES python3 REQUIRED)
add_test(NAME layers.include_direction
  COMMAND ${LAYERS_PYTHON} -B ${CMAKE_CURRENT_LIST_DIR}/check_includes.py ${CMAKE_SOURCE_DIR})
add_test(NAME layers.include_checker
  COMMAND ${LAYERS_PYTHON} -B ${CMAKE_CURRENT_LIST_DIR}/check_includes_test.py)
