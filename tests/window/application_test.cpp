// Shut-down of the program after a start-up that stopped early, or never ran: nothing that
// start-up did not make is touched, and a second shut-down finds nothing left.
#include "tests/scoped_env.h"
#include "window/application.h"

#include <gtest/gtest.h>

namespace kvondaci {
namespace {

TEST(ApplicationShutDown, HoldsAfterAStartUpThatStoppedEarly) {
  {
    Application never("kvondaci");
    never.ShutDown();
    never.ShutDown();
  }
  // No such video driver: start-up stops before the window and its components are made.
  const testing::ScopedEnv driver("SDL_VIDEODRIVER", "no-such-driver");
  Application stopped("kvondaci");
  EXPECT_FALSE(stopped.StartUp());
  stopped.ShutDown();
  stopped.ShutDown();
  EXPECT_FALSE(stopped.Ended());
}

}  // namespace
}  // namespace kvondaci
