// Gamepads on SDL's virtual joysticks, without a display: pads plugged in and out (with SDL's
// re-centring before the removal and without it), the stick's first push, the longest aim
// step, and joysticks that no mapping knows. The clock is the test's own: every event is
// handled, and every frame aimed, at a time the test gives.
#include "game/geometry.h"
#include "tests/virtual_pad.h"
#include "window/gamepad.h"
#include "window/pad_aim.h"

#include <SDL.h>
#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace kvondaci {
namespace {

constexpr int kFull = kStickFullTravel;
constexpr std::uint64_t kFrameMs = 16;
// Where the pointer rests in every frame: the pads move the crosshair from here.
constexpr TPoint kPointer{300, 200};
constexpr double kFullSpeed = kSceneWidth / kSceneCrossingSeconds;
// Full right for 500 ms: 613 / 1.5 s × 0.5 s = 204.3 pixels.
constexpr int kHalfSecondRight = 204;

// The game's pads and its loop: events handled and frames aimed at the test's times. Made
// before the virtual pads of a case, so that it stops after they are gone.
class Rig {
 public:
  Rig() {
    pads_.Start("kvondaci_tests");
    // A pad plugged into the machine that runs the tests is no concern of theirs.
    Drain(0);
    baseline_ = pads_.Count();
  }
  Gamepads& Pads() { return pads_; }

  // Every event waiting, handled at `nowMs`; what they asked of the game.
  std::vector<PadAction> Drain(std::uint64_t nowMs) {
    std::vector<PadAction> actions;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
      if (const std::optional<PadAction> action = pads_.Handle(event, nowMs))
        actions.push_back(*action);
    }
    return actions;
  }
  TPoint Aim(std::uint64_t nowMs, TPoint pointer = kPointer) { return pads_.Aim(pointer, nowMs); }
  // The frames after `fromMs` up to `toMs`, each after the events that came by then; the
  // crosshair in the last.
  TPoint Frames(std::uint64_t fromMs, std::uint64_t toMs) {
    TPoint aim = Aim(fromMs);
    for (std::uint64_t t = fromMs + kFrameMs; t < toMs + kFrameMs; t += kFrameMs) {
      const std::uint64_t now = std::min(t, toMs);
      Drain(now);
      aim = Aim(now);
    }
    return aim;
  }
  std::size_t Plugged() const { return pads_.Count() - baseline_; }

 private:
  Gamepads pads_;
  std::size_t baseline_ = 0;
};

int MovedX(TPoint aim) { return aim.X - kPointer.X; }

// The first push counts: the stick pushed right from rest in the first frame after A (a
// page's pads start the game with it), and the stick already held when the pad appears, each
// move the crosshair 500 ms' worth. SDL takes the first value it reads of an axis for its rest
// and sends no event for it, but for its virtual pads, which send one: the page's case is the
// push with its events lost.
TEST(Gamepads, FirstPushOfTheStickCounts) {
  for (const bool eventsLost : {false, true}) {
    SCOPED_TRACE(eventsLost ? "from rest, right after A, no event for the push"
                            : "from rest, right after A");
    Rig rig;
    VirtualPad pad = VirtualPad::Mapped();
    rig.Drain(0);
    pad.Button(SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_EQ(rig.Drain(0), std::vector<PadAction>{PadAction::Shot});
    pad.Button(SDL_CONTROLLER_BUTTON_A, false);
    rig.Drain(0);
    rig.Aim(0);
    // Pushed at the first frame after A: its events handled then, or none at all.
    pad.Stick(kFull, 0);
    if (eventsLost) {
      SDL_PumpEvents();
      SDL_FlushEvents(SDL_JOYAXISMOTION, SDL_JOYAXISMOTION);
      SDL_FlushEvents(SDL_CONTROLLERAXISMOTION, SDL_CONTROLLERAXISMOTION);
    }
    rig.Drain(kFrameMs);
    const TPoint held = rig.Frames(kFrameMs, kFrameMs + 500);
    pad.Stick(0, 0);
    rig.Drain(kFrameMs + 500);
    // A push that sent no event counts from the frame before the one that finds it: the push
    // came in between.
    const int early = eventsLost ? static_cast<int>(kFullSpeed * kFrameMs / 1000) + 1 : 0;
    EXPECT_GE(MovedX(held), kHalfSecondRight);
    EXPECT_LE(MovedX(held), kHalfSecondRight + early);
    EXPECT_EQ(rig.Frames(kFrameMs + 500, 2000), held) << "the let-go stick moved the crosshair";
  }
  {
    SCOPED_TRACE("held as the pad appears");
    Rig rig;
    rig.Aim(0);
    VirtualPad pad = VirtualPad::Mapped();
    // SDL reads the held stick first, as the stick's rest, before the game opens the pad; the
    // pad appears between two frames, and its stick counts from then.
    pad.Stick(kFull, 0);
    rig.Drain(100);
    ASSERT_EQ(rig.Plugged(), 1U);
    EXPECT_EQ(MovedX(rig.Frames(100, 600)), kHalfSecondRight);
  }
}

// Plugged in, a pad counts and aims; plugged out with its stick held, it is closed and moves
// the crosshair no more, while the other pad plays on; plugged in again, it aims again.
TEST(Gamepads, PadsComeAndGo) {
  Rig rig;
  std::optional<VirtualPad> first = VirtualPad::Mapped();
  VirtualPad second = VirtualPad::Mapped();
  rig.Drain(0);
  EXPECT_EQ(rig.Plugged(), 2U);
  rig.Aim(0);
  first->Stick(kFull, 0);
  rig.Drain(0);
  const TPoint before = rig.Frames(0, 500);
  EXPECT_EQ(MovedX(before), kHalfSecondRight);

  // SDL re-centres the stick, then says the pad is gone.
  first->Unplug();
  rig.Drain(500);
  EXPECT_EQ(rig.Plugged(), 1U) << "the unplugged pad was not closed";
  EXPECT_EQ(rig.Frames(500, 1500), before) << "the unplugged pad's stick moved the crosshair";

  second.Stick(-kFull, 0);
  rig.Drain(1500);
  // What made no whole pixel yet carries over: a pixel either way.
  EXPECT_NEAR(rig.Frames(1500, 2000).X, before.X - kHalfSecondRight, 1) << "the pad left plays on";
  second.Stick(0, 0);
  second.Unplug();
  rig.Drain(2000);
  EXPECT_EQ(rig.Plugged(), 0U);

  first.emplace(VirtualPad::Mapped());
  rig.Drain(2000);
  EXPECT_EQ(rig.Plugged(), 1U);
  first->Stick(0, kFull);
  rig.Drain(2000);
  EXPECT_NEAR(rig.Frames(2000, 2250).Y, before.Y + kHalfSecondRight / 2, 1);
}

// With no pad open SDL reads neither the pads nor their monitors as it reads its queue: the
// loop's own wait watches the monitors. A pad opened is read in every read again, its first
// press included, until the last pad goes; monitors given up leave the pads to SDL for good.
TEST(Gamepads, SdlReadsThePadsOnlyWhileOneIsOpen) {
  Rig rig;
  if (rig.Pads().Count() > 0) GTEST_SKIP() << "a pad is plugged into this machine";
  if (rig.Pads().SdlReadsPads()) GTEST_SKIP() << "SDL has no pad monitors here (no udev)";
  const auto sdlReads = [] {
    const char* hint = SDL_GetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS);
    return hint == nullptr || std::string(hint) != "0";
  };
  EXPECT_FALSE(sdlReads());
  EXPECT_FALSE(rig.Pads().Monitors().empty());
  {
    VirtualPad pad = VirtualPad::Mapped();
    rig.Drain(0);
    ASSERT_EQ(rig.Plugged(), 1U);
    EXPECT_TRUE(rig.Pads().SdlReadsPads());
    EXPECT_TRUE(sdlReads());
    EXPECT_TRUE(rig.Pads().Monitors().empty()) << "the loop would watch what SDL reads";
    pad.Button(SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_EQ(rig.Drain(0), std::vector<PadAction>{PadAction::Shot});
  }
  rig.Drain(0);
  ASSERT_EQ(rig.Plugged(), 0U);
  EXPECT_FALSE(rig.Pads().SdlReadsPads());
  EXPECT_FALSE(sdlReads());
  EXPECT_FALSE(rig.Pads().Monitors().empty());

  rig.Pads().GiveUpMonitors();
  EXPECT_TRUE(rig.Pads().SdlReadsPads());
  EXPECT_TRUE(sdlReads());
  EXPECT_TRUE(rig.Pads().Monitors().empty());
  VirtualPad pad = VirtualPad::Mapped();
  rig.Drain(0);
  pad.Button(SDL_CONTROLLER_BUTTON_A, true);
  EXPECT_EQ(rig.Drain(0), std::vector<PadAction>{PadAction::Shot});
}

// The removal alone, as when the pad is gone before SDL could re-centre its axes: the stick
// held until then counts up to the removal, and nothing after it does.
TEST(Gamepads, RemovalWithoutRecentringCountsTheHoldUntilThen) {
  Rig rig;
  VirtualPad pad = VirtualPad::Mapped();
  rig.Drain(0);
  rig.Aim(0);
  pad.Stick(kFull, 0);
  rig.Drain(0);
  rig.Frames(0, 400);
  SDL_Event removed{};
  removed.type = SDL_JOYDEVICEREMOVED;
  removed.jdevice.which = pad.Id();
  rig.Pads().Handle(removed, 500);
  EXPECT_EQ(rig.Plugged(), 0U) << "the removed pad was not closed";
  EXPECT_EQ(MovedX(rig.Aim(500)), kHalfSecondRight);
  EXPECT_EQ(MovedX(rig.Aim(1000)), kHalfSecondRight);
}

// A stalled loop, or a clock that jumps, moves the crosshair no farther than 250 ms would.
TEST(Gamepads, OneAimStepIsCappedAt250Ms) {
  struct Case {
    std::uint64_t GapMs;
    std::uint64_t CountedMs;
  };
  const Case cases[] = {
      {100, 100},
      {kLongestAimStepMs, kLongestAimStepMs},
      {1000, kLongestAimStepMs},
      {60000, kLongestAimStepMs},
  };
  Rig rig;
  VirtualPad pad = VirtualPad::Mapped();
  rig.Drain(0);
  // From the scene's left edge, so that the whole run stays within the scene.
  const TPoint edge{0, kPointer.Y};
  std::uint64_t now = 0;
  std::uint64_t counted = 0;
  rig.Aim(now, edge);
  pad.Stick(kFull, 0);
  rig.Drain(now);
  for (const Case& c : cases) {
    now += c.GapMs;
    counted += c.CountedMs;
    const double exact = kFullSpeed * static_cast<double>(counted) / 1000;
    EXPECT_EQ(rig.Aim(now, edge).X, static_cast<int>(exact))
        << "after a gap of " << c.GapMs << " ms";
  }
}

// A joystick that no mapping knows aims with its first two axes and shoots with its first
// button; one without two axes and a button is left alone.
TEST(Gamepads, UnmappedJoysticks) {
  Rig rig;
  VirtualPad bare = VirtualPad::Bare(3, 2);
  VirtualPad wheel = VirtualPad::Bare(1, 1);
  VirtualPad buttonless = VirtualPad::Bare(2, 0);
  ASSERT_FALSE(bare.IsMapped() || wheel.IsMapped() || buttonless.IsMapped()) << "SDL mapped one";
  rig.Drain(0);
  EXPECT_EQ(rig.Plugged(), 1U) << "only the joystick with two axes and a button plays";
  rig.Aim(0);

  bare.Axis(2, kFull);
  rig.Drain(0);
  EXPECT_EQ(rig.Frames(0, 500), kPointer) << "its third axis aimed";
  bare.Axis(2, 0);
  bare.Stick(kFull, kFull);
  rig.Drain(500);
  const TPoint aimed = rig.Frames(500, 1000);
  EXPECT_GT(aimed.X, kPointer.X + 100);
  EXPECT_GT(aimed.Y, kPointer.Y + 100);
  bare.Stick(0, 0);
  wheel.Axis(0, kFull);
  buttonless.Stick(kFull, kFull);
  rig.Drain(1000);
  EXPECT_EQ(rig.Frames(1000, 1500), aimed) << "an ignored joystick aimed";

  bare.Button(1, true);
  wheel.Button(0, true);
  EXPECT_EQ(rig.Drain(1500), std::vector<PadAction>{}) << "a second or an ignored button shot";
  bare.Button(0, true);
  EXPECT_EQ(rig.Drain(1500), std::vector<PadAction>{PadAction::Shot});

  bare.Unplug();
  rig.Drain(1500);
  EXPECT_EQ(rig.Plugged(), 0U);
}

}  // namespace
}  // namespace kvondaci
