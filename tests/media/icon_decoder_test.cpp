// The icon decoder, on icons built in code: palette colours, the mask, the choice of image, and
// a clear error for every malformed or unsupported file.
#include "media/icon_decoder.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace kvondaci {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Low byte first, the order in which every multi-byte field of the icon is written; bits above the
// low 16 are dropped, so 0x0102 becomes 02 01.
void Put16(Bytes& b, unsigned v) {
  b.push_back(v & 0xFF);
  b.push_back((v >> 8) & 0xFF);
}
void Put32(Bytes& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i)
    b.push_back((v >> (8 * i)) & 0xFF);
}

// Indices and Mask need Width × Height entries each, since they are read without a bounds check.
// Bits must divide 8 (1, 4 or 8), because a byte is filled with 8 / Bits whole pixels.
struct IconSpec {
  int Width = 2;
  int Height = 2;
  int Bits = 4;
  std::vector<std::uint32_t> Palette;  // 0xRRGGBB
  std::vector<int> Indices;            // rows from the top
  std::vector<int> Mask;               // 1 = transparent, rows from the top
  std::uint32_t Compression = 0;
};

// The bitmap of one icon image: header, palette, colour bits and mask, bottom row first.
Bytes IconImageBytes(const IconSpec& s) {
  Bytes b;
  Put32(b, 40);
  Put32(b, static_cast<std::uint32_t>(s.Width));
  // An icon's bitmap header counts the colour rows and the mask rows together, so a 2 × 2 icon
  // states a height of 4.
  Put32(b, static_cast<std::uint32_t>(2 * s.Height));
  Put16(b, 1);
  Put16(b, static_cast<unsigned>(s.Bits));
  Put32(b, s.Compression);
  for (int i = 0; i < 3; ++i)
    Put32(b, 0);  // image size, resolution
  // The real palette length goes into the header, so a spec with a shortened palette also declares
  // it short.
  Put32(b, static_cast<std::uint32_t>(s.Palette.size()));
  Put32(b, 0);
  for (const std::uint32_t c : s.Palette) {
    // Palette entries are stored blue, green, red and a zero byte: 0xFF0000 is written as 00 00 FF
    // 00.
    b.push_back(c & 0xFF);
    b.push_back((c >> 8) & 0xFF);
    b.push_back((c >> 16) & 0xFF);
    b.push_back(0);
  }
  // Both strides round a row up to whole 32-bit words. Two pixels at 4 bits take (8 + 31) / 32 * 4
  // = 4 bytes, and so does their mask row.
  const int colourStride = (s.Width * s.Bits + 31) / 32 * 4;
  const int maskStride = (s.Width + 31) / 32 * 4;
  for (int y = s.Height - 1; y >= 0; --y) {
    Bytes row(static_cast<std::size_t>(colourStride), 0);
    for (int x = 0; x < s.Width; ++x) {
      const int index = s.Indices[static_cast<std::size_t>(y * s.Width + x)];
      const int perByte = 8 / s.Bits;
      // The leftmost pixel sits in the highest bits of its byte. At 4 bits the shifts are 4 and 0,
      // so the indices 1, 2 become 0x12; at 1 bit the first pixel is shifted by 7.
      row[static_cast<std::size_t>(x / perByte)] |=
          static_cast<std::uint8_t>(index << (8 - s.Bits * (x % perByte + 1)));
    }
    b.insert(b.end(), row.begin(), row.end());
  }
  for (int y = s.Height - 1; y >= 0; --y) {
    Bytes row(static_cast<std::size_t>(maskStride), 0);
    for (int x = 0; x < s.Width; ++x) {
      if (s.Mask[static_cast<std::size_t>(y * s.Width + x)] != 0) {
        row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
      }
    }
    b.insert(b.end(), row.begin(), row.end());
  }
  return b;
}

// The directory entries must state where each image lies, so the images are built while the
// entries are written and appended afterwards in the same order.
Bytes IconFile(const std::vector<IconSpec>& images) {
  Bytes b;
  Put16(b, 0);
  Put16(b, 1);
  Put16(b, static_cast<unsigned>(images.size()));
  std::vector<Bytes> data;
  // Image data begins after the 6-byte header and one 16-byte entry per image: at 22 for one
  // image, at 38 for two.
  std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(images.size());
  for (const IconSpec& s : images) {
    data.push_back(IconImageBytes(s));
    b.push_back(static_cast<std::uint8_t>(s.Width));
    b.push_back(static_cast<std::uint8_t>(s.Height));
    b.push_back(16);
    b.push_back(0);
    Put16(b, 1);
    Put16(b, static_cast<unsigned>(s.Bits));
    Put32(b, static_cast<std::uint32_t>(data.back().size()));
    Put32(b, offset);
    offset += static_cast<std::uint32_t>(data.back().size());
  }
  for (const Bytes& d : data)
    b.insert(b.end(), d.begin(), d.end());
  return b;
}

// 2 × 2, 4 bits: red, green / blue, and a masked pixel whose colour must not show.
IconSpec SmallIcon() {
  IconSpec s;
  s.Palette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
  s.Indices = {1, 2, 3, 1};
  s.Mask = {0, 0, 0, 1};
  return s;
}

// Every pixel is opaque and has one palette index of SmallIcon, so the first pixel tells which
// image was decoded: 2 is green, 3 is blue.
IconSpec SolidIcon(int size, int index) {
  IconSpec s = SmallIcon();
  s.Width = s.Height = size;
  s.Indices.assign(static_cast<std::size_t>(size * size), index);
  s.Mask.assign(static_cast<std::size_t>(size * size), 0);
  return s;
}

TEST(DecodeIcon, ColoursComeFromThePaletteTopRowFirstAndTheMaskMakesPixelsTransparent) {
  const IconImage icon = DecodeIcon(IconFile({SmallIcon()}));
  ASSERT_EQ(icon.Width, 2);
  ASSERT_EQ(icon.Height, 2);
  // The masked pixel has index 1, red, yet must come out as 0 and not as 0x00FF0000.
  EXPECT_EQ(icon.Argb, (std::vector<std::uint32_t>{0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0}));
}

TEST(DecodeIcon, OneAndEightBitImagesUseTheSameRule) {
  for (const int bits : {1, 8}) {
    IconSpec s = SmallIcon();
    s.Bits = bits;
    // One bit can name only two colours. The mask is still SmallIcon's, so the last pixel is
    // transparent although its index is 1.
    s.Palette.resize(2);
    s.Indices = {1, 0, 0, 1};
    const IconImage icon = DecodeIcon(IconFile({s}));
    EXPECT_EQ(icon.Argb, (std::vector<std::uint32_t>{0xFFFF0000, 0xFF000000, 0xFF000000, 0}))
        << bits << " bits";
  }
}

TEST(DecodeIcon, TheThirtyTwoPixelImageIsChosenElseTheFirst) {
  // The 32-pixel image stands second, so a decoder that simply took the first would fail here.
  const IconImage chosen = DecodeIcon(IconFile({SolidIcon(16, 2), SolidIcon(32, 3)}));
  EXPECT_EQ(chosen.Width, 32);
  EXPECT_EQ(chosen.Argb.front(), 0xFF0000FFu);
  const IconImage first = DecodeIcon(IconFile({SolidIcon(16, 2), SolidIcon(8, 3)}));
  EXPECT_EQ(first.Width, 16);
  EXPECT_EQ(first.Argb.front(), 0xFF00FF00u);
}

TEST(DecodeIcon, MalformedOrUnsupportedFilesGiveAClearError) {
  const Bytes good = IconFile({SmallIcon()});
  // Where the only image's bitmap header starts in the good file.
  const std::size_t image = 6 + 16;
  struct Case {
    const char* what;
    Bytes bytes;
    const char* message;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", {}, "ends early"});
  Bytes cursor = good;
  // Byte 2 is the low byte of the type field, where 1 means icon and 2 cursor.
  cursor[2] = 2;
  cases.push_back({"a cursor file", cursor, "not an icon"});
  Bytes noImage = good;
  noImage[4] = 0;
  cases.push_back({"no image", noImage, "no image"});
  Bytes outside = good;
  // Byte 12 of the entry is the low byte of the image offset: 22 becomes 240, while the whole file
  // has 94 bytes.
  outside[6 + 12] = 0xF0;
  cases.push_back({"image offset past the end", outside, "outside the file"});
  Bytes png = good;
  png[image] = 0x89, png[image + 1] = 'P', png[image + 2] = 'N', png[image + 3] = 'G';
  cases.push_back({"PNG image", png, "PNG"});
  IconSpec rle = SmallIcon();
  rle.Compression = 2;
  cases.push_back({"compressed", IconFile({rle}), "compressed"});
  Bytes deep = good;
  // The bit depth lies 14 bytes into the bitmap header, after three 32-bit fields and one 16-bit
  // field.
  deep[image + 14] = 24;
  cases.push_back({"24 bits per pixel", deep, "24 bits"});
  // Both sizes shrink together, the image from 72 to 71 bytes. Otherwise the entry would reach
  // past the end of the file, and the case would no longer be about the mask alone.
  Bytes cut = good;
  cut.resize(cut.size() - 1);
  cut[6 + 8] -= 1;  // the entry's size follows the file
  cases.push_back({"mask cut short", cut, "ends early"});
  IconSpec shortPalette = SmallIcon();
  shortPalette.Palette.resize(2);  // pixel index 3 names no colour
  cases.push_back({"index beyond the palette", IconFile({shortPalette}), "beyond the palette"});

  for (const Case& c : cases) {
    try {
      DecodeIcon(c.bytes);
      ADD_FAILURE() << c.what << ": decoded";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
          << c.what << ": " << e.what();
    }
  }
}

}  // namespace
}  // namespace kvondaci
