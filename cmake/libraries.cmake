# The libraries the game links: in a native build the system's, in a cross build those that
# scripts/cross_deps.sh built into its prefix. Included by the top CMakeLists.txt and by the
# program with which scripts/cross_deps_check.sh checks a new prefix, so that both find the same.
#
# Defines the imported targets PkgConfig::SDL2, PkgConfig::SDL2_MIXER, JPEG::JPEG and ZLIB::ZLIB;
# kvondaci_libraries lists them, and kvondaci_library_files the files they were found as. The
# text needs no font library at run time: assets/glyphs.cpp rasterises it at build time.
find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
find_package(JPEG REQUIRED)
find_package(ZLIB REQUIRED)
set(kvondaci_libraries PkgConfig::SDL2_MIXER PkgConfig::SDL2 JPEG::JPEG ZLIB::ZLIB)
set(kvondaci_library_files ${SDL2_MIXER_LINK_LIBRARIES} ${SDL2_LINK_LIBRARIES} ${JPEG_LIBRARIES}
                           ${ZLIB_LIBRARIES})
