// Test program kvondaci-gamepad: the real program driven by virtual pads (SDL's virtual
// joysticks, which send their events through the same path as a plugged-in pad). It runs the
// application's loop pass by pass, moves the pads' sticks and buttons between passes and reads
// the game's state after them. Prints "ok: ..." for every check that holds and "FAIL: ..." for
// the first that does not; exit code 0 when all held, 1 otherwise, 2 when it could not start.
#include "game/game_state.h"
#include "game/game_window.h"
#include "game/geometry.h"
#include "tests/virtual_pad.h"
#include "window/application.h"
#include "window/error_box.h"
#include "window/pad_aim.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

namespace kvondaci {
namespace {

constexpr int kFull = kStickFullTravel;
constexpr int TriggerAt(double travel) {
  return kVirtualTriggerRest + static_cast<int>(travel * (kFull - kVirtualTriggerRest));
}
// A new game's time, in frames.
constexpr int kNewGameTime = 1000;
constexpr std::uint64_t kPassPauseMs = 1;
constexpr std::uint64_t kFocusWaitMs = 5000;
constexpr std::uint64_t kChaseLimitMs = 15000;
constexpr std::uint64_t kMeasuredHoldMs = 1000;
// The first push of a stick, measured as a player's first aim.
constexpr std::uint64_t kFirstPushMs = 500;
constexpr double kFullSpeed = kSceneWidth / kSceneCrossingSeconds;
// The measured motion may differ from the expected by a pass's time at each end.
constexpr double kMotionTolerancePixels = 2.5;

struct Failed {
  std::string What;
};

void Check(bool holds, const std::string& what) {
  if (!holds) throw Failed{what};
  std::printf("ok: %s\n", what.c_str());
  std::fflush(stdout);
}

class Driver {
 public:
  explicit Driver(Application& app) : app_(app) {}

  const TGameState& State() const { return app_.State(); }
  TPoint Cursor() const { return {State().CursorX, State().CursorY}; }

  // One pass of the loop: what the pads sent is handled, then the tick if one is due.
  bool Pass() {
    const bool ticked = app_.Step();
    if (!ticked) SDL_Delay(kPassPauseMs);
    return ticked;
  }
  void RunFor(std::uint64_t ms) {
    const std::uint64_t until = SDL_GetTicks64() + ms;
    while (SDL_GetTicks64() < until && !app_.Ended())
      Pass();
  }
  // Until the next frame has sampled the cursor.
  void NextFrame() {
    const std::uint64_t until = SDL_GetTicks64() + 2000;
    while (!Pass()) {
      if (SDL_GetTicks64() > until) throw Failed{"no frame within 2 s"};
    }
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i)
      NextFrame();
  }

  // Steers `pad`'s stick, frame by frame, until `reached` holds for the state; the stick is
  // let go at the end.
  void Steer(VirtualPad& pad, const std::function<std::optional<TPoint>()>& target,
             const std::string& what) {
    const std::uint64_t until = SDL_GetTicks64() + kChaseLimitMs;
    while (true) {
      const std::optional<TPoint> aim = target();
      if (!aim) break;
      const TPoint c = Cursor();
      const auto toward = [](int error) {
        // Full travel far off, slower near, and past the dead zone to the last pixel.
        const double travel = std::clamp(std::abs(error) / 60.0, kStickDeadZone + 0.1, 1.0);
        return error == 0 ? 0 : static_cast<int>(std::copysign(travel * kFull, error));
      };
      pad.Stick(toward(aim->X - c.X), toward(aim->Y - c.Y));
      NextFrame();
      if (SDL_GetTicks64() > until) throw Failed{"the crosshair never reached " + what};
    }
    pad.Stick(0, 0);
    Pass();
  }

 private:
  Application& app_;
};

std::string Point(TPoint p) { return "(" + std::to_string(p.X) + ", " + std::to_string(p.Y) + ")"; }

// The walker to shoot: alive, walking and wholly in the scene.
std::optional<int> Target(const TGameState& s) {
  for (int i = 1; i <= kSlotCount; ++i) {
    const TWalker& w = s.Walkers[i];
    if (!IsDead(w) && w.Speed > 0 && !w.HitRect.Empty() && w.HitRect.Left > 20 &&
        w.HitRect.Right < kSceneWidth - 150) {
      return i;
    }
  }
  return std::nullopt;
}

TPoint Middle(const TRect& r) { return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}; }

// Pad events count only while the window has the focus.
void WaitForFocus(Driver& d) {
  const std::uint64_t focusUntil = SDL_GetTicks64() + kFocusWaitMs;
  while (SDL_GetKeyboardFocus() == nullptr) {
    if (SDL_GetTicks64() > focusUntil) throw Failed{"the window never got the focus"};
    d.Pass();
  }
  d.Frames(2);
}

// The pointer moved to (x, y) of the window places the crosshair there.
TPoint PointerTo(Driver& d, int x, int y) {
  SDL_WarpMouseInWindow(SDL_GetKeyboardFocus(), x, y);
  d.Frames(3);
  const TPoint byPointer = d.Cursor();
  Check(std::abs(byPointer.X - x) <= 1 && std::abs(byPointer.Y - y) <= 1,
        "the moved pointer places the crosshair: " + Point(byPointer));
  return byPointer;
}

// The crosshair's motion while `push` holds the stick full right for `holdMs` and `letGo`
// lets it go, checked against the speed. The hold as the game sees it lies between two spans
// of the test's clock: from after the pass that takes in the push to the let-go (surely held),
// and from before the push to after the pass that takes in the let-go (at most held). On a
// loaded machine a pass may come late, so the movement is checked against both ends, not
// against one measured time.
int HoldRight(Driver& d, const std::string& what, const std::function<void()>& push,
              const std::function<void()>& letGo, std::uint64_t holdMs) {
  const int startX = d.Cursor().X;
  push();
  const std::uint64_t pushedAt = SDL_GetTicks64();
  d.Pass();
  const std::uint64_t surelyFrom = SDL_GetTicks64();
  d.RunFor(holdMs);
  const std::uint64_t letGoAt = SDL_GetTicks64();
  letGo();
  d.Pass();
  const std::uint64_t takenAt = SDL_GetTicks64();
  d.NextFrame();
  const int moved = d.Cursor().X - startX;
  const double least = kFullSpeed * static_cast<double>(letGoAt - surelyFrom) / 1000.0;
  const double most = kFullSpeed * static_cast<double>(takenAt - pushedAt) / 1000.0;
  const double heldMs = (static_cast<double>(letGoAt - surelyFrom) + (takenAt - pushedAt)) / 2;
  std::printf("measured: %s, full right for %.0f ms (%llu to %llu) moved %d px: %.1f px/s "
              "(expected %.1f to %.1f px, %.1f px/s; the scene's %d px in %.2f s)\n",
              what.c_str(), heldMs, static_cast<unsigned long long>(letGoAt - surelyFrom),
              static_cast<unsigned long long>(takenAt - pushedAt), moved, moved * 1000.0 / heldMs,
              least, most, kFullSpeed, kSceneWidth,
              moved > 0 ? kSceneWidth / (moved * 1000.0 / heldMs) : 0.0);
  Check(moved >= least - kMotionTolerancePixels && moved <= most + kMotionTolerancePixels,
        what + ": full right for " + std::to_string(letGoAt - surelyFrom) + " to " +
            std::to_string(takenAt - pushedAt) + " ms moves " + std::to_string(moved) + " px, " +
            std::to_string(least) + " to " + std::to_string(most) + " expected");
  return moved;
}

// The stick's first push counts: pushed right from rest in the first frame after A, it moves
// the crosshair from then on (SDL takes the first value it reads of an axis for its rest).
void FirstPushFromRest(Driver& d, VirtualPad& pad) {
  PointerTo(d, 100, 100);
  pad.Button(SDL_CONTROLLER_BUTTON_A, true);
  d.Pass();
  pad.Button(SDL_CONTROLLER_BUTTON_A, false);
  d.NextFrame();
  HoldRight(
      d, "the first push, from rest, in the first frame after A",
      [&] { pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, kFull); },
      [&] { pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 0); }, kFirstPushMs);
}

// A pad first seen with its stick already held right moves the crosshair at once.
void HeldAsItAppears(Driver& d) {
  PointerTo(d, 100, 150);
  std::optional<VirtualPad> held;
  HoldRight(
      d, "a pad plugged in with its stick held",
      [&] {
        held.emplace(VirtualPad::Mapped("Kvondaci test pad 3"));
        held->Stick(kFull, 0);
      },
      [&] { held->Stick(0, 0); }, kFirstPushMs);
}

// The stick: to the top left corner, then held right for a measured time.
void StickSpeed(Driver& d, VirtualPad& pad) {
  pad.Stick(-kFull, -kFull);
  d.RunFor(2500);
  pad.Stick(0, 0);
  d.Pass();
  d.NextFrame();
  Check(d.Cursor() == TPoint{0, 0}, "the stick held up and left takes the crosshair to the " +
                                        std::string("scene's corner, no farther: ") +
                                        Point(d.Cursor()));
  pad.Stick(0, kFull);
  d.RunFor(200);
  pad.Stick(0, 0);
  d.Pass();
  d.NextFrame();
  const int startX = d.Cursor().X;
  const int moved = HoldRight(
      d, "the stick", [&] { pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, kFull); },
      [&] { pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 0); }, kMeasuredHoldMs);
  d.Frames(5);
  Check(d.Cursor().X == startX + moved, "the let-go stick leaves the crosshair where it is");
}

// The d-pad: a tap steps one pixel; held, it moves on at speed.
void DpadSteps(Driver& d, VirtualPad& pad) {
  const TPoint beforeTap = d.Cursor();
  pad.Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
  d.Pass();
  pad.Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
  d.Pass();
  d.Frames(2);
  Check(d.Cursor() == TPoint{beforeTap.X - 1, beforeTap.Y},
        "a d-pad tap moves the crosshair one pixel: " + Point(beforeTap) + " to " +
            Point(d.Cursor()));
  pad.Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
  d.RunFor(kDpadHoldMs + 500);
  pad.Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
  d.Pass();
  d.NextFrame();
  Check(d.Cursor().Y > beforeTap.Y + 100, "a d-pad held moves on at speed: " + Point(d.Cursor()));
}

// A shot at a walker: the crosshair is steered onto it and A pressed within its rectangle.
void ShootAWalker(Driver& d, VirtualPad& pad) {
  const int scoreBefore = d.State().Score;
  std::optional<int> victim;
  d.Steer(
      pad,
      [&]() -> std::optional<TPoint> {
        const TGameState& s = d.State();
        if (!victim || IsDead(s.Walkers[*victim]) || s.Walkers[*victim].Speed == 0 ||
            s.Walkers[*victim].HitRect.Right >= kSceneWidth - 20) {
          victim = Target(s);
        }
        if (!victim) return TPoint{kSceneWidth / 2, kSceneHeight / 2};
        const TRect& r = s.Walkers[*victim].HitRect;
        if (PtInRect({r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2}, d.Cursor()))
          return std::nullopt;
        return Middle(r);
      },
      "a walker");
  // The walker may have walked out from under it while the stick was let go.
  const TRect& rect = d.State().Walkers[*victim].HitRect;
  Check(PtInRect(rect, d.Cursor()), "the crosshair stands on walker " + std::to_string(*victim));
  const TPoint aim = d.Cursor();
  const int holeBefore = d.State().HoleIndex;
  pad.Button(SDL_CONTROLLER_BUTTON_A, true);
  d.Pass();
  pad.Button(SDL_CONTROLLER_BUTTON_A, false);
  d.Pass();
  const TGameState& s = d.State();
  Check(s.HoleIndex == holeBefore + 1 && s.Holes[static_cast<std::size_t>(holeBefore)] == aim,
        "A shoots once, where the crosshair stands " + Point(aim));
  Check(IsDead(s.Walkers[*victim]) && s.Score > scoreBefore,
        "the walker under it dies and the score rises to " + std::to_string(s.Score));
}

// The right trigger: a shot past half its travel, one per pull.
void TriggerShoots(Driver& d, VirtualPad& pad) {
  d.Frames(2);
  const int holesBeforeTrigger = d.State().HoleIndex;
  pad.Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, TriggerAt(0.45));
  d.RunFor(100);
  Check(d.State().HoleIndex == holesBeforeTrigger,
        "the trigger pulled not quite half way shoots not");
  pad.Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, kFull);
  d.RunFor(200);
  pad.Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, kVirtualTriggerRest);
  d.RunFor(100);
  pad.Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, kFull);
  d.RunFor(100);
  pad.Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, kVirtualTriggerRest);
  d.Pass();
  Check(d.State().HoleIndex == (holesBeforeTrigger + 2), "two pulls of the trigger are two shots");
}

// Start: a new game, its time full again (less the ticks that came meanwhile: a slow machine
// may run more than one in a pass).
void StartBeginsANewGame(Driver& d, VirtualPad& pad) {
  d.Frames(20);
  const int timeBefore = d.State().TimeLeft;
  Check(timeBefore < kNewGameTime - 15, "the game's time runs");
  pad.Button(SDL_CONTROLLER_BUTTON_START, true);
  d.Pass();
  pad.Button(SDL_CONTROLLER_BUTTON_START, false);
  d.Pass();
  Check(d.State().Score == 0 && d.State().TimeLeft >= kNewGameTime - 5,
        "Start begins a new game: score 0, time " + std::to_string(timeBefore) + " to " +
            std::to_string(d.State().TimeLeft));
}

// A second pad aims and shoots beside the first.
void SecondPadPlays(Driver& d) {
  VirtualPad second = VirtualPad::Mapped("Kvondaci test pad 2");
  d.Pass();
  const TPoint beforeSecond = d.Cursor();
  second.Stick(0, -kFull);
  d.RunFor(300);
  second.Stick(0, 0);
  d.Pass();
  d.NextFrame();
  Check(d.Cursor().Y < beforeSecond.Y - 50,
        "a second pad moves the crosshair " + Point(beforeSecond) + " to " + Point(d.Cursor()));
  const int holesBeforeSecond = d.State().HoleIndex;
  second.Button(SDL_CONTROLLER_BUTTON_A, true);
  d.Pass();
  second.Button(SDL_CONTROLLER_BUTTON_A, false);
  d.Pass();
  Check(d.State().HoleIndex == (holesBeforeSecond + 1), "the second pad's A shoots");
}

// Unplugged with the stick held, the pad moves the crosshair no more; plugged in again (as
// `again`) it works on.
void UnplugAndPlugAgain(Driver& d, VirtualPad& pad, std::optional<VirtualPad>& again) {
  pad.Stick(kFull, 0);
  d.RunFor(100);
  pad.Unplug();
  d.Pass();
  d.NextFrame();
  const TPoint unplugged = d.Cursor();
  d.Frames(5);
  Check(d.Cursor() == unplugged, "an unplugged pad's held stick moves the crosshair no more");
  again.emplace(VirtualPad::Mapped("Kvondaci test pad 1"));
  d.Pass();
  again->Stick(-kFull, 0);
  d.RunFor(300);
  again->Stick(0, 0);
  d.Pass();
  d.NextFrame();
  Check(d.Cursor().X < unplugged.X - 50, "plugged in again, it moves the crosshair " +
                                             Point(unplugged) + " to " + Point(d.Cursor()));
}

// A pad no mapping knows: its first two axes aim, its first button shoots; one without two
// axes and a button is left alone.
void UnmappedJoysticks(Driver& d, Application& app) {
  VirtualPad bare = VirtualPad::Bare(3, 2, "Kvondaci test joystick");
  Check(!bare.IsMapped(), "a bare virtual joystick has no mapping");
  d.Pass();
  const TPoint beforeBare = d.Cursor();
  bare.Stick(kFull, kFull);
  d.RunFor(300);
  bare.Stick(0, 0);
  d.Pass();
  d.NextFrame();
  const TPoint afterBare = d.Cursor();
  Check(afterBare.X > beforeBare.X + 30 && afterBare.Y > beforeBare.Y + 30,
        "an unmapped pad's first two axes move the crosshair " + Point(beforeBare) + " to " +
            Point(afterBare));
  const int holesBeforeBare = d.State().HoleIndex;
  bare.Button(1, true);
  d.Pass();
  bare.Button(1, false);
  d.Pass();
  Check(d.State().HoleIndex == holesBeforeBare, "its second button does nothing");
  bare.Button(0, true);
  d.Pass();
  bare.Button(0, false);
  d.Pass();
  Check(d.State().HoleIndex == (holesBeforeBare + 1), "its first button shoots");
  VirtualPad useless = VirtualPad::Bare(1, 0, "Kvondaci test wheel");
  d.Frames(2);
  Check(!app.Ended(), "a joystick with one axis and no button is ignored, the game goes on");
}

// The pointer moved takes the crosshair back; the pad goes on from there.
void PointerTakesOver(Driver& d, VirtualPad& pad) {
  const TPoint byPointer = PointerTo(d, 100, 100);
  pad.Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
  d.Pass();
  pad.Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
  d.Pass();
  d.NextFrame();
  Check(d.Cursor() == TPoint{byPointer.X + 1, byPointer.Y},
        "a pad goes on from the pointer's place: " + Point(d.Cursor()));
  Check(SDL_ShowCursor(SDL_QUERY) == SDL_DISABLE, "the system cursor stays hidden");
}

// Back: a press shorter than the hold ends nothing; held, it is Esc.
void BackHeldEnds(Driver& d, Application& app, VirtualPad& pad) {
  pad.Button(SDL_CONTROLLER_BUTTON_BACK, true);
  d.RunFor(kBackHoldMs - 300);
  pad.Button(SDL_CONTROLLER_BUTTON_BACK, false);
  d.RunFor(kBackHoldMs);
  Check(!app.Ended(),
        "Back pressed for " + std::to_string(kBackHoldMs - 300) + " ms and let go ends nothing");
  // Timed from before the press: the pass that takes it in may wait for a tick first.
  const std::uint64_t backFrom = SDL_GetTicks64();
  pad.Button(SDL_CONTROLLER_BUTTON_BACK, true);
  d.Pass();
  while (!app.Ended() && SDL_GetTicks64() - backFrom < 3 * kBackHoldMs)
    d.Pass();
  const std::uint64_t backMs = SDL_GetTicks64() - backFrom;
  Check(app.Ended() && backMs + 2 >= kBackHoldMs,
        "Back held ends the game after " + std::to_string(backMs) + " ms");
}

void Run(Application& app) {
  Driver d(app);
  WaitForFocus(d);
  VirtualPad pad = VirtualPad::Mapped("Kvondaci test pad 1");
  Check(pad.IsMapped(), "a virtual game controller has a mapping");
  d.Pass();
  FirstPushFromRest(d, pad);
  HeldAsItAppears(d);
  StickSpeed(d, pad);
  DpadSteps(d, pad);
  ShootAWalker(d, pad);
  TriggerShoots(d, pad);
  StartBeginsANewGame(d, pad);
  SecondPadPlays(d);
  std::optional<VirtualPad> again;
  UnplugAndPlugAgain(d, pad, again);
  UnmappedJoysticks(d, app);
  PointerTakesOver(d, *again);
  BackHeldEnds(d, app, *again);
}

}  // namespace
}  // namespace kvondaci

int main(int argc, char** argv) {
  kvondaci::Application app(
      kvondaci::ApplicationTitle(argc > 0 && argv[0] != nullptr ? argv[0] : ""));
  if (!app.StartUp()) return 2;
  int rc = EXIT_SUCCESS;
  try {
    kvondaci::Run(app);
  } catch (const kvondaci::Failed& f) {
    std::printf("FAIL: %s\n", f.What.c_str());
    rc = EXIT_FAILURE;
  } catch (const std::runtime_error& e) {
    std::printf("FAIL: %s\n", e.what());
    rc = EXIT_FAILURE;
  }
  app.ShutDown();
  return rc;
}
