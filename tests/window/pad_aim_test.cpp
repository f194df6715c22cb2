// The pads' rules without a pad: the stick's speed curve and its sub-pixel rest, the d-pad's
// hold, the trigger's press, the held Back button and the crosshair shared with the pointer.
#include "game/geometry.h"
#include "window/pad_aim.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace kvondaci {
namespace {

constexpr int kFull = kStickFullTravel;
constexpr double kFullSpeed = kSceneWidth / kSceneCrossingSeconds;

TEST(MoveCrosshair, MovesByDeflectionAndTime) {
  struct Case {
    const char* What;
    Deflection Stick;
    std::uint64_t Ms;
    SubPixel RestIn;
    TPoint Pixels;
    SubPixel RestOut;
  };
  const double halfSecond = kFullSpeed / 2;  // 204.33 pixels
  const double diagonal = kFullSpeed / std::sqrt(2.0);
  const Case cases[] = {
      {"inside the dead zone nothing moves, the rest stays",
       {3000, -2500},
       1000,
       {0.25, -0.5},
       {0, 0},
       {0.25, -0.5}},
      {"full right", {kFull, 0}, 500, {}, {204, 0}, {halfSecond - 204, 0}},
      {"full left, the rest negative", {-kFull, 0}, 500, {}, {-204, 0}, {204 - halfSecond, 0}},
      {"-32768 is full travel too", {0, -32768}, 500, {}, {0, -204}, {0, 204 - halfSecond}},
      {"the rest completes a pixel",
       {kFull, 0},
       500,
       {0.7, 0},
       {205, 0},
       {halfSecond + 0.7 - 205, 0}},
      {"a corner is no faster than full travel",
       {kFull, kFull},
       1000,
       {},
       {288, 288},
       {diagonal - 288, diagonal - 288}},
      {"no time, no motion", {kFull, 0}, 0, {0.5, 0}, {0, 0}, {0.5, 0}},
  };
  for (const Case& c : cases) {
    const AimStep step = MoveCrosshair(c.Stick, c.Ms, c.RestIn);
    EXPECT_EQ(step.Pixels, c.Pixels) << c.What;
    EXPECT_NEAR(step.Rest.X, c.RestOut.X, 1e-9) << c.What;
    EXPECT_NEAR(step.Rest.Y, c.RestOut.Y, 1e-9) << c.What;
  }
}

// Full deflection crosses the scene's width in kSceneCrossingSeconds, in frames of 40 ms: the
// rest carried from frame to frame loses nothing.
TEST(MoveCrosshair, FramesAddUpToTheCrossing) {
  constexpr std::uint64_t kFrameMs = 40;
  const auto frames = static_cast<int>(kSceneCrossingSeconds * 1000 / kFrameMs);
  int moved = 0;
  SubPixel rest;
  for (int i = 0; i < frames; ++i) {
    const AimStep step = MoveCrosshair({kFull, 0}, kFrameMs, rest);
    moved += step.Pixels.X;
    rest = step.Rest;
  }
  // 37 frames of 40 ms are 1.48 s of the 1.5.
  EXPECT_NEAR(moved + rest.X, kFullSpeed * frames * kFrameMs / 1000.0, 1e-6);
  EXPECT_GE(moved, kSceneWidth - 10);
}

// Just past the dead zone the crosshair creeps: never more than one pixel in a frame, and every
// pixel is reached.
TEST(MoveCrosshair, SlightDeflectionAimsPixelByPixel) {
  for (const int sign : {1, -1}) {
    const Deflection slight{sign * static_cast<int>(kFull * (kStickDeadZone + 0.02)), 0};
    SubPixel rest;
    int moved = 0;
    for (int frame = 0; frame < 25; ++frame) {  // one second
      const AimStep step = MoveCrosshair(slight, 40, rest);
      EXPECT_LE(std::abs(step.Pixels.X), 1) << "frame " << frame;
      moved += step.Pixels.X;
      rest = step.Rest;
    }
    EXPECT_GE(std::abs(moved), 4) << sign;
    EXPECT_LE(std::abs(moved), 6) << sign;
  }
}

TEST(AimSpeed, GrowsFromCreepToFull) {
  struct Case {
    double Travel;
    double Low, High;  // pixels per second
  };
  const Case cases[] = {
      {0.0, 0, 0},
      {kStickDeadZone, 0, 0},
      {kStickDeadZone + 0.01, kCreepPixelsPerSecond, kCreepPixelsPerSecond + 1},
      {0.5, 30, 60},
      {(1 + kStickDeadZone) / 2, kFullSpeed * 0.15, kFullSpeed * 0.25},
      {1.0, kFullSpeed, kFullSpeed},
  };
  double previous = -1;
  for (const Case& c : cases) {
    const double speed = AimSpeed({static_cast<int>(std::lround(c.Travel * kFull)), 0});
    EXPECT_GE(speed, c.Low - 1e-6) << c.Travel;
    EXPECT_LE(speed, c.High + 1e-6) << c.Travel;
    EXPECT_GE(speed, previous) << c.Travel;
    previous = speed;
  }
}

TEST(DpadDeflection, FullTravelOnlyOnceHeld) {
  struct Case {
    int Dx, Dy;
    std::uint64_t HeldMs;
    Deflection Out;
  };
  const Case cases[] = {
      {1, 0, 0, {0, 0}},
      {1, 0, kDpadHoldMs - 1, {0, 0}},
      {1, 0, kDpadHoldMs, {kFull, 0}},
      {-1, 1, 5000, {-kFull, kFull}},
  };
  for (const Case& c : cases) {
    const Deflection d = DpadDeflection(c.Dx, c.Dy, c.HeldMs);
    EXPECT_EQ(d.X, c.Out.X) << c.HeldMs;
    EXPECT_EQ(d.Y, c.Out.Y) << c.HeldMs;
  }
}

TEST(TriggerShot, OneShotPerPullPastHalf) {
  const int half = kFull / 2;
  const int ready = static_cast<int>(kFull * kTriggerReadyTravel);
  struct Step {
    int Value;
    bool Shot;
  };
  const std::vector<Step> steps = {
      {half - 10, false},  // not yet half
      {half + 10, true},   // past half: the shot
      {kFull, false},      // held further: no second shot
      {half - 10, false},  // back a little, not below the ready mark: still held
      {half + 10, false}, {ready - 1, false},  // let go far enough
      {kFull, true},                           // the next pull
      {0, false},
  };
  TriggerShot trigger;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    EXPECT_EQ(trigger.Move(steps[i].Value), steps[i].Shot) << "step " << i;
  }
}

TEST(HoldButton, ActsOnceAfterTheWholeHold) {
  HoldButton back(kBackHoldMs);
  EXPECT_FALSE(back.TimeToDue(0));
  back.Press(100);
  EXPECT_EQ(back.TimeToDue(100), kBackHoldMs);
  back.Press(600);  // the same hold reported again
  EXPECT_FALSE(back.TakeDue(100 + kBackHoldMs - 1));
  EXPECT_EQ(back.TimeToDue(100 + kBackHoldMs - 1), 1u);
  EXPECT_TRUE(back.TakeDue(100 + kBackHoldMs));
  EXPECT_FALSE(back.TakeDue(100 + 3 * kBackHoldMs)) << "one action per hold";
  EXPECT_FALSE(back.TimeToDue(100 + 3 * kBackHoldMs));
}

TEST(HoldButton, ShortPressesNeverAct) {
  HoldButton back(kBackHoldMs);
  std::uint64_t now = 0;
  // Ten presses of 900 ms with short gaps: a held button, let go just too soon every time.
  for (int i = 0; i < 10; ++i) {
    back.Press(now);
    now += kBackHoldMs - 100;
    EXPECT_FALSE(back.TakeDue(now)) << i;
    back.Release();
    now += 50;
    EXPECT_FALSE(back.TakeDue(now + kBackHoldMs)) << i;
  }
}

// The pointer and the pads place one crosshair, whichever moved last; the pads move it within
// the scene and go on from where the pointer left it.
TEST(SharedCrosshair, WhicheverMovedLastPlacesIt) {
  struct Step {
    const char* What;
    TPoint PadMotion;
    TPoint Pointer;
    TPoint Crosshair;
  };
  const std::vector<Step> steps = {
      {"the pointer alone", {0, 0}, {100, 50}, {100, 50}},
      {"a pad moves it on from there", {5, -3}, {100, 50}, {105, 47}},
      {"the pointer standing still leaves it", {0, 0}, {100, 50}, {105, 47}},
      {"the pointer moves: it leads again", {0, 0}, {200, 60}, {200, 60}},
      {"the pad goes on from the pointer", {-1, 0}, {200, 60}, {199, 60}},
      {"the pad stops at the scene's edge", {-1000, 1000}, {200, 60}, {0, kSceneHeight - 1}},
      {"and leaves it as soon as it goes back", {3, -3}, {200, 60}, {3, kSceneHeight - 4}},
      {"a pointer out of the scene is the pointer's place", {0, 0}, {-40, 700}, {-40, 700}},
      {"the pad starts from the scene's edge nearest to it",
       {2, -2},
       {-40, 700},
       {2, kSceneHeight - 3}},
  };
  SharedCrosshair crosshair;
  for (const Step& s : steps) {
    crosshair.MovePads(s.PadMotion);
    EXPECT_EQ(crosshair.Sample(s.Pointer), s.Crosshair) << s.What;
  }
}

TEST(SharedCrosshair, ThePointerDropsThePadsRest) {
  SharedCrosshair crosshair;
  crosshair.Sample({10, 10});
  crosshair.Rest() = {0.9, -0.9};
  crosshair.Sample({11, 10});
  EXPECT_EQ(crosshair.Rest().X, 0);
  EXPECT_EQ(crosshair.Rest().Y, 0);
}

}  // namespace
}  // namespace kvondaci
