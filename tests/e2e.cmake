# The program's end-to-end tests, one CTest entry per run: the window under Xvfb in five runs and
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

  # The real program with the shot's sound missing from its sound list, for the error box of an
  # error raised inside a handler. Not installed; built with the test binary, so that every
  # build that runs the tests has it.
  file(GLOB faulty_app_sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/window/app_*.cpp")
  add_executable(kvondaci-faulty "${CMAKE_CURRENT_SOURCE_DIR}/e2e/faulty_main.cpp"
                                 ${faulty_app_sources})
  # Everything kvondaci links; its X11 target is imported in the window folder and is found
  # here again.
  if(NOT TARGET PkgConfig::X11)
    pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
  endif()
  get_target_property(kvondaci_links kvondaci LINK_LIBRARIES)
  target_link_libraries(kvondaci-faulty PRIVATE ${kvondaci_links})
  add_dependencies(kvondaci_tests kvondaci-faulty)
  add_test(NAME e2e.window.handler-error
           COMMAND bash "${CMAKE_CURRENT_SOURCE_DIR}/e2e/window_test.sh"
                   $<TARGET_FILE:kvondaci-faulty> handler-error)
  set_tests_properties(e2e.window.handler-error PROPERTIES TIMEOUT 90 LABELS e2e)

  add_test(NAME e2e.install
           COMMAND bash "${CMAKE_CURRENT_SOURCE_DIR}/e2e/install_test.sh" "${PROJECT_BINARY_DIR}"
                   "${PROJECT_VERSION}")
  set_tests_properties(e2e.install PROPERTIES TIMEOUT 60 LABELS e2e)
endif()
