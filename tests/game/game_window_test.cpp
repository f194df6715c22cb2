// The game window's life, checked call by call over a recording drawing and sound layer:
// creation and new games, the shot, the ring of marks, the keys and closing.
#include "tests/fake_components.h"
#include "tests/game/rule_checks.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace kvondaci::testing {
namespace {

TEST(NewGame, CreationSpawnsTheFirstWaveThenEnterAndRespawnTheSecond) {
  FakeGame g;
  EXPECT_EQ(Wave(g), kFirstWave);
  EXPECT_EQ(g.state.TimeLeft, 1000);
  EXPECT_EQ(g.state.Score, 0);
  EXPECT_EQ(g.platform.cursorCounter, -1);  // the system cursor is hidden
  EXPECT_EQ(Count(g.log.Sounds, "magie"), 7);
  for (int i = 1; i <= kSlotCount; ++i) {
    EXPECT_EQ(g.W(i).ImageName, "kvondak01");
    EXPECT_EQ(g.W(i).LastFrame, 11);
    EXPECT_TRUE(g.W(i).HitRect.Empty());
    EXPECT_EQ(g.E(i).X, g.W(i).X + 25);
    EXPECT_EQ(g.E(i).Y, g.W(i).Y + 70);
    EXPECT_EQ(g.E(i).Alpha, 10);
  }
  g.Key(13);
  EXPECT_EQ(Wave(g), kSecondWave);

  // A second game from the same start reaches its second wave by the respawn instead of Enter. The
  // waves match because both ways draw the same random numbers and the 30 frames before draw none.
  FakeGame byWave;
  byWave.Frames(30);
  // The image name is what marks a walker as dead, so setting it is enough to make the next frame
  // respawn the wave without a shot.
  for (int i = 1; i <= kSlotCount; ++i)
    byWave.W(i).ImageName = "kvsmrt";
  byWave.Frame();
  EXPECT_EQ(Wave(byWave), kSecondWave);
}

TEST(NewGame, EnterMidGameRestartsButKeepsMarksRingAndPulse) {
  FakeGame g;
  g.Frames(30);
  g.ShootAt({300, 300});
  g.ShootAt({301, 301});
  g.state.OverAlpha = 130;
  g.state.OverRising = true;
  g.Key(13);
  EXPECT_EQ(g.state.TimeLeft, 1000);
  EXPECT_EQ(g.state.Score, 0);
  EXPECT_FALSE(g.state.IsGameOver);
  // HoleIndex is the next slot to write: two shots fill Holes[0] and Holes[1] and leave it at 2.
  EXPECT_EQ(g.state.HoleIndex, 2);
  EXPECT_EQ(g.state.Holes[1], (TPoint{301, 301}));
  EXPECT_EQ(g.state.OverAlpha, 130);
  EXPECT_TRUE(g.state.OverRising);
  for (int i = 1; i <= kSlotCount; ++i)
    EXPECT_EQ(g.E(i).Alpha, 10);
}

TEST(Shot, ChargesBeforeTheHitAndNeverGoesBelowZero) {
  struct Case {
    int score;
    bool hit;
    int expected;
  };
  // A shot costs 5, held at 0 from below, and a hit then pays 15, so 10 becomes 5 and then 20.
  // Starting from 0 shows the order: charging first gives 0 + 15 = 15, charging last would give
  // 10.
  for (const Case c : {Case{0, false, 0}, {0, true, 15}, {5, false, 0}, {10, true, 20}}) {
    FakeGame g;
    g.Frames(30);
    g.state.Score = c.score;
    g.ShootAt(c.hit ? Inside(g.W(1).HitRect) : TPoint{-100, -100});
    EXPECT_EQ(g.state.Score, c.expected) << c.score << (c.hit ? " hit" : " miss");
  }
}

TEST(Shot, KillsOnlyTheLowestLivingSlotThatHoldsThePoint) {
  FakeGame g;
  g.Frames(30);
  // With one rectangle for three slots, only the slot order and the dead walker's image can decide
  // who is hit.
  const TRect shared{100, 100, 146, 178};
  g.W(2).HitRect = shared;
  g.W(3).HitRect = shared;
  g.W(4).HitRect = shared;
  g.W(2).ImageName = "kvsmrt";  // dead walkers are passed over
  g.ShootAt({120, 120});
  EXPECT_EQ(g.W(3).ImageName, "kvsmrt");
  EXPECT_EQ(g.W(3).Speed, 0);
  EXPECT_EQ(g.W(3).LastFrame, 7);
  EXPECT_TRUE(g.W(3).Active);
  EXPECT_EQ(g.W(4).ImageName, "kvondak01");
}

TEST(Shot, LandsWhereTheLastFrameSampledTheCursor) {
  FakeGame g;
  g.ShootAt({0, 0});  // before the first frame: (0, 0)
  g.platform.cursor = {200, 250};
  g.Frame();
  g.platform.cursor = {10, 10};  // the pointer moved since
  // Neither the event's own coordinates nor the pointer's present place counts: the mark takes the
  // point the frame sampled. It lands in Holes[1] because the shot before the first frame took
  // Holes[0].
  g.window->GameDrawMouseDown(TMouseButton::Middle, {}, 10, 10);
  EXPECT_EQ(g.state.Holes[1], (TPoint{200, 250}));
  const auto cur = g.log.DrawsOf("CUR");
  ASSERT_EQ(cur.size(), 1u);
  EXPECT_EQ(cur[0].X, 200 - 17);
  EXPECT_EQ(cur[0].Y, 250 - 17);
}

TEST(Shot, CursorAtTheEndsOfTheIntegerRangeStaysFarOutside) {
  FakeGame g;
  constexpr int kMin = std::numeric_limits<std::int32_t>::min();
  constexpr int kMax = std::numeric_limits<std::int32_t>::max();
  g.platform.cursor = {kMin, kMax};
  g.Frame();
  const auto cur = g.log.DrawsOf("CUR");
  ASSERT_EQ(cur.size(), 1u);
  // The offset saturates: kMin - 17 stays at kMin, where wrapping around would put the picture
  // near the opposite end of the range.
  EXPECT_EQ(cur[0].X, kMin);
  EXPECT_EQ(cur[0].Y, kMax - 17);
  g.window->GameDrawMouseDown(TMouseButton::Left, {}, 0, 0);
  g.Frame();
  // The mark's bottom, kMax + 7, is held at kMax in the same way, which leaves a rectangle of no
  // height.
  EXPECT_EQ(g.log.Ellipses[0], (TRect{kMin, kMax, kMin + 7, kMax}));
}

TEST(Shot, IsIgnoredDuringGameOver) {
  FakeGame g;
  g.Frames(1000);
  ASSERT_TRUE(g.state.IsGameOver);
  // Creation has already played the spawn sounds, so they are cleared to leave only what the shot
  // might add.
  g.log.Sounds.clear();
  const TGameState before = g.state;
  g.ShootAt({300, 300});
  EXPECT_TRUE(g.log.Sounds.empty());
  EXPECT_EQ(g.state.HoleIndex, before.HoleIndex);
}

TEST(Holes, RingOf500WrapsAndEverySlotIsDrawnEachFrame) {
  FakeGame g;
  g.Frame();
  ASSERT_EQ(g.log.Ellipses.size(), static_cast<std::size_t>(kHoleCount));
  EXPECT_EQ(g.log.Ellipses[0], (TRect{0, 0, 7, 7}));  // unwritten slots draw at the corner
  for (int k = 0; k < kHoleCount; ++k)
    g.ShootAt({k, 1});
  // After the last slot the index rests at 500, one past the end; the wrap to slot 0 happens when
  // the next shot is written, which then leaves 1.
  EXPECT_EQ(g.state.HoleIndex, kHoleCount);
  g.ShootAt({-5, 9});
  EXPECT_EQ(g.state.HoleIndex, 1);
  EXPECT_EQ(g.state.Holes[0], (TPoint{-5, 9}));
  g.Frame();
  EXPECT_EQ(g.log.Ellipses[0], (TRect{-5, 9, 2, 16}));
  EXPECT_EQ(g.log.Ellipses[499], (TRect{499, 1, 506, 8}));
}

TEST(Keys, EscClosesOnceShowingTheCursorAgainAndOtherKeysDoNothing) {
  FakeGame g;
  const TGameState before = g.state;
  // 10 is a line feed and does not count as Enter, which is 13; 255 becomes negative where char is
  // signed. The unchanged random state shows that no key spawned a wave.
  for (int code : {0, 9, 10, 32, 97, 255})
    g.Key(static_cast<char>(code));
  EXPECT_EQ(Wave(g), kFirstWave);
  EXPECT_EQ(g.state.RandomState, before.RandomState);
  EXPECT_FALSE(g.window->Closed());
  g.Key(27);
  EXPECT_TRUE(g.window->Closed());
  EXPECT_TRUE(g.platform.terminated);
  // Creation took the counter to -1 and closing adds the one back; a second run of the closing
  // code would leave it at 1.
  EXPECT_EQ(g.platform.cursorCounter, 0);
  g.window->Close();  // a second close (the window system's) runs FormClose no more
  EXPECT_EQ(g.platform.cursorCounter, 0);
}

}  // namespace
}  // namespace kvondaci::testing
