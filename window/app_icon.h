// The program's icon: the built-in Windows .ico decoded (palette image with its transparency
// mask) and handed to the window.
#pragma once

#include <SDL.h>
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

// Sets the decoded icon on the window; SDL keeps its own copy.
void SetWindowIcon(SDL_Window* window, const IconImage& icon);

}  // namespace kvondaci
