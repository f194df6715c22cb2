// Decodes a Windows icon file: directory, entry, bitmap header, palette, colour bits, mask.
#include "media/icon_decoder.h"

#include "media/byte_reader.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <string>

namespace kvondaci {

namespace {

// Turns the bytes of an icon file into rows of 32-bit colour, top row first. ChooseImage walks the
// directory and returns the bytes of one image; DecodeIcon then checks its header, works out where
// palette, colour bits and mask start, and joins the three pixel by pixel. Offsets in the second
// step count from the start of the chosen image, not of the file. Malformed or unsupported input
// ends in Fail, which throws, so no half-filled picture is returned.
constexpr std::size_t kDirectorySize = 6;
constexpr std::size_t kEntrySize = 16;
constexpr std::size_t kBitmapHeaderSize = 40;
constexpr std::uint16_t kIconType = 1;
constexpr int kPreferredSize = 32;
constexpr int kMaxSize = 256;  // a stored width or height of 0 means 256
constexpr std::uint32_t kOpaque = 0xFF000000;
constexpr std::uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G'};

constexpr const char* kFailPrefix = "Icon cannot be read: ";

[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error(kFailPrefix + what); }

int StoredSize(std::uint8_t v) { return v == 0 ? kMaxSize : v; }

// The bytes of the image to use: the 32 × 32 entry, else the first.
std::span<const std::uint8_t> ChooseImage(std::span<const std::uint8_t> ico) {
  const ByteReader r(ico, kFailPrefix);
  if (r.U16(0) != 0 || r.U16(2) != kIconType) Fail("not an icon file");
  const int count = r.U16(4);
  if (count == 0) Fail("the file holds no image");
  // Starts at the first entry, which the count test has shown to be declared, and stays there when
  // no entry is 32 × 32.
  std::size_t chosen = kDirectorySize;
  for (int i = 0; i < count; ++i) {
    const std::size_t entry = kDirectorySize + static_cast<std::size_t>(i) * kEntrySize;
    if (StoredSize(r.U8(entry)) == kPreferredSize &&
        StoredSize(r.U8(entry + 1)) == kPreferredSize) {
      chosen = entry;
      break;
    }
  }
  const std::uint32_t size = r.U32(chosen + 8);
  const std::uint32_t offset = r.U32(chosen + 12);
  // Subtracting after the first test avoids the wrap that offset + size could suffer in 32 bits.
  if (offset > ico.size() || ico.size() - offset < size) Fail("an image lies outside the file");
  return ico.subspan(offset, size);
}

}  // namespace

IconImage DecodeIcon(std::span<const std::uint8_t> ico) {
  const std::span<const std::uint8_t> image = ChooseImage(ico);
  // Tested before the header is read, since the signature would otherwise be taken for a header
  // size and give a misleading message.
  if (image.size() >= sizeof kPngSignature &&
      std::equal(std::begin(kPngSignature), std::end(kPngSignature), image.begin())) {
    Fail("PNG images in icons are not supported");
  }
  const ByteReader r(image, kFailPrefix);
  const std::uint32_t headerSize = r.U32(0);
  const auto width = static_cast<std::int32_t>(r.U32(4));
  const auto doubleHeight = static_cast<std::int32_t>(r.U32(8));
  const int bits = r.U16(14);
  const std::uint32_t compression = r.U32(16);
  const std::uint32_t colorsUsed = r.U32(32);
  if (headerSize < kBitmapHeaderSize) Fail("unknown bitmap header");
  // The stored height counts the colour bits and the mask together.
  const std::int32_t height = doubleHeight / 2;
  // The last test rejects odd stored heights: 65 halves to 32, and twice 32 is 64, not 65.
  if (width <= 0 || width > kMaxSize || height <= 0 || height > kMaxSize ||
      doubleHeight != 2 * height) {
    Fail("bad image size " + std::to_string(width) + " x " + std::to_string(doubleHeight));
  }
  if (compression != 0) Fail("compressed images are not supported");
  if (bits != 1 && bits != 4 && bits != 8) {
    Fail(std::to_string(bits) + " bits per pixel are not supported");
  }
  // Zero stands for a full palette, so 4 bits per pixel give 16 colours.
  const std::uint32_t paletteSize = colorsUsed != 0 ? colorsUsed : 1u << bits;
  if (paletteSize > (1u << bits)) Fail("palette larger than the pixels can index");

  const std::size_t palette = headerSize;
  // Rows are padded to whole 32-bit units: 33 pixels of 1 bit give (33 + 31) / 32 * 4 = 8 bytes.
  const std::size_t colourStride = (static_cast<std::size_t>(width) * bits + 31) / 32 * 4;
  const std::size_t maskStride = (static_cast<std::size_t>(width) + 31) / 32 * 4;
  const std::size_t colourBits = palette + std::size_t{paletteSize} * 4;
  const std::size_t maskBits = colourBits + colourStride * static_cast<std::size_t>(height);
  if (maskBits + maskStride * static_cast<std::size_t>(height) > r.Size()) {
    Fail("the image data ends early");
  }

  IconImage out{width, height,
                std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height)};
  const int pixelsPerByte = 8 / bits;
  const unsigned indexMask = (1u << bits) - 1;
  for (int y = 0; y < height; ++y) {
    // Both bitmaps store the bottom row first.
    const std::size_t row = static_cast<std::size_t>(height - 1 - y);
    for (int x = 0; x < width; ++x) {
      const std::uint8_t packed = r.U8(colourBits + row * colourStride + x / pixelsPerByte);
      // The leftmost pixel sits in the highest bits: at 4 bits per pixel, x = 0 shifts by 4 and x
      // = 1 by 0.
      const int shift = 8 - bits * (x % pixelsPerByte + 1);
      const unsigned index = (packed >> shift) & indexMask;
      // A shortened palette leaves some indices without an entry; reading one would take bytes of
      // the colour data for a colour.
      if (index >= paletteSize) Fail("a pixel names a colour beyond the palette");
      const std::uint8_t maskByte = r.U8(maskBits + row * maskStride + x / 8);
      const bool transparent = (maskByte >> (7 - x % 8)) & 1;
      const std::size_t entry = palette + std::size_t{index} * 4;  // blue, green, red, unused
      const std::uint32_t rgb =
          std::uint32_t{r.U8(entry + 2)} << 16 | std::uint32_t{r.U8(entry + 1)} << 8 | r.U8(entry);
      // A masked pixel becomes 0 as a whole, so its palette colour is dropped along with its
      // opacity.
      out.Argb[static_cast<std::size_t>(y) * width + x] = transparent ? 0 : kOpaque | rgb;
    }
  }
  return out;
}

}  // namespace kvondaci
