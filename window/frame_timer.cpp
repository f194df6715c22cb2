// The frame timer's tick rule over an injected clock.
#include "window/frame_timer.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <utility>

namespace kvondaci {

FrameTimer::FrameTimer(Clock clock, std::uint32_t intervalMs)
    : clock_(std::move(clock)), intervalMs_(intervalMs) {
  if (intervalMs_ == 0) throw std::invalid_argument("frame interval must be at least 1 ms");
}

void FrameTimer::Start(std::uint64_t agoMs) {
  const std::uint64_t now = clock_();
  reference_ = now - std::min({agoMs, intervalMs_, now});
  running_ = true;
}

void FrameTimer::Stop() { running_ = false; }

std::optional<std::int32_t> FrameTimer::TakeTick() {
  if (!running_) return std::nullopt;
  const std::uint64_t now = clock_();
  const std::uint64_t elapsed = now - reference_;
  if (elapsed < intervalMs_) return std::nullopt;
  // The next tick counts from this reading, not from reference + interval: a late tick is one
  // tick, and the missed intervals are never made up.
  reference_ = now;
  constexpr std::uint64_t kMaxLag = std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(std::min(elapsed / intervalMs_, kMaxLag));
}

std::optional<std::uint64_t> FrameTimer::TimeToNextTick() const {
  if (!running_) return std::nullopt;
  const std::uint64_t elapsed = clock_() - reference_;
  return elapsed >= intervalMs_ ? 0 : intervalMs_ - elapsed;
}

}  // namespace kvondaci
