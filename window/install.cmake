# The program's installation beyond the binary (installed by window/CMakeLists.txt): a desktop
# entry, the icon in two sizes and AppStream metadata.
if(TARGET kvondaci)
  include(GNUInstallDirs)
  set(KVONDACI_APP_ID "kvondaci")
  configure_file("${CMAKE_CURRENT_SOURCE_DIR}/data/kvondaci.metainfo.xml.in"
                 "${CMAKE_CURRENT_BINARY_DIR}/${KVONDACI_APP_ID}.metainfo.xml" @ONLY)
  install(FILES "${CMAKE_CURRENT_SOURCE_DIR}/data/kvondaci.desktop"
          DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
  install(FILES "${CMAKE_CURRENT_BINARY_DIR}/${KVONDACI_APP_ID}.metainfo.xml"
          DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
  foreach(size 32 128)
    set(icon "${PROJECT_SOURCE_DIR}/assets/icon/kvondaci-${size}.png")
    if(EXISTS "${icon}")
      install(FILES "${icon}" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps"
              RENAME "${KVONDACI_APP_ID}.png")
    else()
      message(WARNING "${icon} is missing: the installed desktop entry will have no icon of that size")
    endif()
  endforeach()
endif()
