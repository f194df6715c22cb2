# Windows (MinGW-w64): every program is one static .exe importing only system DLLs, and SDL's
# program entry belongs to the game alone.
#
# sdl2.pc gives every user -Dmain=SDL_main, -mwindows and SDL2main. They are taken off the imported
# target and put back on the windowed programs only (kvondaci_windows_programs): the replay tool
# the test suite and the pad test are console programs with their own main, built with
# SDL_MAIN_HANDLED.
enable_language(RC)
add_link_options(-static -static-libgcc -static-libstdc++)
# A release program carries no symbols (a quarter of its size), and no link time: the same
# sources in the same place give the same bytes.
add_link_options($<$<CONFIG:Release>:-s> -Wl,--no-insert-timestamp)

# SDL2_mixer's target carries sdl2's flags too (it requires it).
foreach(kvondaci_sdl_target IN ITEMS PkgConfig::SDL2 PkgConfig::SDL2_MIXER)
  foreach(kvondaci_property IN ITEMS INTERFACE_COMPILE_OPTIONS INTERFACE_LINK_OPTIONS
                                     INTERFACE_LINK_LIBRARIES)
    get_target_property(kvondaci_values ${kvondaci_sdl_target} ${kvondaci_property})
    if(kvondaci_values)
      list(FILTER kvondaci_values EXCLUDE REGEX "^-Dmain=SDL_main$|^-mwindows$|SDL2main")
      set_target_properties(${kvondaci_sdl_target} PROPERTIES ${kvondaci_property} "${kvondaci_values}")
    endif()
  endforeach()
endforeach()
find_library(KVONDACI_SDL2MAIN_LIBRARY SDL2main REQUIRED)

# Called once every target exists.
function(kvondaci_windows_programs)
  # Windowed programs without a console: SDL2main's WinMain calls our main (renamed SDL_main by
  # SDL_main.h) with the command line in UTF-8.
  foreach(program IN ITEMS kvondaci kvondaci-faulty kvondaci-dpi-change)
    if(TARGET ${program})
      set_target_properties(${program} PROPERTIES WIN32_EXECUTABLE ON)
      target_link_libraries(${program} PRIVATE mingw32 "${KVONDACI_SDL2MAIN_LIBRARY}")
    endif()
  endforeach()
  foreach(tool IN ITEMS kvondaci-replay kvondaci_tests kvondaci-gamepad)
    if(TARGET ${tool})
      target_compile_definitions(${tool} PRIVATE SDL_MAIN_HANDLED)
    endif()
  endforeach()
endfunction()
