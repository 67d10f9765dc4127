# The Debian package: `cpack -G DEB` (or the `package` target) in the build folder writes
# tervane_<version>_<arch>.deb. Its version and homepage come from config.xml at packaging time
# (cmake/cpack_facts.cmake reads the facts the build wrote); its dependencies from the binaries.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tervane)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL program system_font package_marker)
set(CPACK_TERVANE_FACTS ${PACKAGE_FACTS})
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_SOURCE_DIR}/cmake/cpack_facts.cmake)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PACKAGE_NAME tervane)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Tervane developers <tervane@example.com>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-liberation2)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
  ${CMAKE_SOURCE_DIR}/install/package/postinst ${CMAKE_SOURCE_DIR}/install/package/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "configuration program for RGB gaming keyboards")
set(CPACK_PACKAGE_DESCRIPTION [=[
Tervane remaps any key of the configured keyboards (to another key, a media
function, a shortcut or a macro), records and plays macros, sets lighting
effects and per-key colours, lets the keyboard follow the music or the screen,
and keeps its settings in profiles that can be exported and imported.

The package gives the user logged in at the seat access to the configured
keyboards and to /dev/uinput through udev rules (the uaccess tag, nothing
world-writable), and loads the uinput module at boot.]=])

include(CPack)
