# The program's installation beyond the binary (installed by window/CMakeLists.txt): a desktop
# entry, the icon in two sizes and AppStream metadata. Everything here goes into the component
# "kvondaci", the one the Debian package is made of.
option(KVONDACI_DEBIAN_LAYOUT
       "Lay the installation out as the Debian package has it: the program in games/, not bin/" OFF)
set(KVONDACI_INSTALL_COMPONENT "kvondaci")

if(TARGET kvondaci)
  include(GNUInstallDirs)
  # Debian keeps games in /usr/games, which is on every user's PATH there; the plain installation
  # keeps bin/ (window/CMakeLists.txt), which the package leaves out.
  if(KVONDACI_DEBIAN_LAYOUT)
    install(TARGETS kvondaci RUNTIME DESTINATION games COMPONENT ${KVONDACI_INSTALL_COMPONENT})
  endif()

  set(KVONDACI_APP_ID "kvondaci")
  configure_file("${CMAKE_CURRENT_LIST_DIR}/data/kvondaci.metainfo.xml.in"
                 "${CMAKE_CURRENT_BINARY_DIR}/${KVONDACI_APP_ID}.metainfo.xml" @ONLY)
  install(FILES "${CMAKE_CURRENT_LIST_DIR}/data/kvondaci.desktop"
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
