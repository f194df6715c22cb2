// The integer enlargement of the window-surface path: every source pixel becomes a
// scale × scale block, nearest neighbour, never smoothed.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kvondaci {

struct PixelRows {
  const std::uint8_t* Data = nullptr;
  int Width = 0;   // pixels
  int Height = 0;  // rows
  int Pitch = 0;   // bytes from one row to the next
};

// Copies `source` into the top-left of `target` (`targetPitch` bytes a row, room for
// Width × scale by Height × scale pixels), each pixel `bytesPerPixel` (2, 3 or 4) wide.
void CopyInBlocks(const PixelRows& source, int bytesPerPixel, int scale, std::uint8_t* target,
                  int targetPitch);

}  // namespace kvondaci
