// Text through SDL2_ttf from the embedded font: glyphs rasterised once per pixel size and cached.
#pragma once

#include "media/canvas.h"

#include <cstdint>
#include <memory>
#include <span>

namespace kvondaci {

// Throws std::runtime_error when the font cannot be opened.
std::unique_ptr<TextRenderer> MakeFontText(std::span<const std::uint8_t> ttf);

}  // namespace kvondaci
