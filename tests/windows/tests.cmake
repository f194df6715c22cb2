# The Windows build's tests: the .exe files under Wine (each run in its own copy of a cached Wine
# prefix), and the program file's imports and resources read back from the file.
set(windows_tests "${CMAKE_CURRENT_SOURCE_DIR}/windows")

add_test(NAME windows.unit
  COMMAND bash "${windows_tests}/wine_run.sh" $<TARGET_FILE:kvondaci_tests>)
set_tests_properties(windows.unit PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy" TIMEOUT 600
  LABELS "windows")

# Golden traces, byte for byte: a carriage return before a line feed is a difference.
file(GLOB golden_scripts CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/tests/replay/*.script")
foreach(script IN LISTS golden_scripts)
  string(REGEX REPLACE "\\.script$" ".trace" golden "${script}")
  if(EXISTS "${golden}")
    get_filename_component(name "${script}" NAME_WE)
    add_test(NAME windows.replay_golden_${name}
      COMMAND bash "${windows_tests}/wine_run.sh" --compare "${golden}"
              $<TARGET_FILE:kvondaci-replay> "${script}")
    set_tests_properties(windows.replay_golden_${name} PROPERTIES TIMEOUT 120 LABELS "windows;replay")
  endif()
endforeach()

add_test(NAME windows.program_file
  COMMAND bash "${windows_tests}/program_file_test.sh" $<TARGET_FILE:kvondaci>)
set_tests_properties(windows.program_file PROPERTIES TIMEOUT 60 LABELS "windows")

foreach(mode IN ITEMS play no-audio)
  add_test(NAME windows.e2e.${mode}
    COMMAND bash "${windows_tests}/wine_test.sh" $<TARGET_FILE:kvondaci> ${mode})
  set_tests_properties(windows.e2e.${mode} PROPERTIES TIMEOUT 120 LABELS "windows;e2e")
endforeach()

# The real program at the desktop scales a Windows laptop has (LogPixels 96 to 288), and at 288
# dpi on a screen too small for scale 3.
foreach(dpi_case IN ITEMS 96 120 144 192 288 288-small)
  add_test(NAME windows.e2e.dpi-${dpi_case}
    COMMAND bash "${windows_tests}/wine_dpi_test.sh" $<TARGET_FILE:kvondaci> ${dpi_case})
  set_tests_properties(windows.e2e.dpi-${dpi_case} PROPERTIES TIMEOUT 120 LABELS "windows;e2e")
endforeach()
# The window moved to monitors of 192 and then 96 dpi (WM_DPICHANGED): sized anew each time.
add_executable(kvondaci-dpi-change "${windows_tests}/dpi_change_main.cpp"
  "${PROJECT_SOURCE_DIR}/window/desktop/kvondaci.rc")
set_source_files_properties("${PROJECT_SOURCE_DIR}/window/desktop/kvondaci.rc" PROPERTIES
  OBJECT_DEPENDS "${PROJECT_SOURCE_DIR}/window/desktop/kvondaci.manifest")
target_link_libraries(kvondaci-dpi-change PRIVATE kvondaci_window)
add_dependencies(kvondaci_tests kvondaci-dpi-change)
add_test(NAME windows.e2e.dpi-change
  COMMAND bash "${windows_tests}/wine_dpi_test.sh" $<TARGET_FILE:kvondaci-dpi-change> change)
set_tests_properties(windows.e2e.dpi-change PROPERTIES TIMEOUT 120 LABELS "windows;e2e")

# Fullscreen on a 2560 × 1440 screen: s = 4, centred on black, and back to the window.
add_test(NAME windows.e2e.fullscreen
  COMMAND bash "${windows_tests}/wine_fullscreen_test.sh" $<TARGET_FILE:kvondaci>)
set_tests_properties(windows.e2e.fullscreen PROPERTIES TIMEOUT 150 LABELS "windows;e2e")

# The real program with the shot's sound missing from its sound list: its error box under Wine,
# titled by the program file's name.
add_executable(kvondaci-faulty "${CMAKE_CURRENT_SOURCE_DIR}/e2e/faulty_main.cpp")
target_link_libraries(kvondaci-faulty PRIVATE kvondaci_window)
add_dependencies(kvondaci_tests kvondaci-faulty)
add_test(NAME windows.e2e.handler-error
  COMMAND bash "${windows_tests}/wine_test.sh" $<TARGET_FILE:kvondaci-faulty> handler-error)
set_tests_properties(windows.e2e.handler-error PROPERTIES TIMEOUT 120 LABELS "windows;e2e")

# The real program driven by SDL's virtual pads (tests/e2e/gamepad_main.cpp), under Wine.
add_executable(kvondaci-gamepad "${CMAKE_CURRENT_SOURCE_DIR}/e2e/gamepad_main.cpp")
target_link_libraries(kvondaci-gamepad PRIVATE kvondaci_window)
add_dependencies(kvondaci_tests kvondaci-gamepad)
add_test(NAME windows.e2e.gamepad
  COMMAND bash "${CMAKE_CURRENT_SOURCE_DIR}/e2e/gamepad_test.sh" $<TARGET_FILE:kvondaci-gamepad> wine)
set_tests_properties(windows.e2e.gamepad PROPERTIES TIMEOUT 120 LABELS "windows;e2e")
