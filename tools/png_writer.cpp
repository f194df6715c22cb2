// A minimal PNG encoder over zlib: one IHDR, one IDAT, one IEND.
#include "tools/png_writer.h"

#include <array>
#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <vector>
#include <zlib.h>

namespace kvondaci {

namespace {

// Builds a whole PNG in memory from a back surface and then writes it in one go. WritePng flattens
// the pixels into rows, compresses them and has PutChunk frame each part with its length and
// checksum; PutU32 gives the byte order PNG requires, so 0x01020304 goes out as 01 02 03 04. The
// file is opened only after compression has succeeded, so a failure there leaves an existing file
// untouched.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void PutChunk(std::vector<std::uint8_t>& out, const char type[4],
              const std::vector<std::uint8_t>& data) {
  PutU32(out, static_cast<std::uint32_t>(data.size()));
  // The checksum covers the type and the data but not the length, so its start is marked after the
  // length is written.
  const std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  const auto crc = crc32(0, out.data() + start, static_cast<uInt>(out.size() - start));
  PutU32(out, static_cast<std::uint32_t>(crc));
}

}  // namespace

void WritePng(const std::string& path, const BackSurface& surface) {
  const int w = surface.Width();
  const int h = surface.Height();
  std::vector<std::uint8_t> raw;
  // Each row takes a filter byte and three bytes per pixel: 2 by 2 pixels need 2 * (1 + 6) = 14.
  raw.reserve(static_cast<std::size_t>(h) * (1 + 3 * static_cast<std::size_t>(w)));
  for (int y = 0; y < h; ++y) {
    raw.push_back(0);  // no filter
    const Pixel* row = surface.Row(y);
    for (int x = 0; x < w; ++x) {
      // Red sits in bits 16 to 23, green and blue below it; the cast drops the higher bits.
      raw.push_back(static_cast<std::uint8_t>(row[x] >> 16));
      raw.push_back(static_cast<std::uint8_t>(row[x] >> 8));
      raw.push_back(static_cast<std::uint8_t>(row[x]));
    }
  }
  // This is the worst-case size; compress2 replaces it with the size really used, to which the
  // buffer is then cut.
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<std::uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 6) !=
      Z_OK) {
    throw std::runtime_error("cannot compress PNG data for " + path);
  }
  packed.resize(packedSize);

  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> ihdr;
  PutU32(ihdr, static_cast<std::uint32_t>(w));
  PutU32(ihdr, static_cast<std::uint32_t>(h));
  ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter, no interlace
  PutChunk(png, "IHDR", ihdr);
  PutChunk(png, "IDAT", packed);
  PutChunk(png, "IEND", {});

  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace kvondaci
