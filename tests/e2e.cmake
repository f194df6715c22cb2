# The program's end-to-end tests, one CTest entry per run: the window under Xvfb in four runs and
# the installed tree. The unit tests of the program's own pieces (icon decoding, error texts)
# join the one gtest binary.
target_sources(kvondaci_tests PRIVATE
  "${CMAKE_CURRENT_SOURCE_DIR}/e2e/app_test.cpp"
  "${PROJECT_SOURCE_DIR}/window/app_errors.cpp"
  "${PROJECT_SOURCE_DIR}/window/app_icon.cpp")

if(TARGET kvondaci)
  foreach(mode IN ITEMS play no-audio no-renderer no-display)
    add_test(NAME e2e.window.${mode}
             COMMAND bash "${CMAKE_CURRENT_SOURCE_DIR}/e2e/window_test.sh" $<TARGET_FILE:kvondaci> ${mode})
    # The script ends itself within 50 s and cleans up; this is the last resort.
    set_tests_properties(e2e.window.${mode} PROPERTIES TIMEOUT 90 LABELS e2e)
  endforeach()

  add_test(NAME e2e.install
           COMMAND bash "${CMAKE_CURRENT_SOURCE_DIR}/e2e/install_test.sh" "${PROJECT_BINARY_DIR}"
                   "${PROJECT_VERSION}")
  set_tests_properties(e2e.install PROPERTIES TIMEOUT 60 LABELS e2e)
endif()
