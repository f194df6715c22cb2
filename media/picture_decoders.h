// The decoders of the built-in pictures: JPEG through libjpeg, 24-bit BMP by hand.
#pragma once

#include "media/surface.h"

#include <cstdint>
#include <span>
#include <vector>

namespace kvondaci {

// A decoded picture: 0x00RRGGBB pixels, rows from the top.
struct Image {
  int Width = 0;
  int Height = 0;
  std::vector<Pixel> Pixels;
  PixelView View() const { return {Pixels.data(), Width, Height, Width}; }
};

// Both throw std::runtime_error with a clear message for a malformed picture.

// At full size in 24-bit colour with the library's default settings.
Image DecodeJpeg(std::span<const std::uint8_t> bytes);
// Pixel for pixel.
Image DecodeBmp(std::span<const std::uint8_t> bytes);

}  // namespace kvondaci
