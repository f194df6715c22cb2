// The walkers and their spawn flashes, checked over a recording drawing and sound layer: the
// flash, the hit rectangle that lags a frame, the wrap and the walk and death cycles.
#include "tests/fake_components.h"
#include "tests/game/rule_checks.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kvondaci::testing {
namespace {

TEST(Flash, DrawsTwentyFiveTimesGrowingAndTheWalkerShowsInTheLast) {
  FakeGame g;
  const TAddEffect start = g.E(1);
  const TWalker spawned = g.W(1);
  for (int k = 1; k <= 25; ++k) {
    g.Frame();
    const auto adds = g.log.DrawsOf("add");
    ASSERT_EQ(adds.size(), 7u) << "frame " << k;
    const int hw = 3 + 2 * k, hh = 1 + k;
    EXPECT_EQ(adds[0].Strength, 10 * k);
    EXPECT_EQ(adds[0].Rect, (TRect{start.X - hw, start.Y - hh, start.X + hw, start.Y + hh}));
    const auto walkers = g.log.DrawsOf("kvondak01");
    if (k < 25) {
      EXPECT_TRUE(walkers.empty()) << "frame " << k;
    } else {
      ASSERT_EQ(walkers.size(), 7u);
      EXPECT_EQ(walkers[0].X, spawned.X + spawned.Speed);
      EXPECT_EQ(walkers[0].Pattern, 0);
    }
  }
  EXPECT_EQ(g.log.DrawsOf("add")[0].Rect.Width(), 106);
  EXPECT_EQ(g.log.DrawsOf("add")[0].Rect.Height(), 52);
  g.Frame();
  EXPECT_TRUE(g.log.DrawsOf("add").empty());
  EXPECT_EQ(g.E(1).Alpha, 260);
  EXPECT_EQ(g.E(1).HalfWidth, 55);
  EXPECT_EQ(g.E(1).HalfHeight, 27);
}

TEST(Flash, EffectIsDrawnJustBeforeItsOwnWalker) {
  FakeGame g;
  g.Frames(25);
  std::vector<std::string> order;
  for (const auto& d : g.log.Draws)
    if (d.Image == "add" || d.Image == "kvondak01") order.push_back(d.Image);
  for (int i = 0; i < kSlotCount; ++i) {
    EXPECT_EQ(order[2 * i], "add");
    EXPECT_EQ(order[2 * i + 1], "kvondak01");
  }
}

TEST(HitRect, FirstWaveCannotBeHitBeforeItHasAppeared) {
  FakeGame g;
  g.Frames(25);  // drawn now, but the rectangle was taken before the gate opened
  g.ShootAt({g.W(1).X + 10, g.W(1).Y + 10});
  EXPECT_EQ(g.W(1).ImageName, "kvondak01");
  EXPECT_TRUE(g.W(1).HitRect.Empty());
  g.Frame();
  EXPECT_FALSE(g.W(1).HitRect.Empty());
}

TEST(HitRect, LagsOneFrameBehindTheFigure) {
  FakeGame g;
  g.Frames(40);
  const TWalker& w = g.W(1);
  EXPECT_EQ(w.HitRect, (TRect{w.X - w.Speed, w.Y, w.X - w.Speed + 46, w.Y + 78}));
  // A press on the leading Speed columns of the figure misses; just behind it hits.
  const TRect before = w.HitRect;
  g.ShootAt({w.X + 46 - 1, w.Y + 10});
  EXPECT_EQ(g.W(1).ImageName, "kvondak01");
  g.ShootAt({before.Left, w.Y + 10});
  EXPECT_EQ(g.W(1).ImageName, "kvsmrt");
}

TEST(HitRect, AfterARespawnAnInvisibleWalkerCanBeHitAtItsSpawnPosition) {
  FakeGame g;
  g.Frames(30);
  g.Key(13);
  g.Frame();  // the rectangle moves to the new spawn position while the flash plays
  const TWalker& w = g.W(1);
  EXPECT_EQ(w.HitRect, (TRect{427, 110, 427 + 46, 110 + 78}));
  g.log.Sounds.clear();
  g.ShootAt({428, 111});
  EXPECT_EQ(g.W(1).ImageName, "kvsmrt");
  EXPECT_EQ(g.log.Sounds, (std::vector<std::string>{"9mm", "smrt"}));
  // It stays invisible until its flash ends, then dies on its spawn spot.
  for (int k = 2; k <= 24; ++k) {
    g.Frame();
    EXPECT_TRUE(g.log.DrawsOf("kvsmrt").empty());
  }
  g.Frame();
  const auto dying = g.log.DrawsOf("kvsmrt");
  ASSERT_EQ(dying.size(), 1u);
  EXPECT_EQ(dying[0].X, 427);
  EXPECT_EQ(dying[0].Pattern, 0);
}

TEST(Walker, WrapsPast640ToMinus20BeforeItIsDrawn) {
  FakeGame g;
  g.Frames(25);
  g.W(1).X = 637;  // speed 4: 641 next frame
  g.Frame();
  EXPECT_EQ(g.W(1).X, -20);
  EXPECT_EQ(g.log.DrawsOf("kvondak01")[0].X, -20);
  g.W(1).X = 636;  // exactly 640 is not past the edge
  g.Frame();
  EXPECT_EQ(g.W(1).X, 640);
}

TEST(Walker, WalkCyclesTwelvePatternsAndDeathHoldsOnSeven) {
  FakeGame g;
  g.Frames(24);
  std::vector<int> walk;
  for (int k = 0; k < 14; ++k) {
    g.Frame();
    walk.push_back(g.log.DrawsOf("kvondak01")[0].Pattern);
  }
  EXPECT_EQ(walk, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0, 1}));

  const TWalker w = g.W(1);
  g.ShootAt(Inside(w.HitRect));
  ASSERT_EQ(g.W(1).ImageName, "kvsmrt");
  std::vector<int> death;
  for (int k = 0; k < 11; ++k) {
    g.Frame();
    const auto d = g.log.DrawsOf("kvsmrt");
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].X, w.X);  // stays where it was shot
    death.push_back(d[0].Pattern);
  }
  EXPECT_EQ(death, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 7, 7, 7}));
  EXPECT_EQ(g.W(1).Frame, 7);
}

}  // namespace
}  // namespace kvondaci::testing
