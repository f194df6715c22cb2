// The frame timer: a tick at the first moment at least one interval after the start of the
// previous tick, late intervals merged into one; it runs only while the window has the focus.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace kvondaci {

class FrameTimer {
 public:
  // Milliseconds of a monotonic clock; 64 bits, so the arithmetic never meets a wrap.
  using Clock = std::function<std::uint64_t()>;

  FrameTimer(Clock clock, std::uint32_t intervalMs);

  // Runs from this moment on, or from `agoMs` before it (at most one interval back): the first
  // tick comes one interval after that, whatever went before.
  void Start(std::uint64_t agoMs = 0);
  void Stop();
  bool Running() const { return running_; }

  // The tick that is due now, as its LagCount (elapsed div interval, at least 1); the next tick
  // is then counted from this moment. Nothing while stopped or before the interval has passed.
  std::optional<std::int32_t> TakeTick();
  // How long until the next tick is due: 0 when it is due now, nothing while stopped (the loop
  // then waits for an event without a timeout).
  std::optional<std::uint64_t> TimeToNextTick() const;

 private:
  Clock clock_;
  std::uint64_t intervalMs_;
  std::uint64_t reference_ = 0;
  bool running_ = false;
};

}  // namespace kvondaci
