// The block copy of the scaled presenters: every scene pixel becomes one whole block, for every
// pixel size, and nothing past the blocks is written.
#include "window/desktop/pixel_blocks.h"

#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace kvondaci {
namespace {

// A 3 × 2 picture into a target with padding at the row ends: blocks land at the top-left and
// nothing outside them is written.
TEST(CopyInBlocks, EveryPixelBecomesOneBlock) {
  constexpr std::uint8_t kUntouched = 0xEE;
  for (const int bytesPerPixel : {2, 3, 4}) {
    for (const int scale : {1, 2, 3, 4, 5}) {
      constexpr int kWidth = 3, kHeight = 2;
      std::vector<std::uint8_t> source(static_cast<std::size_t>(kWidth * kHeight * bytesPerPixel));
      for (std::size_t i = 0; i < source.size(); ++i)
        source[i] = static_cast<std::uint8_t>(i + 1);
      // 4-byte aligned rows with room to spare, as SDL's surfaces have.
      const int pitch = (kWidth * scale * bytesPerPixel + 4 + 3) / 4 * 4;
      const int rows = kHeight * scale + 1;
      std::vector<std::uint32_t> storage(static_cast<std::size_t>(pitch * rows) / 4);
      auto* target = reinterpret_cast<std::uint8_t*>(storage.data());
      std::memset(target, kUntouched, static_cast<std::size_t>(pitch * rows));
      CopyInBlocks({source.data(), kWidth, kHeight, kWidth * bytesPerPixel}, bytesPerPixel, scale,
                   target, pitch);
      for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < pitch / bytesPerPixel; ++x) {
          const std::uint8_t* got = target + y * pitch + x * bytesPerPixel;
          const bool inBlocks = x < kWidth * scale && y < kHeight * scale;
          for (int b = 0; b < bytesPerPixel; ++b) {
            const std::uint8_t want =
                inBlocks ? source[static_cast<std::size_t>(
                               ((y / scale) * kWidth + x / scale) * bytesPerPixel + b)]
                         : kUntouched;
            ASSERT_EQ(got[b], want) << bytesPerPixel << " bytes, scale " << scale << " at " << x
                                    << "," << y << " byte " << b;
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace kvondaci
