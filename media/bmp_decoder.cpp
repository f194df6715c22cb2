// 24-bit BMP pictures, taken pixel for pixel.
#include "media/byte_reader.h"
#include "media/picture_decoders.h"

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

namespace kvondaci {

namespace {

constexpr std::size_t kBmpFileHeaderSize = 14;
constexpr std::uint32_t kBmpInfoHeaderSize = 40;
constexpr std::uint16_t kBmpBitsPerPixel = 24;
constexpr std::uint32_t kBmpUncompressed = 0;  // BI_RGB
constexpr std::size_t kBmpBytesPerPixel = 3;
constexpr std::size_t kBmpRowAlignment = 4;

[[noreturn]] void BadBmp(const std::string& why) { throw std::runtime_error("BMP: " + why); }

}  // namespace

// A whole BMP file: the 14-byte file header, a 40-byte (or larger) information header, and
// 24-bit rows, bottom row first, three bytes per pixel as blue, green, red, each row padded to
// a multiple of 4 bytes. A negative height stores the rows top row first.
Image DecodeBmp(std::span<const std::uint8_t> bytes) {
  const ByteReader r(bytes, "BMP: ");
  if (bytes.size() < kBmpFileHeaderSize + kBmpInfoHeaderSize) BadBmp("file too short");
  if (!r.IdIs(0, "BM")) BadBmp("no 'BM' signature");
  const std::uint32_t dataOffset = r.U32(10);
  const std::uint32_t infoSize = r.U32(kBmpFileHeaderSize);
  const auto width = static_cast<std::int32_t>(r.U32(kBmpFileHeaderSize + 4));
  const auto height = static_cast<std::int32_t>(r.U32(kBmpFileHeaderSize + 8));
  const std::uint16_t planes = r.U16(kBmpFileHeaderSize + 12);
  const std::uint16_t bits = r.U16(kBmpFileHeaderSize + 14);
  const std::uint32_t compression = r.U32(kBmpFileHeaderSize + 16);
  if (infoSize < kBmpInfoHeaderSize) BadBmp("unsupported information header");
  if (planes != 1 || bits != kBmpBitsPerPixel || compression != kBmpUncompressed) {
    BadBmp("not an uncompressed 24-bit picture");
  }
  if (width <= 0 || height == 0 || height == std::numeric_limits<std::int32_t>::min()) {
    BadBmp("bad size");
  }
  const bool bottomUp = height > 0;
  const std::uint64_t w = static_cast<std::uint64_t>(width);
  const std::uint64_t h = static_cast<std::uint64_t>(bottomUp ? height : -height);
  const std::uint64_t stride =
      (w * kBmpBytesPerPixel + kBmpRowAlignment - 1) / kBmpRowAlignment * kBmpRowAlignment;
  if (std::uint64_t{dataOffset} < kBmpFileHeaderSize + infoSize || dataOffset > bytes.size()) {
    BadBmp("bad pixel offset");
  }
  if (h > (bytes.size() - dataOffset) / stride) BadBmp("pixel data cut short");
  Image out;
  out.Width = width;
  out.Height = static_cast<int>(h);
  out.Pixels.resize(w * h);
  for (std::uint64_t y = 0; y < h; ++y) {
    const std::uint64_t stored = bottomUp ? h - 1 - y : y;
    const std::uint8_t* s = r.Bytes(dataOffset + stored * stride, w * kBmpBytesPerPixel).data();
    Pixel* p = out.Pixels.data() + y * w;
    for (std::uint64_t x = 0; x < w; ++x, s += kBmpBytesPerPixel) {
      p[x] = (Pixel{s[2]} << 16) | (Pixel{s[1]} << 8) | Pixel{s[0]};
    }
  }
  return out;
}

}  // namespace kvondaci
