// The BMP decoder: padded bottom-up and top-down rows pixel for pixel, and a clear error for
// every malformed file.
#include "media/picture_decoders.h"
#include "tests/media/picture_bytes.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace kvondaci {
namespace {

using testing::Bytes;
using testing::MakeBmp;
using testing::PutU16;
using testing::PutU32;
using testing::Px;

// Each channel follows a coordinate or their sum, so swapped axes, flipped rows and exchanged
// channels all change some pixel.
Pixel Numbered(int x, int y) { return Px(x & 0xFF, y & 0xFF, (x + y) & 0xFF); }

TEST(DecodeBmp, TakesPaddedBottomUpRowsPixelForPixel) {
  // 3 pixels a row: 9 bytes padded to 12, so a misread padding shifts every later row.
  for (const bool topDown : {false, true}) {
    // Both row orders must decode to the same image.
    const Bytes bmp = MakeBmp(3, 2, Numbered, topDown);
    const Image img = DecodeBmp(bmp);
    ASSERT_EQ(img.Width, 3);
    ASSERT_EQ(img.Height, 2);
    for (int y = 0; y < 2; ++y) {
      // The decoded rows are packed without padding and the top row comes first, hence y * 3 + x.
      for (int x = 0; x < 3; ++x)
        EXPECT_EQ(img.Pixels[y * 3 + x], Numbered(x, y)) << x << y;
    }
  }
}

TEST(DecodeBmp, MalformedFilesGiveAClearError) {
  const Bytes good = MakeBmp(3, 2, Numbered);
  struct Case {
    const char* What;
    Bytes Data;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", {}});
  // The two headers take 14 + 40 = 54 bytes, so this cut falls inside the second one.
  cases.push_back({"header only", Bytes(good.begin(), good.begin() + 40)});
  cases.push_back({"one byte short", Bytes(good.begin(), good.end() - 1)});
  // Damages one field in a fresh copy, so each case has a single fault.
  auto patched = [&](std::size_t at, std::uint32_t v, bool wide) {
    Bytes b = good;
    wide ? PutU32(b, at, v) : PutU16(b, at, v);
    return b;
  };
  cases.push_back({"signature", patched(0, 'X' | ('M' << 8), false)});
  cases.push_back({"32 bits", patched(28, 32, false)});
  cases.push_back({"compressed", patched(30, 1, true)});
  cases.push_back({"zero width", patched(18, 0, true)});
  cases.push_back({"zero height", patched(22, 0, true)});
  // At 3 bytes a pixel this row needs more than 2^32 bytes, so a 32-bit size would wrap to a
  // smaller one.
  cases.push_back({"huge size", patched(18, 0x7FFFFFFF, true)});
  // Adding the 24 bytes of pixels in 32 bits would wrap to 8 and look in range.
  cases.push_back({"pixel offset past the end", patched(10, 0xFFFFFFF0, true)});
  cases.push_back({"pixel offset in the header", patched(10, 20, true)});
  for (const Case& c : cases) {
    try {
      DecodeBmp(c.Data);
      ADD_FAILURE() << c.What << ": no error";
    } catch (const std::runtime_error& e) {
      // The message must begin with the prefix; an exception of another type escapes the catch and
      // fails the test.
      EXPECT_EQ(std::string(e.what()).rfind("BMP: ", 0), 0u) << c.What << ": " << e.what();
    }
  }
}

}  // namespace
}  // namespace kvondaci
