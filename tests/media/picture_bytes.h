// Pictures made in code for the decoder, item and drawing-area tests: 24-bit BMP files of any
// pixels, baseline JPEG streams with the library's defaults, and catalogue entries over them.
#pragma once

#include "assets/catalogue.h"
#include "media/surface.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <string_view>
#include <vector>

namespace kvondaci::testing {

using Bytes = std::vector<std::uint8_t>;

inline Pixel Px(int r, int g, int b) {
  return (static_cast<Pixel>(r) << 16) | (static_cast<Pixel>(g) << 8) | static_cast<Pixel>(b);
}

inline void PutU16(Bytes& b, std::size_t at, std::uint32_t v) {
  b[at] = v & 0xFF;
  b[at + 1] = (v >> 8) & 0xFF;
}
inline void PutU32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i)
    b[at + i] = (v >> (8 * i)) & 0xFF;
}

// A whole 24-bit BMP file of pixel(x, y), bottom row first unless topDown.
template <typename PixelAt> Bytes MakeBmp(int w, int h, PixelAt pixel, bool topDown = false) {
  const std::size_t stride = (std::size_t(w) * 3 + 3) / 4 * 4;
  Bytes b(54 + stride * h, 0);
  b[0] = 'B';
  b[1] = 'M';
  PutU32(b, 2, static_cast<std::uint32_t>(b.size()));
  PutU32(b, 10, 54);
  PutU32(b, 14, 40);
  PutU32(b, 18, static_cast<std::uint32_t>(w));
  PutU32(b, 22, static_cast<std::uint32_t>(topDown ? -h : h));
  PutU16(b, 26, 1);
  PutU16(b, 28, 24);
  PutU32(b, 34, static_cast<std::uint32_t>(stride * h));
  for (int y = 0; y < h; ++y) {
    const int stored = topDown ? y : h - 1 - y;
    for (int x = 0; x < w; ++x) {
      const Pixel p = pixel(x, y);
      std::uint8_t* at = &b[54 + stored * stride + x * 3];
      at[0] = p & 0xFF;
      at[1] = (p >> 8) & 0xFF;
      at[2] = (p >> 16) & 0xFF;
    }
  }
  return b;
}

// A baseline JFIF stream with the library's default compression (4:2:0 chroma).
inline Bytes MakeJpeg(int w, int h, int quality) {
  jpeg_compress_struct info{};
  jpeg_error_mgr err{};
  info.err = jpeg_std_error(&err);
  jpeg_create_compress(&info);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &out, &size);
  info.image_width = static_cast<JDIMENSION>(w);
  info.image_height = static_cast<JDIMENSION>(h);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<JSAMPLE> row(std::size_t(w) * 3);
  while (info.next_scanline < info.image_height) {
    const int y = static_cast<int>(info.next_scanline);
    for (int x = 0; x < w; ++x) {
      // Smooth ramps with a sharp red square, so that the chroma upsampling matters.
      const bool square = x >= w / 4 && x < w / 2 && y >= h / 4 && y < h / 2;
      row[3 * x] = square ? 255 : static_cast<JSAMPLE>(x * 255 / w);
      row[3 * x + 1] = square ? 0 : static_cast<JSAMPLE>(y * 255 / h);
      row[3 * x + 2] = square ? 0 : 128;
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  Bytes bytes(out, out + size);
  jpeg_destroy_compress(&info);
  std::free(out);
  return bytes;
}
inline assets::ImageEntry Entry(std::string_view name, const Bytes& picture,
                                std::int32_t patternWidth, std::int32_t patternHeight,
                                bool transparent, TColor key,
                                assets::PictureKind kind = assets::PictureKind::Dib) {
  return {name, patternHeight, patternWidth, kind, picture, 0, 0, false, transparent, key};
}

inline constexpr TColor kFuchsia = 0xFF00FF;  // $00BBGGRR (255, 0, 255)

// Frames of 4 × 2 with the frame number in red, one spare column, fuchsia at each (0, 0).
inline Bytes FramesBmp() {
  return MakeBmp(13, 2, [](int x, int y) {
    if (x < 12 && x % 4 == 0 && y == 0) return Px(255, 0, 255);
    return Px(x / 4 + 1, x, y);
  });
}

}  // namespace kvondaci::testing
