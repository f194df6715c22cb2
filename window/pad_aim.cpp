// The pads' rules: the speed curve, the trigger's and Back's presses, the shared crosshair.
#include "window/pad_aim.h"

#include "game/geometry.h"

#include <algorithm>
#include <cmath>

namespace kvondaci {

namespace {

constexpr double kFullPixelsPerSecond = kSceneWidth / kSceneCrossingSeconds;
constexpr double kMsPerSecond = 1000.0;

TPoint InScene(TPoint p) {
  return {std::clamp(p.X, 0, kSceneWidth - 1), std::clamp(p.Y, 0, kSceneHeight - 1)};
}

}  // namespace

double AimSpeed(Deflection deflection) {
  const double travel =
      std::min(std::hypot(static_cast<double>(deflection.X), static_cast<double>(deflection.Y)) /
                   kStickFullTravel,
               1.0);
  if (travel <= kStickDeadZone) return 0;
  const double beyond = (travel - kStickDeadZone) / (1.0 - kStickDeadZone);
  return kCreepPixelsPerSecond +
         (kFullPixelsPerSecond - kCreepPixelsPerSecond) * std::pow(beyond, kSpeedCurveExponent);
}

AimStep MoveCrosshair(Deflection deflection, std::uint64_t elapsedMs, SubPixel rest) {
  const double speed = AimSpeed(deflection);
  if (speed == 0) return {{}, rest};
  const double length =
      std::hypot(static_cast<double>(deflection.X), static_cast<double>(deflection.Y));
  const double distance = speed * static_cast<double>(elapsedMs) / kMsPerSecond;
  const double x = rest.X + distance * deflection.X / length;
  const double y = rest.Y + distance * deflection.Y / length;
  // Toward zero, so that a slow motion left or up waits for its whole pixel as one right does.
  const double wholeX = std::trunc(x);
  const double wholeY = std::trunc(y);
  return {{static_cast<std::int32_t>(wholeX), static_cast<std::int32_t>(wholeY)},
          {x - wholeX, y - wholeY}};
}

Deflection DpadDeflection(int dx, int dy, std::uint64_t heldMs) {
  if (heldMs < kDpadHoldMs) return {};
  return {dx * kStickFullTravel, dy * kStickFullTravel};
}

bool TriggerShot::Move(int value) {
  const double travel = static_cast<double>(value) / kStickFullTravel;
  if (!pulled_ && travel > kTriggerShotTravel) {
    pulled_ = true;
    return true;
  }
  if (pulled_ && travel < kTriggerReadyTravel) pulled_ = false;
  return false;
}

void HoldButton::Press(std::uint64_t nowMs) {
  // A press reported again while held (a pad's state read anew) does not restart the hold.
  if (since_) return;
  since_ = nowMs;
  acted_ = false;
}

bool HoldButton::TakeDue(std::uint64_t nowMs) {
  if (!since_ || acted_ || nowMs - *since_ < holdMs_) return false;
  acted_ = true;
  return true;
}

std::optional<std::uint64_t> HoldButton::TimeToDue(std::uint64_t nowMs) const {
  if (!since_ || acted_) return std::nullopt;
  const std::uint64_t held = nowMs - *since_;
  return held >= holdMs_ ? 0 : holdMs_ - held;
}

TPoint SharedCrosshair::Sample(TPoint pointer) {
  if (!pointer_ || pointer != *pointer_) {
    // The pointer moved (or is seen for the first time): it leads, and the pads go on from it.
    pointer_ = pointer;
    pads_ = InScene(pointer);
    rest_ = {};
    padsLead_ = false;
  }
  return padsLead_ ? pads_ : pointer;
}

void SharedCrosshair::MovePads(TPoint pixels) {
  if (pixels == TPoint{}) return;
  pads_ = InScene({ClampedAdd(pads_.X, pixels.X), ClampedAdd(pads_.Y, pixels.Y)});
  padsLead_ = true;
}

}  // namespace kvondaci
