// The decoder of the program's icon: a Windows .ico with a palette image and its transparency
// mask.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace kvondaci {

struct IconImage {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint32_t> Argb;  // 0xAARRGGBB, rows from the top
};

// Takes the 32 × 32 image of the file (else its first image): 1, 4 or 8 bits per pixel with a
// palette, pixels under a set mask bit fully transparent, the others opaque. Throws
// std::runtime_error with a clear message for anything else or a malformed file.
IconImage DecodeIcon(std::span<const std::uint8_t> ico);

}  // namespace kvondaci
