// The rules of the game, checked call by call over a recording drawing and sound layer.
#include "tests/fake_media.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <limits>
#include <tuple>

namespace kvondaci::testing {
namespace {

using Spawn = std::tuple<int, int, int>;  // X, Y, Speed

// Slots are numbered from 1, so the loop runs 1 to kSlotCount and slot i lands at index i - 1. The
// tuples leave out picture, frame and flash, so two waves compare equal on place and speed alone.
std::vector<Spawn> Wave(FakeGame& g) {
  std::vector<Spawn> out;
  for (int i = 1; i <= kSlotCount; ++i)
    out.emplace_back(g.W(i).X, g.W(i).Y, g.W(i).Speed);
  return out;
}

// Both tables depend on the exact number and order of random draws: one more draw before or during
// a spawn shifts every value after it.
const std::vector<Spawn> kFirstWave = {{0, 110, 4},   {527, 126, 5}, {411, 145, 4}, {228, 167, 4},
                                       {291, 179, 8}, {36, 197, 8},  {225, 230, 5}};
const std::vector<Spawn> kSecondWave = {{427, 110, 8}, {440, 129, 4}, {201, 152, 5}, {506, 170, 6},
                                        {91, 206, 5},  {473, 245, 6}, {544, 279, 4}};

// One pixel in from the top left corner, so the point does not rest on how the edges are treated.
// The rectangle must not be empty, or the point lies outside it.
TPoint Inside(const TRect& r) { return {r.Left + 1, r.Top + 1}; }

int Count(const std::vector<std::string>& v, const std::string& s) {
  return static_cast<int>(std::count(v.begin(), v.end(), s));
}

// The call moves the state on first and multiplies afterwards, so the state it leaves behind is
// the one that made the result. A small state gives 0, since 1 × 613 stays below 2^32.
TEST(NextRandom, IsTheHighWordOfStateTimesN) {
  TGameState s;
  EXPECT_EQ(NextRandom(s, 613), 0);  // state 1: 1 × 613 >> 32
  EXPECT_EQ(s.RandomState, 1u);
  // The second state is 134775814. Times 2^30 and shifted down by 32 it is a quarter of the state,
  // rounded down: 33693953. The ull suffix keeps the shifted product from overflowing 32 bits.
  EXPECT_EQ(NextRandom(s, 1 << 30), static_cast<int>((134775814ull << 30) >> 32));
}

// Enter and a dead wave must take the same draws from the random source, so both arrive at the
// same second table. The 31 frames before the second respawn also show that plain frames draw no
// random numbers.
TEST(NewGame, CreationSpawnsTheFirstWaveThenEnterAndRespawnTheSecond) {
  FakeGame g;
  EXPECT_EQ(Wave(g), kFirstWave);
  EXPECT_EQ(g.state.TimeLeft, 1000);
  EXPECT_EQ(g.state.Score, 0);
  EXPECT_EQ(g.platform.cursorCounter, -1);  // the system cursor is hidden
  // One sound for each spawned slot, not one for the whole wave.
  EXPECT_EQ(Count(g.log.Sounds, "magie"), 7);
  for (int i = 1; i <= kSlotCount; ++i) {
    EXPECT_EQ(g.W(i).ImageName, "kvondak01");
    EXPECT_EQ(g.W(i).LastFrame, 11);
    EXPECT_TRUE(g.W(i).HitRect.Empty());
    // The flash is stored by its centre and the walker by its top left corner, hence the offset of
    // 25 across and 70 down.
    EXPECT_EQ(g.E(i).X, g.W(i).X + 25);
    EXPECT_EQ(g.E(i).Y, g.W(i).Y + 70);
    EXPECT_EQ(g.E(i).Alpha, 10);
  }
  g.Key(13);
  EXPECT_EQ(Wave(g), kSecondWave);

  FakeGame byWave;
  // Thirty frames put the 25-frame flashes behind. Changing the picture names is then enough for
  // the next frame to take the wave as dead, without a shot.
  byWave.Frames(30);
  for (int i = 1; i <= kSlotCount; ++i)
    byWave.W(i).ImageName = "kvsmrt";
  byWave.Frame();
  EXPECT_EQ(Wave(byWave), kSecondWave);
}

// A restart resets the clock, score, walkers and flashes. The bullet marks, their ring position
// and the game-over pulse live on, so a reset of the whole state would break this.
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
  // HoleIndex is the slot the next shot writes, so two shots leave it at 2 with the later mark in
  // slot 1.
  EXPECT_EQ(g.state.HoleIndex, 2);
  EXPECT_EQ(g.state.Holes[1], (TPoint{301, 301}));
  EXPECT_EQ(g.state.OverAlpha, 130);
  EXPECT_TRUE(g.state.OverRising);
  for (int i = 1; i <= kSlotCount; ++i)
    EXPECT_EQ(g.E(i).Alpha, 10);
}

// Each frame draws the flash and then grows it: strength by 10, half width by 2, half height by 1.
// Frame 1 draws strength 10 at half size 5 by 2, frame 25 strength 250 at 53 by 26.
TEST(Flash, DrawsTwentyFiveTimesGrowingAndTheWalkerShowsInTheLast) {
  FakeGame g;
  // Copies, because the frames below change the live effect and walker.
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
      // A single step from the spawn point, 0 + 4 = 4 for slot 1: the walker stood still through
      // the 24 frames in which it was hidden.
      EXPECT_EQ(walkers[0].X, spawned.X + spawned.Speed);
      EXPECT_EQ(walkers[0].Pattern, 0);
    }
  }
  EXPECT_EQ(g.log.DrawsOf("add")[0].Rect.Width(), 106);
  EXPECT_EQ(g.log.DrawsOf("add")[0].Rect.Height(), 52);
  g.Frame();
  EXPECT_TRUE(g.log.DrawsOf("add").empty());
  // The values stored after frame 25 are one step past the last ones drawn. Frame 26 neither draws
  // nor grows the flash, so they stay at 260, 55 and 27.
  EXPECT_EQ(g.E(1).Alpha, 260);
  EXPECT_EQ(g.E(1).HalfWidth, 55);
  EXPECT_EQ(g.E(1).HalfHeight, 27);
}

// Frame 25 shows flash and walker together, which makes it the frame to test. The pairs alternate
// slot by slot; drawing all the flashes first and all the walkers after would fail here.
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

// The rectangle is taken before the walker steps. Slot 1 has made 16 steps of 4 by frame 40 and is
// drawn at 64, while its rectangle still runs from 60 to 106.
TEST(HitRect, LagsOneFrameBehindTheFigure) {
  FakeGame g;
  g.Frames(40);
  const TWalker& w = g.W(1);
  EXPECT_EQ(w.HitRect, (TRect{w.X - w.Speed, w.Y, w.X - w.Speed + 46, w.Y + 78}));
  // A press on the leading Speed columns of the figure misses; just behind it hits.
  const TRect before = w.HitRect;
  // X is 109, inside the drawn figure but past the rectangle's right side at 106. The miss leaves
  // the walker alive for the second press, which lands on the left edge, and that edge counts as
  // inside.
  g.ShootAt({w.X + 46 - 1, w.Y + 10});
  EXPECT_EQ(g.W(1).ImageName, "kvondak01");
  g.ShootAt({before.Left, w.Y + 10});
  EXPECT_EQ(g.W(1).ImageName, "kvsmrt");
}

// The empty rectangle shields the first wave alone. After a restart one frame is enough to set a
// rectangle, although the new walker stays unseen for 23 more frames.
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
  // The shot stopped the walker before its first step, and the death pictures did not advance
  // while it was hidden, so it starts on pattern 0 at its spawn X.
  EXPECT_EQ(dying[0].X, 427);
  EXPECT_EQ(dying[0].Pattern, 0);
}

TEST(Walker, WrapsPast640ToMinus20BeforeItIsDrawn) {
  FakeGame g;
  g.Frames(25);
  g.W(1).X = 637;  // speed 4: 641 next frame
  g.Frame();
  // The overshoot is dropped: 641 becomes -20 and not -19. The wrap comes before the drawing, so
  // 641 is not seen on the screen.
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

  // A copy, so that w.X keeps the place of the shot for the comparison in the loop.
  const TWalker w = g.W(1);
  g.ShootAt(Inside(w.HitRect));
  ASSERT_EQ(g.W(1).ImageName, "kvsmrt");
  std::vector<int> death;
  // Eleven frames cover the eight death patterns 0 to 7 and three more that must hold the last
  // one.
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

TEST(Wave, RespawnsAtTheEndOfTheFrameInWhichTheLastWalkerDies) {
  FakeGame g;
  g.Frames(30);
  for (int i = 1; i <= kSlotCount; ++i) {
    // No frame passes between the shots, so the rectangles stand still. Going up through the slots
    // copes with overlaps: lower slots are already dead and passed over, and a shot takes the
    // lowest living slot.
    g.ShootAt(Inside(g.W(i).HitRect));
    ASSERT_EQ(g.W(i).ImageName, "kvsmrt") << "slot " << i;
  }
  // Read before the frame, because the respawn at its end overwrites the slot with the new spawn
  // position.
  const int lastX = g.W(7).X;
  g.log.Sounds.clear();
  g.Frame();
  const auto dying = g.log.DrawsOf("kvsmrt");
  ASSERT_EQ(dying.size(), 7u);
  EXPECT_EQ(dying[6].X, lastX);
  EXPECT_EQ(dying[6].Pattern, 0);  // shown dying for exactly this one frame
  EXPECT_EQ(g.log.Sounds, std::vector<std::string>(7, "magie"));
  EXPECT_EQ(Wave(g), kSecondWave);
  g.Frame();
  EXPECT_TRUE(g.log.DrawsOf("kvsmrt").empty());
}

// A shot costs 5, held at 0, and a hit then adds 15. The order shows at score 0: charging first
// gives 0 + 15 = 15, while adding first would give 15 - 5 = 10.
TEST(Shot, ChargesBeforeTheHitAndNeverGoesBelowZero) {
  struct Case {
    int score;
    bool hit;
    int expected;
  };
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
  // The three rectangles are set by hand and no frame follows to move them. Slot 1 keeps out of
  // the way: after 30 frames its own rectangle spans 20 to 66, left of the shot at 120.
  const TRect shared{100, 100, 146, 178};
  g.W(2).HitRect = shared;
  g.W(3).HitRect = shared;
  g.W(4).HitRect = shared;
  g.W(2).ImageName = "kvsmrt";  // dead walkers are passed over
  g.ShootAt({120, 120});
  EXPECT_EQ(g.W(3).ImageName, "kvsmrt");
  EXPECT_EQ(g.W(3).Speed, 0);
  EXPECT_EQ(g.W(3).LastFrame, 7);
  // A shot walker stays active so that its death is still drawn.
  EXPECT_TRUE(g.W(3).Active);
  EXPECT_EQ(g.W(4).ImageName, "kvondak01");
}

// The shot uses the position stored by the last frame and ignores both the present pointer and the
// coordinates in the mouse event. The middle button shoots as well.
TEST(Shot, LandsWhereTheLastFrameSampledTheCursor) {
  FakeGame g;
  g.ShootAt({0, 0});  // before the first frame: (0, 0)
  g.platform.cursor = {200, 250};
  g.Frame();
  g.platform.cursor = {10, 10};  // the pointer moved since
  g.window->GameDrawMouseDown(TMouseButton::Middle, {}, 10, 10);
  EXPECT_EQ(g.state.Holes[1], (TPoint{200, 250}));
  const auto cur = g.log.DrawsOf("CUR");
  ASSERT_EQ(cur.size(), 1u);
  EXPECT_EQ(cur[0].X, 200 - 17);
  EXPECT_EQ(cur[0].Y, 250 - 17);
}

// The cursor picture is offset by -17 and a mark box is 7 wide. At the ends of the range these
// sums must stop at the limit, since signed overflow is undefined. So kMin - 17 stays kMin and
// kMax + 7 stays kMax.
TEST(Shot, CursorAtTheEndsOfTheIntegerRangeStaysFarOutside) {
  FakeGame g;
  constexpr int kMin = std::numeric_limits<std::int32_t>::min();
  constexpr int kMax = std::numeric_limits<std::int32_t>::max();
  g.platform.cursor = {kMin, kMax};
  g.Frame();
  const auto cur = g.log.DrawsOf("CUR");
  ASSERT_EQ(cur.size(), 1u);
  EXPECT_EQ(cur[0].X, kMin);
  EXPECT_EQ(cur[0].Y, kMax - 17);
  g.window->GameDrawMouseDown(TMouseButton::Left, {}, 0, 0);
  g.Frame();
  EXPECT_EQ(g.log.Ellipses[0], (TRect{kMin, kMax, kMin + 7, kMax}));
}

TEST(Shot, IsIgnoredDuringGameOver) {
  FakeGame g;
  g.Frames(1000);
  ASSERT_TRUE(g.state.IsGameOver);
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
  // After the 500th shot the index rests at 500, one past the last slot. The wrap happens on the
  // next shot, which writes slot 0 and leaves 1.
  EXPECT_EQ(g.state.HoleIndex, kHoleCount);
  g.ShootAt({-5, 9});
  EXPECT_EQ(g.state.HoleIndex, 1);
  EXPECT_EQ(g.state.Holes[0], (TPoint{-5, 9}));
  g.Frame();
  EXPECT_EQ(g.log.Ellipses[0], (TRect{-5, 9, 2, 16}));
  EXPECT_EQ(g.log.Ellipses[499], (TRect{499, 1, 506, 8}));
}

// The countdown runs before the text is drawn, so the first frame shows 999 / 10 = 99. After 990
// frames 10 are left and the text says 1; with 9 left it already says 0.
TEST(Frame, TextsShowScoreAndTimeDivTen) {
  FakeGame g;
  g.Frame();
  EXPECT_EQ(g.log.Texts,
            (std::vector<std::string>{"Ukončit: ESC", "Nová hra: Enter", "Body: 0", "Čas: 99"}));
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
  // 500 and 499 drawn frames make 999, and the 37 lost ones between them add nothing, so exactly
  // one frame is left.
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
  // From -10 up to 260 takes 28 frames. Each later round takes 42: 21 down to 50 and 21 back up.
  // The low value of -10 occurs at the first rise and not again.
  for (int k = 1; k <= 28 + 42; ++k) {
    g.Frame();
    // at() throws when no game-over picture was drawn, so a missing one fails the test instead of
    // reading past the end.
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

// The pulse stands still during play. The new game's 1000th frame moves it a single step, from 130
// to 140.
TEST(Frame, PulseCarriesOverANewGame) {
  FakeGame g;
  g.Frames(1000 + 13);  // strength 120, rising
  ASSERT_EQ(g.state.OverAlpha, 120);
  g.Frame();
  ASSERT_EQ(g.state.OverAlpha, 130);
  ASSERT_TRUE(g.state.OverRising);
  g.Key(13);
  g.Frames(1000);
  EXPECT_EQ(g.log.DrawsOf("Gameover").at(0).Strength, 140);
  EXPECT_TRUE(g.state.OverRising);
}

TEST(Frame, DrawsTheSceneInItsStackingOrder) {
  FakeGame g;
  g.Frames(1010);
  std::vector<std::string> order;
  // Runs of the same picture count once, so the order can be checked at both ends without knowing
  // how many walkers and flashes lie between.
  for (const auto& d : g.log.Draws)
    if (order.empty() || order.back() != d.Image) order.push_back(d.Image);
  EXPECT_EQ(order.front(), "Background");
  EXPECT_EQ(order[1], "Logo");
  EXPECT_EQ(order[order.size() - 2], "Gameover");
  EXPECT_EQ(order.back(), "CUR");
  // The record of fills holds the last frame alone, while flips add up over the whole run.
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
  // The countdown comes before the logo is drawn and is not taken back. The flip at the end is not
  // reached.
  EXPECT_EQ(g.state.TimeLeft, 999);
  EXPECT_EQ(g.log.Flips, 0);
}

TEST(Keys, EscClosesOnceShowingTheCursorAgainAndOtherKeysDoNothing) {
  FakeGame g;
  const TGameState before = g.state;
  // Line feed (10) is among them: carriage return (13) alone restarts the game.
  for (int code : {0, 9, 10, 32, 97, 255})
    g.Key(static_cast<char>(code));
  EXPECT_EQ(Wave(g), kFirstWave);
  EXPECT_EQ(g.state.RandomState, before.RandomState);
  EXPECT_FALSE(g.window->Closed());
  g.Key(27);
  EXPECT_TRUE(g.window->Closed());
  EXPECT_TRUE(g.platform.terminated);
  EXPECT_EQ(g.platform.cursorCounter, 0);
  g.window->Close();  // a second close (the window system's) runs FormClose no more
  EXPECT_EQ(g.platform.cursorCounter, 0);
}

}  // namespace
}  // namespace kvondaci::testing
