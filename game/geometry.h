// The game's geometry and colours: the scene's size, frame interval and keys, points, rectangles
// with their tests, and $00BBGGRR colours, plain values that every layer shares.
#pragma once

#include <cstdint>

namespace kvondaci {

// The scene: the back surface, and the window's client area at scale 1.
constexpr int kSceneWidth = 613;
constexpr int kSceneHeight = 360;
// The draw timer's interval: a frame every 40 ms.
constexpr int kFrameIntervalMs = 40;
// The two characters the game answers, Enter and Esc.
constexpr char kKeyEnter = 13;
constexpr char kKeyEsc = 27;

// Colours are stored as $00BBGGRR, like the form stores them.
using TColor = std::uint32_t;
constexpr TColor kBlack = 0x000000;
constexpr TColor kWhite = 0xFFFFFF;

constexpr std::uint8_t RedOf(TColor c) { return c & 0xFF; }
constexpr std::uint8_t GreenOf(TColor c) { return (c >> 8) & 0xFF; }
constexpr std::uint8_t BlueOf(TColor c) { return (c >> 16) & 0xFF; }
constexpr TColor Rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return TColor{r} | (TColor{g} << 8) | (TColor{b} << 16);
}

struct TPoint {
  std::int32_t X = 0;
  std::int32_t Y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

// Right and Bottom lie outside the rectangle.
struct TRect {
  std::int32_t Left = 0;
  std::int32_t Top = 0;
  std::int32_t Right = 0;
  std::int32_t Bottom = 0;
  std::int32_t Width() const { return Right - Left; }
  std::int32_t Height() const { return Bottom - Top; }
  bool Empty() const { return Right <= Left || Bottom <= Top; }
  friend bool operator==(const TRect&, const TRect&) = default;
};

// a + b held within the 32-bit range: positions far outside the window stay far outside.
constexpr std::int32_t ClampedAdd(std::int32_t a, std::int32_t b) {
  const std::int64_t sum = std::int64_t{a} + b;
  return static_cast<std::int32_t>(sum < INT32_MIN   ? std::int64_t{INT32_MIN}
                                   : sum > INT32_MAX ? std::int64_t{INT32_MAX}
                                                     : sum);
}

// left <= x < right and top <= y < bottom; an empty rectangle holds nothing.
constexpr bool PtInRect(const TRect& r, TPoint p) {
  return r.Left <= p.X && p.X < r.Right && r.Top <= p.Y && p.Y < r.Bottom;
}

}  // namespace kvondaci
