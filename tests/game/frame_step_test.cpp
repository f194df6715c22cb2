// One frame of the game, checked over a recording drawing and sound layer: the respawn of a
// wave, the texts, the length of a game, the game-over pulse, the stacking order and a missing
// picture.
#include "tests/fake_components.h"
#include "tests/game/rule_checks.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kvondaci::testing {
namespace {

// A wave is replaced in the frame that finds all seven walkers dead, but only after they are
// drawn, so that frame shows the old wave while the state already holds the new one.
TEST(Wave, RespawnsAtTheEndOfTheFrameInWhichTheLastWalkerDies) {
  FakeGame g;
  g.Frames(30);
  // Ascending order matters: a shot takes the lowest living slot under the point, and where
  // rectangles overlap the lower slot is already dead and cannot take the hit.
  for (int i = 1; i <= kSlotCount; ++i) {
    g.ShootAt(Inside(g.W(i).HitRect));
    ASSERT_EQ(g.W(i).ImageName, "kvsmrt") << "slot " << i;
  }
  const int lastX = g.W(7).X;
  g.log.Sounds.clear();
  g.Frame();
  const auto dying = g.log.DrawsOf("kvsmrt");
  ASSERT_EQ(dying.size(), 7u);
  EXPECT_EQ(dying[6].X, lastX);
  EXPECT_EQ(dying[6].Pattern, 0);  // shown dying for exactly this one frame
  // Sounds pile up over frames until a test clears them, so these seven are the seven spawns
  // alone.
  EXPECT_EQ(g.log.Sounds, std::vector<std::string>(7, "magie"));
  EXPECT_EQ(Wave(g), kSecondWave);
  g.Frame();
  EXPECT_TRUE(g.log.DrawsOf("kvsmrt").empty());
}

TEST(Frame, TextsShowScoreAndTimeDivTen) {
  FakeGame g;
  g.Frame();
  EXPECT_EQ(g.log.Texts,
            (std::vector<std::string>{"Ukončit: ESC", "Nová hra: Enter", "Body: 0", "Čas: 99"}));
  // 1 + 989 frames leave TimeLeft at 10, shown as 1; the next leaves 9, which integer division
  // shows as 0 although nine frames remain.
  g.Frames(989);
  EXPECT_EQ(g.log.Texts[3], "Čas: 1");
  g.Frame();
  EXPECT_EQ(g.log.Texts[3], "Čas: 0");
}

TEST(Frame, GameLastsExactly1000DrawnFramesAndLostOnesDoNotCount) {
  FakeGame g;
  g.Frames(500);
  g.draw->canDraw = false;
  const TGameState before = g.state;
  g.platform.cursor = {50, 60};
  g.Frames(37);
  EXPECT_EQ(g.state.TimeLeft, before.TimeLeft);
  EXPECT_EQ(g.state.CursorX, before.CursorX);  // not even the cursor is sampled
  EXPECT_EQ(g.log.Fills, 0);
  g.draw->canDraw = true;
  // 500 + 499 drawn frames leave 1 of 1000; had the 37 lost ones counted, the game would be over
  // by now.
  g.Frames(499);
  EXPECT_FALSE(g.state.IsGameOver);
  EXPECT_EQ(g.state.TimeLeft, 1);
  EXPECT_TRUE(g.log.DrawsOf("Gameover").empty());
  g.Frame();
  EXPECT_TRUE(g.state.IsGameOver);
  ASSERT_EQ(g.log.DrawsOf("Gameover").size(), 1u);  // drawn in the 1000th frame itself
  EXPECT_EQ(g.log.DrawsOf("Gameover")[0].Rect, (TRect{209, 155, 403, 205}));
  g.Frames(50);
  EXPECT_EQ(g.state.TimeLeft, 0);
}

TEST(Frame, GameOverPulseRunsFromMinus10AndBimsAtEachTop) {
  FakeGame g;
  g.Frames(999);
  g.log.Sounds.clear();
  std::vector<int> strengths;
  std::vector<int> bimFrames;
  // The first rise takes 28 frames, -10 to 260 in tens; the fall to 50 and the climb back take 21
  // each, hence 42 between the tops.
  for (int k = 1; k <= 28 + 42; ++k) {
    g.Frame();
    strengths.push_back(g.log.DrawsOf("Gameover").at(0).Strength);
    if (Count(g.log.Sounds, "bim") > 0) bimFrames.push_back(k);
    g.log.Sounds.clear();
  }
  std::vector<int> expected;
  for (int a = -10; a <= 260; a += 10)
    expected.push_back(a);
  for (int a = 250; a >= 50; a -= 10)
    expected.push_back(a);
  for (int a = 60; a <= 260; a += 10)
    expected.push_back(a);
  EXPECT_EQ(strengths, expected);
  EXPECT_EQ(bimFrames, (std::vector<int>{28, 28 + 42}));
}

TEST(Frame, PulseCarriesOverANewGame) {
  FakeGame g;
  g.Frames(1000 + 13);  // strength 120, rising
  // Frame 1000 is the first to draw the pulse, at -10, so frame 1013 is the fourteenth: -10 + 13 ×
  // 10 = 120.
  ASSERT_EQ(g.state.OverAlpha, 120);
  g.Frame();
  ASSERT_EQ(g.state.OverAlpha, 130);
  ASSERT_TRUE(g.state.OverRising);
  g.Key(13);
  // The pulse stands still while the new game runs; its 1000th frame makes the next step, from 130
  // to 140.
  g.Frames(1000);
  EXPECT_EQ(g.log.DrawsOf("Gameover").at(0).Strength, 140);
  EXPECT_TRUE(g.state.OverRising);
}

TEST(Frame, DrawsTheSceneInItsStackingOrder) {
  FakeGame g;
  g.Frames(1010);
  std::vector<std::string> order;
  for (const auto& d : g.log.Draws)
    if (order.empty() || order.back() != d.Image) order.push_back(d.Image);
  EXPECT_EQ(order.front(), "Background");
  EXPECT_EQ(order[1], "Logo");
  EXPECT_EQ(order[order.size() - 2], "Gameover");
  EXPECT_EQ(order.back(), "CUR");
  EXPECT_EQ(g.log.Fills, 1);
  EXPECT_EQ(g.log.Flips, 1010);
}

TEST(Frame, AMissingPictureAbandonsTheFrameAndKeepsWhatChangedBefore) {
  FakeGame g;
  g.images->Remove("Logo");
  try {
    g.Frame();
    FAIL() << "expected EPictureCollectionError";
  } catch (const EPictureCollectionError& e) {
    EXPECT_STREQ(e.what(), "Image 'Logo' not found");
  }
  // The time is counted down before the drawing, and the exception leaves before the flip, so the
  // state has moved on although nothing was shown.
  EXPECT_EQ(g.state.TimeLeft, 999);
  EXPECT_EQ(g.log.Flips, 0);
}

}  // namespace
}  // namespace kvondaci::testing
