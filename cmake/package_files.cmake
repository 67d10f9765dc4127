# Writes the files the installed program and the Debian package take from config.xml, using
# the facts tervane_package_facts read from it: the udev rules (by install.sh --print, so they
# are the script's own), the AppStream metainfo with the keyboards' modaliases, and the
# compressed changelog and man page. Refuses a metainfo or changelog whose newest release is
# not config.xml's version. Run with -DFACTS=<facts.cmake> -DSOURCE=<install folder>
# -DOUT=<folder>.
include(${FACTS})

file(READ ${SOURCE}/desktop/org.tervane.Tervane.metainfo.xml.in metainfo)
string(REGEX MATCH "<release version=\"([^\"]*)\"" release "${metainfo}")
if(NOT CMAKE_MATCH_1 STREQUAL TERVANE_VERSION)
  message(FATAL_ERROR "config.xml is version ${TERVANE_VERSION}, but the newest release of "
          "install/desktop/org.tervane.Tervane.metainfo.xml.in is '${CMAKE_MATCH_1}': add a release")
endif()
file(STRINGS ${SOURCE}/package/changelog top LIMIT_COUNT 1)
if(NOT top MATCHES "^tervane \\(([^)]*)\\)" OR NOT CMAKE_MATCH_1 STREQUAL TERVANE_VERSION)
  message(FATAL_ERROR "config.xml is version ${TERVANE_VERSION}, but install/package/changelog "
          "begins with '${top}': add an entry")
endif()

execute_process(COMMAND sh ${SOURCE}/driver/install.sh --print ${TERVANE_KEYBOARD_IDS}
  OUTPUT_FILE ${OUT}/70-tervane.rules RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "install.sh --print ${TERVANE_KEYBOARD_IDS} failed (${result})")
endif()

set(TERVANE_MODALIASES)
foreach(id IN LISTS TERVANE_KEYBOARD_IDS)
  string(TOUPPER ${id} id)
  string(REPLACE ":" "p" id ${id})
  list(APPEND TERVANE_MODALIASES "    <modalias>usb:v${id}d*</modalias>")
endforeach()
list(JOIN TERVANE_MODALIASES "\n" TERVANE_MODALIASES)
configure_file(${SOURCE}/desktop/org.tervane.Tervane.metainfo.xml.in
               ${OUT}/org.tervane.Tervane.metainfo.xml @ONLY)

foreach(name changelog tervane.1)
  execute_process(COMMAND gzip -9 -n -c ${SOURCE}/package/${name}
    OUTPUT_FILE ${OUT}/${name}.gz RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "gzip ${name} failed (${result})")
  endif()
endforeach()
