# The long reliability runs, label "long": a million ticks of random play on each seed of the
# property tests, and a day of play at 25 frames a second (2,160,000 ticks). They are registered
# always and skipped (exit 77) unless KVONDACI_LONG=1, so that the ordinary run stays short:
#   KVONDACI_LONG=1 ctest --test-dir build-rel -L long --output-on-failure
set(kvondaci_long_gate [[test "${KVONDACI_LONG:-}" = 1 || exit 77; exec "$@"]])

add_test(NAME reliability.property_long
  COMMAND bash -c "${kvondaci_long_gate}" long $<TARGET_FILE:kvondaci_tests> --gtest_filter=Property.*)
set_tests_properties(reliability.property_long PROPERTIES
  ENVIRONMENT "SDL_AUDIODRIVER=dummy;KVONDACI_PROPERTY_TICKS=1000000"
  LABELS "long;property" SKIP_RETURN_CODE 77 TIMEOUT 7200)

add_test(NAME reliability.day_run
  COMMAND bash -c "${kvondaci_long_gate}" long $<TARGET_FILE:kvondaci_tests> --gtest_filter=LongRun.*)
set_tests_properties(reliability.day_run PROPERTIES
  ENVIRONMENT "SDL_AUDIODRIVER=dummy;KVONDACI_DAY_TICKS=2160000"
  LABELS "long" SKIP_RETURN_CODE 77 TIMEOUT 7200)
