# What `cmake --install` puts where, for any prefix (the README's "Installing" says why):
#   lib/tervane/     the executable, its private libqorui.so (found through RUNPATH $ORIGIN), the
#                    helper that runs its HTTP requests (tervane-fetch), the modules it loads
#                    when a part first needs them (tervane-sound.so, -screencast, -tray),
#                    and links to the data set, since the program reads it from its own folder
#                    (KWin's script, kwin/, included)
#   share/tervane/   the data set itself, the same on every architecture
#   bin/tervane      a link to the executable
# and the desktop entry, icons, metainfo, GNOME Shell extension, man page, copyright, udev rules
# and modules-load entry where the desktop and the system look for them. Components: `program` holds all of that;
# `bundled_font` a copy of the font and `driver_installer` the pkexec install script, both left
# out of the Debian package, which links the font to its Debian package and grants device access
# with its own rules; `system_font` is that link and `package_marker` the file that tells the
# program the package manager updates it, both installed only when asked for by name.
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME program)
set(TERVANE_PROGRAM_DIR lib/tervane)
set(TERVANE_DATA_DIR share/tervane)
set(TERVANE_DATA_SET config.xml layouts language skins font kwin)
set(PACKAGE_FILES_DIR ${CMAKE_BINARY_DIR}/package-files)
set(PACKAGE_LINKS_DIR ${PACKAGE_FILES_DIR}/links)

# The facts of config.xml, read by the program's own reader, and the files made from them.
add_executable(tervane_package_facts tools/package/package_facts.cpp)
target_link_libraries(tervane_package_facts PRIVATE tervane_core)
set_target_properties(tervane_package_facts PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
set(PACKAGE_FACTS ${PACKAGE_FILES_DIR}/facts.cmake)
add_custom_command(OUTPUT ${PACKAGE_FACTS}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PACKAGE_FILES_DIR}
  COMMAND tervane_package_facts ${CMAKE_SOURCE_DIR}/install ${PACKAGE_FACTS}
  DEPENDS tervane_package_facts ${CMAKE_SOURCE_DIR}/install/config.xml
  COMMENT "Reading the package facts from config.xml" VERBATIM)
set(PACKAGE_GENERATED
  ${PACKAGE_FILES_DIR}/70-tervane.rules ${PACKAGE_FILES_DIR}/org.tervane.Tervane.metainfo.xml
  ${PACKAGE_FILES_DIR}/changelog.gz ${PACKAGE_FILES_DIR}/tervane.1.gz)
add_custom_command(OUTPUT ${PACKAGE_GENERATED}
  COMMAND ${CMAKE_COMMAND} -DFACTS=${PACKAGE_FACTS} -DSOURCE=${CMAKE_SOURCE_DIR}/install
          -DOUT=${PACKAGE_FILES_DIR} -P ${CMAKE_SOURCE_DIR}/cmake/package_files.cmake
  DEPENDS ${PACKAGE_FACTS} ${CMAKE_SOURCE_DIR}/cmake/package_files.cmake
          ${CMAKE_SOURCE_DIR}/install/driver/install.sh ${CMAKE_SOURCE_DIR}/install/driver/70-tervane.rules
          ${CMAKE_SOURCE_DIR}/install/desktop/org.tervane.Tervane.metainfo.xml.in
          ${CMAKE_SOURCE_DIR}/install/package/changelog ${CMAKE_SOURCE_DIR}/install/package/tervane.1
  COMMENT "Writing the udev rules, metainfo, changelog and man page" VERBATIM)
add_custom_target(package_files ALL DEPENDS ${PACKAGE_GENERATED})

# Relative links, so that they hold in any prefix and inside an unpacked package.
function(tervane_install_link target link_name destination)
  set(link ${PACKAGE_LINKS_DIR}/${destination}/${link_name})
  get_filename_component(folder ${link} DIRECTORY)
  file(MAKE_DIRECTORY ${folder})
  file(CREATE_LINK ${target} ${link} SYMBOLIC)
  install(FILES ${link} DESTINATION ${destination} ${ARGN})
endfunction()

# The program, its library, helper and modules, linked with a read-only relocation table as
# Debian's hardening asks of installed binaries.
set_target_properties(tervane PROPERTIES INSTALL_RPATH "$ORIGIN")
target_link_options(tervane PRIVATE LINKER:-z,relro,-z,now)
target_link_options(qorui PRIVATE LINKER:-z,relro,-z,now)
foreach(part tervane-fetch tervane-sound tervane-tray tervane-screencast)
  target_link_options(${part} PRIVATE LINKER:-z,relro,-z,now)
endforeach()
install(TARGETS tervane qorui tervane-fetch tervane-sound tervane-tray tervane-screencast
                RUNTIME DESTINATION ${TERVANE_PROGRAM_DIR}
                              LIBRARY DESTINATION ${TERVANE_PROGRAM_DIR})
tervane_install_link(../${TERVANE_PROGRAM_DIR}/tervane tervane bin)
foreach(entry IN LISTS TERVANE_DATA_SET)
  tervane_install_link(../../${TERVANE_DATA_DIR}/${entry} ${entry} ${TERVANE_PROGRAM_DIR})
endforeach()

# The data set: the files of install/ as they are, and the rendered skin images by name, so
# that an image left over in the build folder from an older manifest is not installed.
install(FILES install/config.xml DESTINATION ${TERVANE_DATA_DIR})
install(DIRECTORY install/layouts install/language install/kwin DESTINATION ${TERVANE_DATA_DIR})
foreach(output IN LISTS SKIN_OUTPUTS)
  file(RELATIVE_PATH relative ${TERVANE_BIN_DIR} ${output})
  get_filename_component(folder ${relative} DIRECTORY)
  if(relative MATCHES "^skins/")
    install(FILES ${output} DESTINATION ${TERVANE_DATA_DIR}/${folder})
  elseif(relative MATCHES "^desktop/(icons/.*)")
    get_filename_component(folder ${CMAKE_MATCH_1} DIRECTORY)
    install(FILES ${output} DESTINATION share/${folder})
  endif()
endforeach()
install(FILES ${TERVANE_BIN_DIR}/font/Arial.ttf ${TERVANE_BIN_DIR}/font/LICENSE-LiberationSans.txt
        DESTINATION ${TERVANE_DATA_DIR}/font COMPONENT bundled_font)
file(RELATIVE_PATH system_font /usr/${TERVANE_DATA_DIR}/font ${SKIN_FONT_SOURCE})
tervane_install_link(${system_font} Arial.ttf ${TERVANE_DATA_DIR}/font
                     COMPONENT system_font EXCLUDE_FROM_ALL)
install(PROGRAMS install/driver/install.sh DESTINATION ${TERVANE_PROGRAM_DIR}/driver
        COMPONENT driver_installer)
install(FILES install/driver/70-tervane.rules DESTINATION ${TERVANE_PROGRAM_DIR}/driver
        COMPONENT driver_installer)

# Only the Debian package leaves this marker beside the program, which then leaves its own
# updates to the package manager (update/installation.h).
install(FILES install/package/installed-by-package-manager DESTINATION ${TERVANE_PROGRAM_DIR}
        COMPONENT package_marker EXCLUDE_FROM_ALL)

# The desktop. GNOME Shell finds the extension among the system's; KWin's script is part of the
# data set, since the program loads it into KWin itself.
install(FILES install/desktop/org.tervane.Tervane.desktop DESTINATION share/applications)
install(DIRECTORY install/desktop/gnome-shell/tervane-focus@tervane.org
        DESTINATION share/gnome-shell/extensions)
install(FILES install/desktop/icons/hicolor/scalable/apps/tervane.svg
        DESTINATION share/icons/hicolor/scalable/apps)
install(FILES ${PACKAGE_FILES_DIR}/org.tervane.Tervane.metainfo.xml DESTINATION share/metainfo)
install(FILES ${PACKAGE_FILES_DIR}/tervane.1.gz DESTINATION share/man/man1)
install(FILES install/package/copyright ${PACKAGE_FILES_DIR}/changelog.gz
        DESTINATION share/doc/tervane)

# Device access: the rules (numbered below the seat rules that turn uaccess into access) and
# uinput loaded at boot.
install(FILES ${PACKAGE_FILES_DIR}/70-tervane.rules DESTINATION lib/udev/rules.d)
install(FILES install/package/modules-load.conf DESTINATION lib/modules-load.d RENAME tervane.conf)
