// The program-wide game values, the walker and effect slots, the ring of shot marks and the
// random source that every spawn draws from.
#pragma once

#include "game/geometry.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kvondaci {

constexpr int kSlotCount = 7;
// Shots write slots 0 to 499 and the frame draws the same 500, so writer and drawer agree.
constexpr int kHoleCount = 500;

struct TWalker {
  std::int32_t X = 0;
  std::int32_t Y = 0;
  std::int32_t LastFrame = 0;
  std::int32_t Frame = 0;
  std::string ImageName;  // "kvondak01" alive, "kvsmrt" dead, empty at program start
  // Kept as the record defines them: FrameDelay is only ever set to 0 (at each spawn) and
  // DelayCount never counts, so Animation advances the pattern every frame; both are traced.
  std::int32_t FrameDelay = 0;
  std::int32_t DelayCount = 0;
  TRect HitRect;
  std::int32_t Speed = 0;
  bool Active = false;
};

// The image names a walker is drawn from, and the last pattern of each cycle.
constexpr std::string_view kWalkImage = "kvondak01";
constexpr std::string_view kDeathImage = "kvsmrt";
constexpr std::int32_t kWalkLastFrame = 11;
constexpr std::int32_t kDeathLastFrame = 7;

// There is no flag for it: a walker is dead exactly while it is drawn from the death picture,
// compared byte for byte (the lookup of the picture itself ignores case).
inline bool IsDead(const TWalker& w) { return w.ImageName == kDeathImage; }

struct TAddEffect {
  std::int32_t X = 0;
  std::int32_t Y = 0;
  std::int32_t Alpha = 0;
  std::int32_t HalfWidth = 0;
  std::int32_t HalfHeight = 0;
};

// Fixed slots indexed 1 to 7, as every loop over them runs.
template <typename T> class TSlots {
 public:
  T& operator[](int i) { return slots_.at(static_cast<std::size_t>(i - 1)); }
  const T& operator[](int i) const { return slots_.at(static_cast<std::size_t>(i - 1)); }

 private:
  std::array<T, kSlotCount> slots_{};
};

// Everything is zero, false or empty at program start.
struct TGameState {
  std::int32_t HoleIndex = 0;
  std::int32_t CursorX = 0;
  std::int32_t CursorY = 0;
  std::int32_t Score = 0;
  std::int32_t TimeLeft = 0;
  std::int32_t OverAlpha = 0;
  bool IsGameOver = false;
  bool OverRising = false;
  std::array<TPoint, kHoleCount> Holes{};
  TSlots<TWalker> Walkers;
  TSlots<TAddEffect> AddEffects;
  std::uint32_t RandomState = 0;
};

// A 32-bit linear congruential source; the result is (state × n) div 2^32, in [0, n).
inline std::int32_t NextRandom(TGameState& state, std::int32_t n) {
  constexpr std::uint32_t kMultiplier = 134775813;
  state.RandomState = state.RandomState * kMultiplier + 1;
  return static_cast<std::int32_t>(
      (std::uint64_t{state.RandomState} * static_cast<std::uint32_t>(n)) >> 32);
}

}  // namespace kvondaci
