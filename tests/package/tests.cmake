# The Debian package (built with cpack from this build, checked with lintian, unpacked and run)
# and a plain `cmake --install` into a prefix.
add_test(NAME package.deb
  COMMAND bash ${CMAKE_SOURCE_DIR}/tests/package/check_deb.sh ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR})
set_tests_properties(package.deb PROPERTIES TIMEOUT 300 SKIP_RETURN_CODE 77)
add_test(NAME package.install_prefix
  COMMAND bash ${CMAKE_SOURCE_DIR}/tests/package/check_prefix_install.sh ${CMAKE_BINARY_DIR})
set_tests_properties(package.install_prefix PROPERTIES TIMEOUT 120)
