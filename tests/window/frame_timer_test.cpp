// The frame timer's cadence over a hand-driven clock: when ticks come, their LagCount, merging of
// late intervals, stopping while unfocused and the wait the event loop is given.
#include "window/frame_timer.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <optional>

namespace kvondaci {
namespace {

constexpr std::uint32_t kInterval = 40;

class FrameTimerTest : public ::testing::Test {
 protected:
  std::uint64_t now = 1000;
  FrameTimer timer{[this] { return now; }, kInterval};
};

struct LagCase {
  std::uint64_t elapsed;
  std::optional<std::int32_t> lag;
};

TEST_F(FrameTimerTest, TickComesOnceTheIntervalHasPassedWithElapsedDivIntervalAsLag) {
  const LagCase cases[] = {{0, std::nullopt}, {39, std::nullopt}, {40, 1},    {79, 1},
                           {80, 2},           {121, 3},           {4000, 100}};
  for (const LagCase& c : cases) {
    now = 1000;
    timer.Start();
    now += c.elapsed;
    EXPECT_EQ(timer.TakeTick(), c.lag) << "elapsed " << c.elapsed;
  }
}

TEST_F(FrameTimerTest, NextTickCountsFromTheMomentTheLastOneWasTaken) {
  timer.Start();
  now += 45;  // a little late
  ASSERT_EQ(timer.TakeTick(), 1);
  now += 39;  // 84: reference + 2 intervals has passed, but not 40 ms since the tick
  EXPECT_EQ(timer.TakeTick(), std::nullopt);
  now += 1;
  EXPECT_EQ(timer.TakeTick(), 1);
  EXPECT_EQ(timer.TakeTick(), std::nullopt) << "a tick is taken once";
}

TEST_F(FrameTimerTest, LateIntervalsMergeIntoOneTickAndAreNeverMadeUp) {
  timer.Start();
  now += 130;  // a long frame: three intervals gone
  EXPECT_EQ(timer.TakeTick(), 3);
  EXPECT_EQ(timer.TakeTick(), std::nullopt) << "no burst of missed ticks";
  EXPECT_EQ(timer.TimeToNextTick(), kInterval);
}

TEST_F(FrameTimerTest, StoppedTimerGivesNoTicksAndRestartsFromThatMoment) {
  timer.Start();
  now += 10;
  timer.Stop();
  EXPECT_FALSE(timer.Running());
  now += 5000;
  EXPECT_EQ(timer.TakeTick(), std::nullopt);
  EXPECT_EQ(timer.TimeToNextTick(), std::nullopt) << "the loop waits without a timeout";
  timer.Start();  // focus back: the time away is neither lag nor made up
  now += 39;
  EXPECT_EQ(timer.TakeTick(), std::nullopt);
  now += 1;
  EXPECT_EQ(timer.TakeTick(), 1);
}

TEST_F(FrameTimerTest, WaitEndsWhenTheNextTickIsDue) {
  timer.Start();
  EXPECT_EQ(timer.TimeToNextTick(), 40u);
  now += 15;
  EXPECT_EQ(timer.TimeToNextTick(), 25u);
  now += 25;
  EXPECT_EQ(timer.TimeToNextTick(), 0u);
  now += 100;
  EXPECT_EQ(timer.TimeToNextTick(), 0u);
}

// The browser's program starts its clock at the player's gesture, which came a little before.
TEST_F(FrameTimerTest, StartedFromAMomentBeforeTicksOneIntervalAfterItAtMostOneIntervalBack) {
  struct AgoCase {
    std::uint64_t start;  // the clock when Start is called
    std::uint64_t ago;
    std::uint64_t wait;  // until the first tick
  };
  const AgoCase cases[] = {{1000, 0, 40},
                           {1000, 6, 34},
                           {1000, 40, 0},
                           {1000, 500, 0},
                           {3, 10, 37}};  // never before the clock's own start
  for (const AgoCase& c : cases) {
    now = c.start;
    timer.Start(c.ago);
    EXPECT_EQ(timer.TimeToNextTick(), c.wait) << "ago " << c.ago << " at " << c.start;
    now += c.wait;
    EXPECT_EQ(timer.TakeTick(), 1) << "a gesture long ago is one tick now, not a burst";
  }
}

TEST_F(FrameTimerTest, ClockWrapAndHugeGapsStayWellDefined) {
  now = std::numeric_limits<std::uint64_t>::max() - 9;
  timer.Start();
  now = 30;  // the counter wrapped: 40 ms have passed
  EXPECT_EQ(timer.TakeTick(), 1);

  timer.Start();
  now += std::uint64_t{1} << 50;  // far more intervals than a 32-bit LagCount holds
  EXPECT_EQ(timer.TakeTick(), std::numeric_limits<std::int32_t>::max());
}

TEST(FrameTimer, ZeroIntervalIsRefused) {
  EXPECT_THROW(FrameTimer([] { return std::uint64_t{0}; }, 0), std::invalid_argument);
}

}  // namespace
}  // namespace kvondaci
