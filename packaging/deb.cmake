# The Debian package kvondaci_<version>-<revision>_<arch>.deb, made by CPack from the component
# "kvondaci" of window/desktop/install.cmake plus the manual page and, with KVONDACI_DEBIAN_LAYOUT, the
# package's own documents. packaging/make-deb.sh configures, builds and packs it in build-deb/.
include(GNUInstallDirs)
set(kvondaci_package_component "kvondaci")  # the component window/desktop/install.cmake installs into
set(kvondaci_package_dir "${PROJECT_BINARY_DIR}/packaging")

# Debian wants manual pages and changelogs compressed, reproducibly (no name or time in the
# header). They are made at configure time so that packing needs no build step of its own.
find_program(KVONDACI_GZIP gzip REQUIRED)
function(kvondaci_gzip source target)
  execute_process(COMMAND "${KVONDACI_GZIP}" -9n -c "${source}" OUTPUT_FILE "${target}"
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "gzip of ${source} failed: ${result}")
  endif()
  set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${source}")
endfunction()

file(MAKE_DIRECTORY "${kvondaci_package_dir}")
kvondaci_gzip("${CMAKE_CURRENT_LIST_DIR}/kvondaci.6" "${kvondaci_package_dir}/kvondaci.6.gz")
install(FILES "${kvondaci_package_dir}/kvondaci.6.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man6"
        COMPONENT ${kvondaci_package_component})

if(KVONDACI_DEBIAN_LAYOUT)
  # The copyright file in the machine-readable format: the game's part and, after it, the text of
  # the embedded font's licence from the file that comes with the font, as a Debian field body
  # (each line indented by one space, an empty line written as " .").
  set(font_licence_file "${PROJECT_SOURCE_DIR}/assets/font/OFL.txt")
  file(READ "${font_licence_file}" font_licence)
  string(REGEX REPLACE "\n+$" "" font_licence "${font_licence}")
  string(REPLACE "\n" ";" font_licence_lines "${font_licence}")
  set(copyright_text "")
  file(READ "${CMAKE_CURRENT_LIST_DIR}/copyright.in" copyright_text)
  string(APPEND copyright_text "\nLicense: OFL-1.1\n")
  foreach(line IN LISTS font_licence_lines)
    if(line STREQUAL "")
      string(APPEND copyright_text " .\n")
    else()
      string(APPEND copyright_text " ${line}\n")
    endif()
  endforeach()
  file(WRITE "${kvondaci_package_dir}/copyright" "${copyright_text}")
  set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
               "${CMAKE_CURRENT_LIST_DIR}/copyright.in" "${font_licence_file}")

  kvondaci_gzip("${CMAKE_CURRENT_LIST_DIR}/changelog" "${kvondaci_package_dir}/changelog.Debian.gz")
  set(package_doc_dir "${CMAKE_INSTALL_DATAROOTDIR}/doc/${PROJECT_NAME}")
  install(FILES "${kvondaci_package_dir}/copyright" "${kvondaci_package_dir}/changelog.Debian.gz"
          DESTINATION "${package_doc_dir}" COMPONENT ${kvondaci_package_component})
endif()

# The package's version is the game's four-part one with Debian revision 1: the packaging is
# ours, its changelog is changelog.Debian.gz. The revision goes up when only the packaging
# changes, and back to 1 with a new version of the game.
set(KVONDACI_DEBIAN_REVISION "1" CACHE STRING "The Debian revision of the package")
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "${PROJECT_NAME}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_DEBIAN_PACKAGE_RELEASE "${KVONDACI_DEBIAN_REVISION}")
set(CPACK_DEBIAN_FILE_NAME "DEB-DEFAULT")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
# Only the game's component: not the plain installation's bin/kvondaci.
set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};${PROJECT_NAME};${kvondaci_package_component};/")
set(CPACK_PACKAGE_CONTACT "Kvondáci developers <kvondaci@example.org>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small shooting-gallery game")
# The extended description: lines of at most 80 characters, an empty line between paragraphs.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Seven little walkers come out of a flash of light and walk across a back"
  "street. Aim the crosshair with the mouse and shoot them before the 1000"
  "frames of a game run out. Enter starts a new game, Esc quits."
  ""
  "The game plays in a small window of its own; its pictures, sounds and font"
  "are built into the program.")
set(CPACK_DEBIAN_PACKAGE_SECTION "games")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# SDL draws window decorations on native Wayland through this plugin.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libdecor-0-plugin-1-cairo")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
# Directories 0755 whatever the umask of the one who packs.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
