# The screenshot gallery (docs/) holds every picture the metainfo and the READMEs name.
find_program(DOCS_PYTHON NAMES python3 REQUIRED)
add_test(NAME docs.gallery
  COMMAND ${DOCS_PYTHON} -B ${CMAKE_CURRENT_LIST_DIR}/check_gallery.py ${CMAKE_SOURCE_DIR})
