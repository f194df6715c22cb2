// The built-in pictures and sounds with their settings, in catalogue order, and the other
// embedded files (icon, glyphs). Everything here is constant bytes compiled into the program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace kvondaci::assets {

enum class PictureKind { Jpeg, Dib };

struct ImageEntry {
  std::string_view Name;  // as stored
  std::int32_t PatternHeight;
  std::int32_t PatternWidth;
  PictureKind Kind;
  // Jpeg: a whole JFIF stream. Dib: a whole 24-bit uncompressed BMP file.
  std::span<const std::uint8_t> Picture;
  std::int32_t SkipHeight;
  std::int32_t SkipWidth;
  bool SystemMemory;
  bool Transparent;
  std::uint32_t TransparentColor;  // $00BBGGRR
};

struct WaveEntry {
  std::string_view Name;
  bool Looped;
  std::int32_t MaxPlayingCount;        // a negative count is taken as 0: no limit
  std::span<const std::uint8_t> Wave;  // a whole RIFF WAVE file
};

std::span<const ImageEntry> Images();
// The sounds are embedded packed; the first call unpacks them (a few milliseconds, at set-up)
// into the files' own bytes, and throws std::runtime_error if the packed bytes are damaged.
std::span<const WaveEntry> Waves();

// 32 × 32, 16 colours with a transparency mask, as a Windows .ico file.
std::span<const std::uint8_t> Icon();
// The glyphs the canvas draws text with: the text font rasterised at build time by
// kvondaci-glyphs (the glyph file media/text.h reads).
std::span<const std::uint8_t> Font();

}  // namespace kvondaci::assets
