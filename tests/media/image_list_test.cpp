// Pictures and the drawing area: BMP and JPEG decoding with clear errors, the pattern grid,
// case-insensitive lookup, item draws, and the drawing area's start, can-draw test and flip.
#include "media/draw_area.h"
#include "media/image_list.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <string>
#include <vector>

namespace kvondaci {
namespace {

using Bytes = std::vector<std::uint8_t>;

Pixel Px(int r, int g, int b) {
  return (static_cast<Pixel>(r) << 16) | (static_cast<Pixel>(g) << 8) | static_cast<Pixel>(b);
}

void PutU16(Bytes& b, std::size_t at, std::uint32_t v) {
  b[at] = v & 0xFF;
  b[at + 1] = (v >> 8) & 0xFF;
}
void PutU32(Bytes& b, std::size_t at, std::uint32_t v) {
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

Pixel Numbered(int x, int y) { return Px(x & 0xFF, y & 0xFF, (x + y) & 0xFF); }

// A baseline JFIF stream with the library's default compression (4:2:0 chroma).
Bytes MakeJpeg(int w, int h, int quality) {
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

// ---- Decoding ------------------------------------------------------------------------------

TEST(DecodeBmp, TakesPaddedBottomUpRowsPixelForPixel) {
  // 3 pixels a row: 9 bytes padded to 12, so a misread padding shifts every later row.
  for (const bool topDown : {false, true}) {
    const Bytes bmp = MakeBmp(3, 2, Numbered, topDown);
    const Image img = DecodeBmp(bmp);
    ASSERT_EQ(img.Width, 3);
    ASSERT_EQ(img.Height, 2);
    for (int y = 0; y < 2; ++y) {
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
  cases.push_back({"header only", Bytes(good.begin(), good.begin() + 40)});
  cases.push_back({"one byte short", Bytes(good.begin(), good.end() - 1)});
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
  cases.push_back({"huge size", patched(18, 0x7FFFFFFF, true)});
  cases.push_back({"pixel offset past the end", patched(10, 0xFFFFFFF0, true)});
  cases.push_back({"pixel offset in the header", patched(10, 20, true)});
  for (const Case& c : cases) {
    try {
      DecodeBmp(c.Data);
      ADD_FAILURE() << c.What << ": no error";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()).rfind("BMP: ", 0), 0u) << c.What << ": " << e.what();
    }
  }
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

// ---- Patterns ------------------------------------------------------------------------------

TEST(CutPatterns, GridRule) {
  struct Case {
    const char* What;
    int PicW, PicH, PatW, PatH, SkipW, SkipH;
    std::vector<TRect> Want;
  };
  auto row = [](int count, int w, int h, int step) {
    std::vector<TRect> r;
    for (int i = 0; i < count; ++i)
      r.push_back({i * step, 0, i * step + w, h});
    return r;
  };
  const Case cases[] = {
      {"walk frames", 552, 78, 46, 78, 0, 0, row(12, 46, 78, 46)},
      {"death frames, last column left over", 369, 78, 46, 78, 0, 0, row(8, 46, 78, 46)},
      {"whole picture", 613, 360, 0, 0, 0, 0, {{0, 0, 613, 360}}},
      {"stored size equal to the picture", 100, 100, 100, 100, 0, 0, {{0, 0, 100, 100}}},
      {"negative size means the picture's", 52, 42, -1, -5, 0, 0, {{0, 0, 52, 42}}},
      {"skips between patterns",
       55,
       22,
       10,
       10,
       5,
       2,
       {{0, 0, 10, 10},
        {15, 0, 25, 10},
        {30, 0, 40, 10},
        {45, 0, 55, 10},
        {0, 12, 10, 22},
        {15, 12, 25, 22},
        {30, 12, 40, 22},
        {45, 12, 55, 22}}},
      {"rows only", 46, 160, 0, 78, 0, 0, {{0, 0, 46, 78}, {0, 78, 46, 156}}},
      {"pattern larger than the picture", 40, 40, 46, 40, 0, 0, {}},
      {"a gap that swallows the step", 40, 40, 10, 10, -10, 0, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CutPatterns(c.PicW, c.PicH, c.PatW, c.PatH, c.SkipW, c.SkipH), c.Want) << c.What;
  }
}

// ---- Items and the list --------------------------------------------------------------------

assets::ImageEntry Entry(std::string_view name, const Bytes& picture, std::int32_t patternWidth,
                         std::int32_t patternHeight, bool transparent, TColor key,
                         assets::PictureKind kind = assets::PictureKind::Dib) {
  return {name, patternHeight, patternWidth, kind, picture, 0, 0, false, transparent, key};
}

constexpr TColor kFuchsia = 0xFF00FF;  // $00BBGGRR (255, 0, 255)

// Frames of 4 × 2 with the frame number in red, one spare column, fuchsia at each (0, 0).
Bytes FramesBmp() {
  return MakeBmp(13, 2, [](int x, int y) {
    if (x < 12 && x % 4 == 0 && y == 0) return Px(255, 0, 255);
    return Px(x / 4 + 1, x, y);
  });
}

TEST(ImageItem, DrawsItsPatternsWithTheKeyAndNothingForABadIndex) {
  const Bytes bmp = FramesBmp();
  ImageItem item(Entry("frames", bmp, 4, 2, true, kFuchsia));
  item.Prepare();
  ASSERT_EQ(item.PatternCount(), 3);
  for (int i = 0; i < 3; ++i) {
    BackSurface s(6, 3, nullptr);
    item.Draw(s, 1, 1, i);
    EXPECT_EQ(s.Row(1)[1], 0u) << "key left out";
    EXPECT_EQ(s.Row(1)[2], Px(i + 1, 4 * i + 1, 0));
    EXPECT_EQ(s.Row(2)[4], Px(i + 1, 4 * i + 3, 1));
    EXPECT_EQ(s.Row(1)[5], 0u);
  }
  for (const int bad : {-1, 3, 100}) {
    BackSurface s(20, 3, nullptr);
    item.Draw(s, 0, 0, bad);
    item.DrawAdd(s, {0, 0, 20, 3}, bad, 255);
    item.DrawAlpha(s, {0, 0, 20, 3}, bad, 255);
    EXPECT_EQ(s.Hash(), BackSurface(20, 3, nullptr).Hash()) << bad;
  }
}

TEST(ImageItem, DrawsTheKeyColourWhenNotTransparent) {
  const Bytes bmp = FramesBmp();
  ImageItem item(Entry("frames", bmp, 4, 2, false, kFuchsia));
  item.Prepare();
  BackSurface s(4, 2, nullptr);
  item.Draw(s, 0, 0, 0);
  EXPECT_EQ(s.Row(0)[0], Px(255, 0, 255));
}

TEST(ImageItem, UnpreparedDrawsNothing) {
  const Bytes bmp = FramesBmp();
  ImageItem item(Entry("frames", bmp, 4, 2, false, kFuchsia));
  BackSurface s(8, 4, nullptr);
  item.Draw(s, 0, 0, 0);
  item.DrawAdd(s, {0, 0, 8, 4}, 0, 255);
  item.DrawAlpha(s, {0, 0, 8, 4}, 0, 255);
  EXPECT_EQ(item.PatternCount(), 0);
  item.Prepare();
  item.Unprepare();
  item.Draw(s, 0, 0, 0);
  EXPECT_EQ(s.Hash(), BackSurface(8, 4, nullptr).Hash());
}

TEST(ImageItem, AMalformedPictureNamesTheItemAndStaysUnprepared) {
  const Bytes junk = {'B', 'M', 1, 2, 3};
  const Bytes notJpeg = {0xFF, 0xD8, 0xFF};
  const assets::ImageEntry entries[] = {
      Entry("Broken", junk, 0, 0, false, 0),
      Entry("Broken", notJpeg, 0, 0, false, 0, assets::PictureKind::Jpeg),
  };
  for (const auto& e : entries) {
    ImageItem item(e);
    try {
      item.Prepare();
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& err) {
      EXPECT_EQ(std::string(err.what()).rfind("Image 'Broken': ", 0), 0u) << err.what();
    }
    EXPECT_FALSE(item.Prepared());
    BackSurface s(4, 4, nullptr);
    item.Draw(s, 0, 0, 0);
  }
}

TEST(ImageItem, JpegItemsDecodeOnPrepare) {
  const Bytes jpeg = MakeJpeg(20, 10, 90);
  ImageItem item(Entry("Logo", jpeg, 0, 0, false, 0, assets::PictureKind::Jpeg));
  item.Prepare();
  EXPECT_EQ(item.PatternCount(), 1);
  EXPECT_EQ(item.Picture().Width, 20);
  EXPECT_EQ(item.Picture().Pixels, DecodeJpeg(jpeg).Pixels);
}

TEST(ImageList, FindsNamesWithoutRegardToLetterCase) {
  const Bytes bmp = FramesBmp();
  const assets::ImageEntry entries[] = {Entry("Gameover", bmp, 0, 0, true, kBlack),
                                        Entry("CUR", bmp, 0, 0, true, kFuchsia),
                                        Entry("kvondak01", bmp, 4, 2, true, kFuchsia)};
  ImageList list(entries);
  for (const char* name : {"Gameover", "GameOver", "GAMEOVER", "gameover"}) {
    EXPECT_EQ(&list.Find(name), &list[0]) << name;
  }
  EXPECT_EQ(&list.Find("cur"), &list[1]);
  EXPECT_EQ(&list.Item("KVONDAK01"), &list[2]);
  EXPECT_EQ(list.Find("kvondak01").PatternWidth(), 4);
  for (const char* absent : {"Nope", "Gameover ", "Game over", "", "kvondak1"}) {
    try {
      list.Find(absent);
      ADD_FAILURE() << absent;
    } catch (const EPictureCollectionError& e) {
      EXPECT_EQ(std::string(e.what()), "Image '" + std::string(absent) + "' not found");
      EXPECT_STREQ(e.ClassName(), "EPictureCollectionError");
    }
  }
}

// ---- The drawing area ----------------------------------------------------------------------

struct FakePresenter final : Presenter {
  int Presents = 0;
  int VBlankPresents = 0;
  std::uint64_t LastHash = 0;
  bool IsLost = false;
  bool CanRestore = true;
  int Restores = 0;
  void Present(const BackSurface& s, bool waitVBlank) override {
    ++Presents;
    VBlankPresents += waitVBlank;
    LastHash = s.Hash();
  }
  bool Lost() override { return IsLost; }
  bool Restore() override {
    ++Restores;
    if (CanRestore) IsLost = false;
    return CanRestore;
  }
};

class DrawAreaTest : public ::testing::Test {
 protected:
  Bytes bmp_ = FramesBmp();
  assets::ImageEntry entries_[2] = {Entry("Background", bmp_, 0, 0, false, 0),
                                    Entry("kvsmrt", bmp_, 4, 2, true, kFuchsia)};
  ImageList images_{entries_};
  DrawArea area_{images_, nullptr};
  FakePresenter presenter_;

  bool AllPrepared() {
    for (int i = 0; i < images_.Count(); ++i) {
      if (!images_[i].Prepared()) return false;
    }
    return true;
  }
  bool BackIsBlack() {
    const auto pixels = area_.Back().Pixels();
    return std::all_of(pixels.begin(), pixels.end(), [](Pixel p) { return p == 0; });
  }
};

TEST_F(DrawAreaTest, StartsOnceWithABlackSurfaceAndPreparedPictures) {
  EXPECT_FALSE(area_.CanDraw());
  EXPECT_FALSE(AllPrepared());
  area_.Back().Fill(kWhite);
  area_.Initialize(&presenter_);
  EXPECT_TRUE(area_.Initialized());
  EXPECT_TRUE(AllPrepared());
  EXPECT_TRUE(BackIsBlack());
  EXPECT_TRUE(area_.CanDraw());
  area_.Back().Fill(kWhite);
  area_.Initialize(&presenter_);  // already running: nothing happens
  EXPECT_FALSE(BackIsBlack());
  area_.Finalize();
  EXPECT_FALSE(area_.CanDraw());
  EXPECT_FALSE(AllPrepared());
}

TEST_F(DrawAreaTest, FlipPresentsOnTheVerticalBlankAndRepaintWithout) {
  area_.Initialize(&presenter_);
  area_.Back().Fill(kWhite);
  area_.Flip();
  EXPECT_EQ(presenter_.Presents, 1);
  EXPECT_EQ(presenter_.VBlankPresents, 1);
  EXPECT_EQ(presenter_.LastHash, area_.Back().Hash());
  area_.Repaint();
  EXPECT_EQ(presenter_.Presents, 2);
  EXPECT_EQ(presenter_.VBlankPresents, 1);
  presenter_.IsLost = true;
  area_.Flip();
  area_.Repaint();
  EXPECT_EQ(presenter_.Presents, 2);
}

TEST_F(DrawAreaTest, HeadlessDrawsAndFlipsNothing) {
  area_.Initialize(nullptr);
  EXPECT_TRUE(area_.CanDraw());
  area_.Flip();
  area_.Repaint();
}

TEST_F(DrawAreaTest, ALostSurfaceFailsItsTestsThenComesBackRestored) {
  area_.Initialize(&presenter_);
  area_.LoseSurface(2);
  images_.Unprepare();  // what the lost video memory took with it
  area_.Back().Fill(kWhite);
  EXPECT_FALSE(area_.CanDraw());
  EXPECT_FALSE(area_.CanDraw());
  area_.Flip();
  EXPECT_EQ(presenter_.Presents, 0) << "no flip while lost";
  EXPECT_TRUE(area_.CanDraw());
  EXPECT_TRUE(BackIsBlack());
  EXPECT_TRUE(AllPrepared());
  EXPECT_EQ(presenter_.Restores, 1);
  area_.Back().Fill(kWhite);
  EXPECT_TRUE(area_.CanDraw());
  EXPECT_FALSE(BackIsBlack()) << "a usable surface is left alone";
}

TEST_F(DrawAreaTest, TheWindowsLostSurfaceIsRestoredInTheTest) {
  area_.Initialize(&presenter_);
  presenter_.IsLost = true;
  presenter_.CanRestore = false;
  area_.Back().Fill(kWhite);
  EXPECT_FALSE(area_.CanDraw());
  EXPECT_FALSE(BackIsBlack()) << "nothing restored until the window's surface is back";
  presenter_.CanRestore = true;
  EXPECT_TRUE(area_.CanDraw());
  EXPECT_TRUE(BackIsBlack());
  EXPECT_EQ(presenter_.Restores, 2);
}

TEST(DrawArea, AFailedStartLeavesNothingBehind) {
  const Bytes good = FramesBmp();
  const Bytes junk = {'B', 'M'};
  const assets::ImageEntry entries[] = {Entry("Good", good, 0, 0, false, 0),
                                        Entry("Broken", junk, 0, 0, false, 0)};
  ImageList images(entries);
  DrawArea area(images, nullptr);
  FakePresenter presenter;
  EXPECT_THROW(area.Initialize(&presenter), std::runtime_error);
  EXPECT_FALSE(area.Initialized());
  EXPECT_FALSE(area.CanDraw());
  EXPECT_FALSE(images[0].Prepared());
  area.Flip();
  EXPECT_EQ(presenter.Presents, 0);
}

}  // namespace
}  // namespace kvondaci
