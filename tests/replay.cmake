add_test(NAME replay_builds_agree
  COMMAND bash "${PROJECT_SOURCE_DIR}/tests/replay/builds_agree.sh" "${PROJECT_SOURCE_DIR}"
          "$<TARGET_FILE:kvondaci-replay>" "${CMAKE_BINARY_DIR}/replay-builds-agree")
set_tests_properties(replay_builds_agree PROPERTIES TIMEOUT 600 LABELS "replay")
