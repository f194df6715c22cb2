// The back surface: 613 × 360 pixels with 8 bits per channel, its canvas, and the three draws
// (plain with colour key, additive, alpha) with their exact per-channel arithmetic.
#pragma once

#include "game/media.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace kvondaci {

constexpr int kSurfaceWidth = 613;
constexpr int kSurfaceHeight = 360;

// Pixels are 0x00RRGGBB words, row by row from the top.
using Pixel = std::uint32_t;
constexpr Pixel PixelOf(TColor c) {
  return (Pixel{RedOf(c)} << 16) | (Pixel{GreenOf(c)} << 8) | Pixel{BlueOf(c)};
}

// A read-only block of pixels: a picture's pattern, or any other source of a draw.
struct PixelView {
  const Pixel* Data = nullptr;
  int Width = 0;
  int Height = 0;
  int Stride = 0;  // in pixels
  const Pixel* Row(int y) const { return Data + static_cast<std::ptrdiff_t>(y) * Stride; }
};

class TextRenderer;
class SurfaceCanvas;

class BackSurface final : public TSurface {
 public:
  // The text renderer draws the canvas's texts; without one, texts draw nothing.
  BackSurface(int width, int height, TextRenderer* text);
  ~BackSurface() override;

  void Fill(TColor color) override;
  TCanvas& Canvas() override;

  int Width() const { return width_; }
  int Height() const { return height_; }
  Pixel* Row(int y) { return pixels_.data() + static_cast<std::ptrdiff_t>(y) * width_; }
  const Pixel* Row(int y) const { return pixels_.data() + static_cast<std::ptrdiff_t>(y) * width_; }
  std::span<const Pixel> Pixels() const { return pixels_; }
  PixelView View() const { return {pixels_.data(), width_, height_, width_}; }

  // FNV-1a 64 over the bytes R, G, B of every pixel, left to right, rows top to bottom.
  std::uint64_t Hash() const;

 private:
  int width_;
  int height_;
  std::vector<Pixel> pixels_;
  TextRenderer* text_;
  std::unique_ptr<SurfaceCanvas> canvas_;
};

// The draws. Each draws nothing for an empty destination, and the additive and alpha draws
// nothing for alpha <= 0. Clipping keeps the offsets of the unclipped draw.
void DrawPlain(BackSurface& dest, int x, int y, PixelView src, std::optional<Pixel> key);
// d' = min(255, d + s*a/256) for 0 < a < 255, min(255, d + s) for a >= 255; scaled 16.16 nearest.
void DrawAdditive(BackSurface& dest, const TRect& destRect, PixelView src, std::optional<Pixel> key,
                  int alpha);
// red, green: (s*a + d*(255-a))/256; blue: d + (s-d)*a/256; a >= 255 copies s.
void DrawAlphaBlend(BackSurface& dest, const TRect& destRect, PixelView src,
                    std::optional<Pixel> key, int alpha);

}  // namespace kvondaci
