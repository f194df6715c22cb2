// Text from the embedded glyphs: the font rasterised at build time (assets/glyphs.cpp) into
// coverage masks with their advances, one set per pixel size; drawing only blends the masks.
#pragma once

#include "media/canvas.h"

#include <cstdint>
#include <memory>
#include <span>

namespace kvondaci {

// `glyphs` is the glyph file kvondaci-glyphs writes; it must outlive the renderer. A size the
// file does not hold draws with the nearest one it does (the larger of two as near). Throws
// std::runtime_error when the bytes are no well-formed glyph file.
std::unique_ptr<TextRenderer> MakeFontText(std::span<const std::uint8_t> glyphs);

}  // namespace kvondaci
