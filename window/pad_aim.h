// The pads' rules, free of SDL's devices: how a stick's deflection and the time it is held move
// the crosshair, the d-pad's steps, the trigger's press, the held Back button, and the one
// crosshair that the pointer and the pads share.
#pragma once

#include "game/geometry.h"

#include <cstdint>
#include <optional>

namespace kvondaci {

// A stick's full travel in either direction, as SDL reports it.
constexpr int kStickFullTravel = 32767;
// Within this part of its travel a stick rests: worn sticks do not come back to 0.
constexpr double kStickDeadZone = 0.15;
// Full deflection crosses the scene's 613 pixels in this time.
constexpr double kSceneCrossingSeconds = 1.5;
// Just past the dead zone the crosshair creeps this fast, one pixel at a time.
constexpr double kCreepPixelsPerSecond = 5.0;
// Between creeping and full speed the speed grows with this power of the deflection beyond the
// dead zone: half a deflection moves at about a fifth of full speed.
constexpr double kSpeedCurveExponent = 2.5;
// A longer step (a stalled loop, the clock stopped without the focus) moves no farther.
constexpr std::uint64_t kLongestAimStepMs = 250;
// A d-pad press steps one pixel; held this long, it moves as the stick at full deflection.
constexpr std::uint64_t kDpadHoldMs = 250;
// The right trigger shoots past half its travel and is ready again below this part of it.
constexpr double kTriggerShotTravel = 0.5;
constexpr double kTriggerReadyTravel = 0.4;
// Back held this long is Esc: no single stray press ends the game.
constexpr std::uint64_t kBackHoldMs = 1000;

// The stick's two axes in SDL's units, right and down positive.
struct Deflection {
  int X = 0;
  int Y = 0;
};

// What has not yet made a whole pixel, kept for the next step; each part lies in (-1, 1).
struct SubPixel {
  double X = 0;
  double Y = 0;
};

struct AimStep {
  TPoint Pixels;
  SubPixel Rest;
};

// Scene pixels per second at `deflection`: 0 inside the dead zone, the full speed at full
// deflection and beyond (a stick's corners reach past it).
double AimSpeed(Deflection deflection);

// The crosshair's motion over `elapsedMs` at `deflection`, in whole pixels, with what remains
// added to `rest`; inside the dead zone nothing moves and the rest stays.
AimStep MoveCrosshair(Deflection deflection, std::uint64_t elapsedMs, SubPixel rest);

// The deflection that a d-pad held in direction (dx, dy) (each -1, 0 or 1) for `heldMs` adds:
// none before kDpadHoldMs, full travel from then on.
Deflection DpadDeflection(int dx, int dy, std::uint64_t heldMs);

// The right trigger: true once as it passes kTriggerShotTravel, and again only after it has come
// back below kTriggerReadyTravel.
class TriggerShot {
 public:
  bool Move(int value);

 private:
  bool pulled_ = false;
};

// A button that acts once it has been held for `holdMs` without a let-go.
class HoldButton {
 public:
  explicit HoldButton(std::uint64_t holdMs) : holdMs_(holdMs) {}
  void Press(std::uint64_t nowMs);
  void Release() { since_.reset(); }
  // True once per hold, when it has lasted long enough by `nowMs`.
  bool TakeDue(std::uint64_t nowMs);
  // How long until it is due; nothing when it is not held, or has acted.
  std::optional<std::uint64_t> TimeToDue(std::uint64_t nowMs) const;

 private:
  std::uint64_t holdMs_;
  std::optional<std::uint64_t> since_;
  bool acted_ = false;
};

// One crosshair for the pointer and the pads: whichever moved last places it. The pads move it
// from where it stands, within the scene.
class SharedCrosshair {
 public:
  // The crosshair for a frame that finds the pointer at `pointer` (scene pixels, possibly
  // outside the scene): the pointer's own place unless a pad has moved since the pointer did.
  TPoint Sample(TPoint pointer);
  // The pads' motion since the last sample: a pad that moves by a pixel or more takes over.
  void MovePads(TPoint pixels);
  SubPixel& Rest() { return rest_; }
  bool PadsLead() const { return padsLead_; }

 private:
  std::optional<TPoint> pointer_;
  TPoint pads_;
  SubPixel rest_;
  bool padsLead_ = false;
};

}  // namespace kvondaci
