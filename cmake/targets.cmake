# The shared library, the program's core, the simulator and the program.

tervane_sources(QORUI_SOURCES ui/framework ui/controls ui/platform)
add_library(qorui SHARED ${QORUI_SOURCES})
target_include_directories(qorui PUBLIC ${CMAKE_SOURCE_DIR}/ui/include PRIVATE ${CMAKE_SOURCE_DIR}/ui)
target_link_libraries(qorui PUBLIC PkgConfig::CAIRO PRIVATE PkgConfig::GTK3 Threads::Threads)
include(cmake/qorui.cmake)

tervane_sources(CORE_SOURCES app)
# The entry point, the start-up and the choice of HID back end join the core
# with the simulator, so they belong to the program alone.
set(TERVANE_JOINING_SOURCES app/shell/application.cpp app/shell/hid_backend_factory.cpp)
list(FILTER CORE_SOURCES EXCLUDE REGEX "/app/(main|shell/application|shell/hid_backend_factory)\\.cpp$")
list(FILTER CORE_SOURCES EXCLUDE REGEX "/app/platform/(modules|fetch)/")
add_library(tervane_core STATIC ${CORE_SOURCES})
target_include_directories(tervane_core PUBLIC ${CMAKE_SOURCE_DIR}/app)
target_link_libraries(tervane_core PUBLIC qorui Threads::Threads
  PRIVATE PkgConfig::SQLITE3 PkgConfig::HIDAPI PkgConfig::UDEV PkgConfig::EVDEV
          PkgConfig::PULSE PkgConfig::CURL PkgConfig::MINIZIP PkgConfig::SODIUM PkgConfig::KISSFFT
          PkgConfig::X11 PkgConfig::GTK3 PkgConfig::APPINDICATOR PkgConfig::JSONGLIB
          PkgConfig::PIPEWIRE PkgConfig::GIO)

tervane_sources(SIM_SOURCES sim)
if(SIM_SOURCES)
  add_library(sim STATIC ${SIM_SOURCES})
  target_include_directories(sim PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(sim PUBLIC tervane_core)
endif()

# The installed data set is copied next to the executable on every build, so
# the program finds config.xml, layouts, language files and skins in its folder.
add_custom_target(data_set ALL
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_SOURCE_DIR}/install -DDESTINATION=${TERVANE_BIN_DIR}
          -P ${CMAKE_SOURCE_DIR}/cmake/copy_data_set.cmake
  COMMENT "Copying the installed data set")
# The rendered skin, keyboard pictures, icons and font join the data set.
include(cmake/skin.cmake)

# The adapters behind the sound server, the screen cast and the tray are modules the program
# loads when first needed (platform/module_factories.h): their libraries, about fifty with what
# they load, are neither mapped nor bound at start. The core keeps the adapters for the tests.
function(tervane_module name source adapter library)
  add_library(${name} MODULE app/platform/modules/${source} app/platform/${adapter})
  set_target_properties(${name} PROPERTIES PREFIX "" CXX_VISIBILITY_PRESET hidden)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/app)
  target_link_libraries(${name} PRIVATE ${library} Threads::Threads)
  target_link_options(${name} PRIVATE LINKER:--no-undefined)
endfunction()
tervane_module(tervane-sound sound_module.cpp pulse_loopback.cpp PkgConfig::PULSE)
tervane_module(tervane-tray tray_module.cpp appindicator_tray.cpp PkgConfig::APPINDICATOR)
target_sources(tervane-tray PRIVATE app/platform/tray_host_watch.cpp)
target_link_libraries(tervane-tray PRIVATE PkgConfig::GTK3 PkgConfig::X11)
tervane_module(tervane-screencast screencast_module.cpp portal_screen_capture.cpp PkgConfig::PIPEWIRE)
target_sources(tervane-screencast PRIVATE app/platform/portal_screencast.cpp)
target_link_libraries(tervane-screencast PRIVATE PkgConfig::GIO)

# Every GET of the program runs in this helper beside it (platform/http_client.h), so libcurl
# and its TLS libraries are mapped only while a request runs, and never into the program.
add_executable(tervane-fetch app/platform/fetch/tervane_fetch.cpp app/platform/fetch_frames.cpp
                             app/platform/curl_http_client.cpp)
target_include_directories(tervane-fetch PRIVATE ${CMAKE_SOURCE_DIR}/app)
target_link_libraries(tervane-fetch PRIVATE PkgConfig::CURL)

add_executable(tervane app/main.cpp ${TERVANE_JOINING_SOURCES})
target_link_libraries(tervane PRIVATE tervane_core $<TARGET_NAME_IF_EXISTS:sim>)
# Only the libraries the program calls are recorded; the modules' stay with the modules.
target_link_options(tervane PRIVATE LINKER:--as-needed)
add_dependencies(tervane data_set tervane-fetch tervane-sound tervane-tray tervane-screencast)
