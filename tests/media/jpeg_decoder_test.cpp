// The JPEG decoder: the library's default decoding, a clear error for every malformed stream,
// and a header that claims a huge picture refused without its size being asked for.
#include "assets/catalogue.h"
#include "media/picture_decoders.h"
#include "tests/media/picture_bytes.h"
#include "tests/stand_ins.h"

#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>
#if !defined(_WIN32)
#include <sys/resource.h>
#endif

namespace kvondaci {
namespace {

using testing::Bytes;
using testing::MakeJpeg;
using testing::Px;

// The same stream decoded with the decoder's settings named outright.
Image DecodeWithNamedDefaults(const Bytes& bytes) {
  jpeg_decompress_struct info{};
  jpeg_error_mgr err{};
  info.err = jpeg_std_error(&err);
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, bytes.data(), bytes.size());
  jpeg_read_header(&info, TRUE);
  info.out_color_space = JCS_RGB;
  info.dct_method = JDCT_ISLOW;
  info.do_fancy_upsampling = TRUE;
  jpeg_start_decompress(&info);
  Image img;
  img.Width = static_cast<int>(info.output_width);
  img.Height = static_cast<int>(info.output_height);
  std::vector<JSAMPLE> row(info.output_width * 3);
  while (info.output_scanline < info.output_height) {
    JSAMPROW rows[1] = {row.data()};
    jpeg_read_scanlines(&info, rows, 1);
    for (JDIMENSION x = 0; x < info.output_width; ++x) {
      img.Pixels.push_back(Px(row[3 * x], row[3 * x + 1], row[3 * x + 2]));
    }
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return img;
}

TEST(DecodeJpeg, DecodesWithTheLibraryDefaults) {
  const Bytes jpeg = MakeJpeg(37, 21, 75);  // odd sizes: partial blocks and chroma pairs
  const Image img = DecodeJpeg(jpeg);
  const Image want = DecodeWithNamedDefaults(jpeg);
  ASSERT_EQ(img.Width, 37);
  ASSERT_EQ(img.Height, 21);
  EXPECT_EQ(img.Pixels, want.Pixels);
  // Roughly the picture that went in: the red square is red.
  const Pixel p = img.Pixels[std::size_t(7) * 37 + 13];
  EXPECT_GT(int((p >> 16) & 0xFF), 200);
  EXPECT_LT(int((p >> 8) & 0xFF), 60);
}

TEST(DecodeJpeg, MalformedStreamsGiveAClearError) {
  const Bytes good = MakeJpeg(64, 64, 90);
  struct Case {
    const char* What;
    Bytes Data;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", {}});
  cases.push_back({"no JPEG", {'G', 'I', 'F', '8', '9', 'a', 0, 0}});
  cases.push_back({"start marker only", {0xFF, 0xD8}});
  cases.push_back({"cut in the header", Bytes(good.begin(), good.begin() + 100)});
  cases.push_back({"cut in the data", Bytes(good.begin(), good.end() - 40)});
  // A restart marker in a stream that has no restart intervals.
  Bytes garbled = good;
  garbled[garbled.size() - 40] = 0xFF;
  garbled[garbled.size() - 39] = 0xD3;
  cases.push_back({"stray marker in the data", garbled});
  for (const Case& c : cases) {
    try {
      DecodeJpeg(c.Data);
      ADD_FAILURE() << c.What << ": no error";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()).rfind("JPEG: ", 0), 0u) << c.What << ": " << e.what();
    }
  }
}

#if !defined(_WIN32)
// Lowers the address space the process may take to what it has plus `headroom`, for one scope.
class AddressSpaceLimit {
 public:
  explicit AddressSpaceLimit(rlim_t headroom) {
    getrlimit(RLIMIT_AS, &old_);
    rlimit lowered = old_;
    lowered.rlim_cur = static_cast<rlim_t>(testing::ReadProcessMemory().Size) + headroom;
    setrlimit(RLIMIT_AS, &lowered);
  }
  ~AddressSpaceLimit() { setrlimit(RLIMIT_AS, &old_); }

 private:
  rlimit old_{};
};
#endif

// Found by fuzz_jpeg: a frame header that claims 65,280 × 47,354 pixels over a stream of a few
// kilobytes. The picture is refused with the decoder's error, and nothing of the 12 GB that the
// header claims is asked for.
TEST(MalformedPicture, AHugeHeaderOverAShortStreamIsRefusedWithoutItsSize) {
  const auto& logo = assets::Images()[6];
  ASSERT_EQ(logo.Name, "Logo");
  std::vector<std::uint8_t> jpeg(logo.Picture.begin(), logo.Picture.end());
  std::size_t sof = 0;
  while (sof + 9 < jpeg.size() && !(jpeg[sof] == 0xFF && jpeg[sof + 1] == 0xC0))
    ++sof;
  ASSERT_LT(sof + 9, jpeg.size()) << "no baseline frame header";
  // Height, then width, big-endian, after the marker, its length and the sample precision.
  jpeg[sof + 5] = 47354 >> 8;
  jpeg[sof + 6] = 47354 & 0xFF;
  jpeg[sof + 7] = 65280 >> 8;
  jpeg[sof + 8] = 65280 & 0xFF;
  // With 1 GiB of room an allocation of the claimed size fails at once; the sanitizer's shadow
  // memory needs far more address space than that, so it goes without the limit.
#if defined(_WIN32)
  // Windows has no address-space limit that a process can lower and raise again (a job's memory
  // limit stays for the rest of the process): the refusal is checked here, the size asked for by
  // the Linux build.
#else
  std::optional<AddressSpaceLimit> limit;
  if (!testing::kAddressSanitizer) limit.emplace(rlim_t{1} << 30);
#endif
  try {
    DecodeJpeg(jpeg);
    ADD_FAILURE() << "the picture was accepted";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()).rfind("JPEG: ", 0), 0u) << e.what();
  } catch (const std::bad_alloc&) {
    ADD_FAILURE() << "the decoder asked for the size the header claims";
  }
}

}  // namespace
}  // namespace kvondaci
