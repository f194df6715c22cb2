# The program's end-to-end tests, one CTest entry per run: the window under Xvfb in five runs, the
# sound mix, the pads, large, deep and shallow screens and a framed window at the screen's edge
# in six, native Wayland in three (one across outputs of scale 2 and 1), fullscreen in five, and
# the installed tree.

if(TARGET kvondaci)
  foreach(mode IN ITEMS play no-audio no-renderer no-display)
    add_test(NAME e2e.window.${mode}
             COMMAND bash "${CMAKE_CURRENT_SOURCE_DIR}/e2e/window_test.sh" $<TARGET_FILE:kvondaci> ${mode})
    # The script ends itself within 50 s and cleans up; this is the last resort.
    set_tests_properties(e2e.window.${mode} PROPERTIES TIMEOUT 90 LABELS e2e)
  endforeach()

  # The real program with the shot's sound missing from its sound list, for the error box of an
  # error raised inside a handler. Not installed; built with the test binary, so that every
  # build that runs the tests has it.
  add_executable(kvondaci-faulty "${CMAKE_CURRENT_SOURCE_DIR}/e2e/faulty_main.cpp")
  target_link_libraries(kvondaci-faulty PRIVATE kvondaci_window)
  add_dependencies(kvondaci_tests kvondaci-faulty)
  add_test(NAME e2e.window.handler-error
           COMMAND bash "${CMAKE_CURRENT_SOURCE_DIR}/e2e/window_test.sh"
                   $<TARGET_FILE:kvondaci-faulty> handler-error)
  set_tests_properties(e2e.window.handler-error PROPERTIES TIMEOUT 90 LABELS e2e)

  # The real program driven by virtual pads. Not installed; built with the test binary.
  add_executable(kvondaci-gamepad "${CMAKE_CURRENT_SOURCE_DIR}/e2e/gamepad_main.cpp")
  target_link_libraries(kvondaci-gamepad PRIVATE kvondaci_window)
  add_dependencies(kvondaci_tests kvondaci-gamepad)
  add_test(NAME e2e.gamepad COMMAND bash "${CMAKE_CURRENT_SOURCE_DIR}/e2e/gamepad_test.sh"
                                    $<TARGET_FILE:kvondaci-gamepad> native)
  # The script ends itself within 65 s and cleans up; this is the last resort.
  set_tests_properties(e2e.gamepad PROPERTIES TIMEOUT 90 LABELS e2e)

  # The loop's own wait on the X connection and the pads' monitors, on an X server of its own.
  if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    add_test(NAME e2e.event-wait COMMAND bash "${CMAKE_CURRENT_SOURCE_DIR}/e2e/event_wait_test.sh"
                                         $<TARGET_FILE:kvondaci_tests>)
    set_tests_properties(e2e.event-wait PROPERTIES TIMEOUT 40 LABELS e2e)
  endif()

  # Held Enter and a shot a frame on the disk audio driver: no sample at full scale.
  add_test(NAME e2e.mix COMMAND bash "${CMAKE_CURRENT_SOURCE_DIR}/e2e/mix_test.sh"
                                $<TARGET_FILE:kvondaci>)
  # The script ends itself within 35 s and cleans up; this is the last resort.
  set_tests_properties(e2e.mix PROPERTIES TIMEOUT 40 LABELS e2e)
  # The integer scale on large X11 screens, a 30-bit screen and under openbox at the screen's
  # edge, and native Wayland in weston nested in Xvfb (skipped with code 77 when weston is not
  # there).
  foreach(mode IN ITEMS xft-dpi fit depth-30 depth-30-scaled depth-16 frame-at-edge)
    add_test(NAME e2e.desktop.${mode}
             COMMAND bash "${CMAKE_CURRENT_SOURCE_DIR}/e2e/desktop_test.sh" $<TARGET_FILE:kvondaci> ${mode})
    set_tests_properties(e2e.desktop.${mode} PROPERTIES TIMEOUT 70 LABELS e2e)
  endforeach()
  foreach(mode IN ITEMS play no-gl scale-2)
    add_test(NAME e2e.wayland.${mode}
             COMMAND bash "${CMAKE_CURRENT_SOURCE_DIR}/e2e/wayland_test.sh" $<TARGET_FILE:kvondaci> ${mode})
    set_tests_properties(e2e.wayland.${mode} PROPERTIES TIMEOUT 90 LABELS e2e SKIP_RETURN_CODE 77)
  endforeach()

  # Fullscreen at s = 3 and 4 under Xvfb with openbox (the second from a window of scale 2), at
  # s = 3 under Xvfb with no window manager, under a window manager that never grants it, and
  # once in weston (skipped with code 77 when weston is not there).
  add_executable(kvondaci-refusing-wm "${CMAKE_CURRENT_SOURCE_DIR}/e2e/fullscreen_refusing_wm.cpp")
  target_link_libraries(kvondaci-refusing-wm PRIVATE X11)
  add_dependencies(kvondaci_tests kvondaci-refusing-wm)
  foreach(mode IN ITEMS x11-1920 x11-2560 x11-bare x11-refused wayland)
    add_test(NAME e2e.fullscreen.${mode}
             COMMAND bash "${CMAKE_CURRENT_SOURCE_DIR}/e2e/fullscreen_test.sh" $<TARGET_FILE:kvondaci> ${mode}
                     $<TARGET_FILE:kvondaci-refusing-wm>)
    set_tests_properties(e2e.fullscreen.${mode} PROPERTIES TIMEOUT 120 LABELS e2e SKIP_RETURN_CODE 77)
  endforeach()

  add_test(NAME e2e.install
           COMMAND bash "${CMAKE_CURRENT_SOURCE_DIR}/e2e/install_test.sh" "${PROJECT_BINARY_DIR}"
                   "${PROJECT_VERSION}")
  set_tests_properties(e2e.install PROPERTIES TIMEOUT 60 LABELS e2e)
endif()
