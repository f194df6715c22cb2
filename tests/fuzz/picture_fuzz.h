// The picture target shared by the JPEG and BMP fuzzers: a picture is decoded as an image item
// with fuzzed pattern settings, cut into patterns, and every pattern drawn three ways.
#pragma once

#include "media/image_list.h"
#include "media/surface.h"
#include "tests/fuzz/fuzz_check.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

namespace kvondaci::fuzz {

// The last 8 bytes of an input are the item's settings and the place of the draws (as signed
// bytes unless said): pattern width, pattern height, skip width, skip height, flags (bit 0:
// transparent), x and y of the draws in steps of 8 pixels, strength of the blended draws
// (unsigned, doubled, less 20). The picture is everything before them.
constexpr std::size_t kSettingsBytes = 8;
// Enough patterns to reach every row of a strip; the rest are drawn the same way.
constexpr int kDrawnPatterns = 32;

inline int Signed(std::uint8_t b) { return static_cast<std::int8_t>(b); }

inline int FuzzPicture(assets::PictureKind kind, const std::uint8_t* data, std::size_t size) {
  if (size < kSettingsBytes) return 0;
  const std::uint8_t* s = data + size - kSettingsBytes;
  const std::span<const std::uint8_t> picture(data, size - kSettingsBytes);
  const assets::ImageEntry entry{"fuzz",          Signed(s[1]), Signed(s[0]), kind,
                                 picture,         Signed(s[3]), Signed(s[2]), false,
                                 (s[4] & 1) != 0, 0xFF00FF};
  ImageItem item(entry);
  try {
    item.Prepare();
  } catch (const std::runtime_error& e) {
    // A malformed picture is an error that names the item, and nothing is prepared.
    Require(std::string(e.what()).rfind("Image 'fuzz': ", 0) == 0, "error names the item");
    Require(!item.Prepared() && item.PatternCount() == 0, "nothing prepared after an error");
    return 0;
  }
  const Image& image = item.Picture();
  Require(image.Width > 0 && image.Height > 0, "a decoded picture has a size");
  Require(image.Pixels.size() == std::size_t(image.Width) * std::size_t(image.Height),
          "one pixel per place");
  for (const Pixel p : image.Pixels)
    Require(p <= 0xFFFFFF, "pixels are 0x00RRGGBB");

  const auto patterns = CutPatterns(image.Width, image.Height, entry.PatternWidth,
                                    entry.PatternHeight, entry.SkipWidth, entry.SkipHeight);
  Require(int(patterns.size()) == item.PatternCount(), "the item has the grid's patterns");
  const int patternW = entry.PatternWidth > 0 ? entry.PatternWidth : image.Width;
  const int patternH = entry.PatternHeight > 0 ? entry.PatternHeight : image.Height;
  for (const TRect& r : patterns) {
    Require(r.Left >= 0 && r.Top >= 0 && r.Right <= image.Width && r.Bottom <= image.Height,
            "every pattern lies inside the picture");
    Require(r.Width() == patternW && r.Height() == patternH, "every pattern has the set size");
  }
  Require(!item.Pattern(-1) && !item.Pattern(item.PatternCount()), "no pattern past the grid");

  static BackSurface surface(kSceneWidth, kSceneHeight, nullptr);
  const int x = Signed(s[5]) * 8;
  const int y = Signed(s[6]) * 8;
  const int alpha = int(s[7]) * 2 - 20;
  for (int k = -1; k <= std::min(item.PatternCount(), kDrawnPatterns); ++k) {
    item.Draw(surface, x, y, k);
    // Blended draws into a rectangle of the pattern's size and into a squeezed one.
    item.DrawAdd(surface, {x, y, x + patternW, y + patternH}, k, alpha);
    item.DrawAlpha(surface, {x, y, x + patternW / 2 + 1, y + patternH * 3 / 2}, k, alpha);
  }
  return 0;
}

}  // namespace kvondaci::fuzz
