# Read by cpack: the version and homepage of the package are config.xml's, from the facts the
# build wrote beside the other package files.
if(NOT EXISTS "${CPACK_TERVANE_FACTS}")
  message(FATAL_ERROR "${CPACK_TERVANE_FACTS} is missing: build the project before packaging it")
endif()
include("${CPACK_TERVANE_FACTS}")
set(CPACK_PACKAGE_VERSION "${TERVANE_VERSION}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${TERVANE_WEBSITE_URL}")
