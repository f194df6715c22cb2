// Each source row widened once into the target, then that row copied scale - 1 times below it.
#include "window/desktop/pixel_blocks.h"

#include <cstring>

namespace kvondaci {

namespace {

// Each pixel `scale` times over; the usual scales with the count known, so that the compiler
// writes every block in one go (scale 3, fullscreen on 1080 lines, was 2.3 times as slow a byte
// as scale 2 through the loop over k).
template <int Scale> void WidenRowBy(const std::uint32_t* from, int width, std::uint32_t* into) {
  for (int x = 0; x < width; ++x) {
    for (int k = 0; k < Scale; ++k)
      into[Scale * x + k] = from[x];
  }
}

void WidenRow(const std::uint32_t* from, int width, int scale, std::uint32_t* into) {
  switch (scale) {
  case 2:
    return WidenRowBy<2>(from, width, into);
  case 3:
    return WidenRowBy<3>(from, width, into);
  case 4:
    return WidenRowBy<4>(from, width, into);
  default:
    break;
  }
  for (int x = 0; x < width; ++x) {
    for (int k = 0; k < scale; ++k)
      *into++ = from[x];
  }
}

// For pixels of 2 or 3 bytes, copied byte by byte through memcpy, so neither row needs any
// alignment.
void WidenRowBytes(const std::uint8_t* from, int width, int bytesPerPixel, int scale,
                   std::uint8_t* into) {
  const auto size = static_cast<std::size_t>(bytesPerPixel);
  for (int x = 0; x < width; ++x, from += size) {
    for (int k = 0; k < scale; ++k, into += size)
      std::memcpy(into, from, size);
  }
}

}  // namespace

void CopyInBlocks(const PixelRows& source, int bytesPerPixel, int scale, std::uint8_t* target,
                  int targetPitch) {
  // Only the pixels' bytes, without the padding a pitch may add: 613 pixels of 4 bytes at scale 2
  // give 4904. Target bytes beyond them are left as they were.
  const auto rowBytes = static_cast<std::size_t>(source.Width) * bytesPerPixel * scale;
  for (int y = 0; y < source.Height; ++y) {
    const std::uint8_t* from = source.Data + static_cast<std::ptrdiff_t>(y) * source.Pitch;
    // Source row y starts at target row y × scale: at scale 3, row 2 fills target rows 6 to 8.
    // Widening before the product keeps the offset out of int arithmetic.
    std::uint8_t* first = target + static_cast<std::ptrdiff_t>(y) * scale * targetPitch;
    if (scale == 1) {
      std::memcpy(first, from, rowBytes);
      continue;
    }
    if (bytesPerPixel == 4) {
      // Both rows are 4-byte aligned: SDL's surfaces and the back surface hold 32-bit words.
      WidenRow(reinterpret_cast<const std::uint32_t*>(from), source.Width, scale,
               reinterpret_cast<std::uint32_t*>(first));
    } else {
      WidenRowBytes(from, source.Width, bytesPerPixel, scale, first);
    }
    // Starts at 1 because the row at `first` is already filled.
    for (int k = 1; k < scale; ++k) {
      std::memcpy(first + static_cast<std::ptrdiff_t>(k) * targetPitch, first, rowBytes);
    }
  }
}

}  // namespace kvondaci
