# The program's installation beyond the binary (installed by window/CMakeLists.txt): a desktop
# entry, the icon in two sizes and AppStream metadata, all named by the component's reverse-DNS
# id (the program stays kvondaci, and so does its window's class). Everything here goes into the
# component "kvondaci", the one the Debian package is made of.
option(KVONDACI_DEBIAN_LAYOUT
       "Lay the installation out as the Debian package has it: the program in games/, not bin/" OFF)
set(KVONDACI_INSTALL_COMPONENT "kvondaci")
# The address the browser build's folder is published at (scripts/web.sh --site-url, packaging/
# make-deb.sh --site-url): the metadata's homepage and its screenshots, which lie there. Empty,
# both are left out.
set(KVONDACI_SITE_URL "" CACHE STRING
    "The address the page is published at: the link preview's and the AppStream metadata's")

if(TARGET kvondaci)
  include(GNUInstallDirs)
  # Debian keeps games in /usr/games, which is on every user's PATH there; the plain installation
  # keeps bin/ (window/CMakeLists.txt), which the package leaves out.
  if(KVONDACI_DEBIAN_LAYOUT)
    install(TARGETS kvondaci RUNTIME DESTINATION games COMPONENT ${KVONDACI_INSTALL_COMPONENT})
  endif()

  # A domain the game's own site could have. The metadata also provides "kvondaci", the id of
  # the releases before it, so that software centres take both for one program.
  set(KVONDACI_APP_ID "cz.kvondaci.kvondaci")
  set(metainfo_source "${CMAKE_CURRENT_LIST_DIR}/data/${KVONDACI_APP_ID}.metainfo.xml.in")
  set(metainfo_script "${CMAKE_CURRENT_LIST_DIR}/metainfo.cmake")
  execute_process(COMMAND ${CMAKE_COMMAND} "-DSOURCE=${metainfo_source}"
                          "-DOUTPUT=${CMAKE_CURRENT_BINARY_DIR}/${KVONDACI_APP_ID}.metainfo.xml"
                          "-DAPP_ID=${KVONDACI_APP_ID}" "-DSUMMARY=${PROJECT_DESCRIPTION}"
                          "-DVERSION=${PROJECT_VERSION}" "-DSITE_URL=${KVONDACI_SITE_URL}"
                          -P "${metainfo_script}"
                  RESULT_VARIABLE metainfo_made)
  if(NOT metainfo_made EQUAL 0)
    message(FATAL_ERROR "The AppStream metadata could not be written (${metainfo_script})")
  endif()
  set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
               "${metainfo_source}" "${metainfo_script}"
               "${PROJECT_SOURCE_DIR}/cmake/site_url.cmake")
  install(FILES "${CMAKE_CURRENT_LIST_DIR}/data/${KVONDACI_APP_ID}.desktop"
          DESTINATION "${CMAKE_INSTALL_DATADIR}/applications" COMPONENT ${KVONDACI_INSTALL_COMPONENT})
  install(FILES "${CMAKE_CURRENT_BINARY_DIR}/${KVONDACI_APP_ID}.metainfo.xml"
          DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo" COMPONENT ${KVONDACI_INSTALL_COMPONENT})
  foreach(size 32 128)
    set(icon "${PROJECT_SOURCE_DIR}/assets/icon/kvondaci-${size}.png")
    if(EXISTS "${icon}")
      install(FILES "${icon}" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps"
              RENAME "${KVONDACI_APP_ID}.png" COMPONENT ${KVONDACI_INSTALL_COMPONENT})
    else()
      message(WARNING "${icon} is missing: the installed desktop entry will have no icon of that size")
    endif()
  endforeach()
endif()
