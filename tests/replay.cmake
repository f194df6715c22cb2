add_test(NAME replay_builds_agree
  COMMAND bash "${PROJECT_SOURCE_DIR}/tests/replay/builds_agree.sh" "${PROJECT_SOURCE_DIR}"
          "$<TARGET_FILE:kvondaci-replay>" "${CMAKE_BINARY_DIR}/replay-builds-agree")
set_tests_properties(replay_builds_agree PROPERTIES TIMEOUT 600 LABELS "replay")

# Golden traces: each script's trace must match the one committed beside it.
file(GLOB golden_scripts CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/tests/replay/*.script")
foreach(script IN LISTS golden_scripts)
  string(REGEX REPLACE "\\.script$" ".trace" golden "${script}")
  if(EXISTS "${golden}")
    get_filename_component(name "${script}" NAME_WE)
    add_test(NAME replay_golden_${name}
      COMMAND bash -c "\"$1\" \"$2\" | diff -u \"$3\" - | head -n 40; exit \${PIPESTATUS[1]}"
              golden "$<TARGET_FILE:kvondaci-replay>" "${script}" "${golden}")
    set_tests_properties(replay_golden_${name} PROPERTIES LABELS "replay")
  endif()
endforeach()
