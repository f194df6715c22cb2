// Pictures as items of the image list: the pattern grid, the item draws with and without the key,
// clear errors naming the item, and the case-insensitive lookup.
#include "media/image_list.h"
#include "tests/media/picture_bytes.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace kvondaci {
namespace {

using testing::Bytes;
using testing::Entry;
using testing::FramesBmp;
using testing::kFuchsia;
using testing::MakeJpeg;
using testing::Px;

// ---- Patterns ------------------------------------------------------------------------------

TEST(CutPatterns, GridRule) {
  // Want lists the rectangles in pattern order, left to right and then down, as left, top, right,
  // bottom with the last two exclusive.
  struct Case {
    const char* What;
    int PicW, PicH, PatW, PatH, SkipW, SkipH;
    std::vector<TRect> Want;
  };
  // The expected rectangles of a single row at the top of the picture: row(12, 46, 78, 46) runs
  // from {0, 0, 46, 78} to {506, 0, 552, 78}.
  auto row = [](int count, int w, int h, int step) {
    std::vector<TRect> r;
    for (int i = 0; i < count; ++i)
      r.push_back({i * step, 0, i * step + w, h});
    return r;
  };
  // Only whole patterns count. 369 / 46 gives 8 patterns over 368 columns and leaves one column;
  // 160 / 78 gives two rows and leaves 4 lines. With skips the step is 15 × 12, and the fourth
  // pattern still fits because it ends at 55 and needs no skip after it. A size of zero or less
  // means the picture's own, for each axis by itself. A skip of -10 on a width of 10 makes the
  // step 0, which would never advance, so no pattern is expected.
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

TEST(ImageItem, DrawsItsPatternsWithTheKeyAndNothingForABadIndex) {
  const Bytes bmp = FramesBmp();
  ImageItem item(Entry("frames", bmp, 4, 2, true, kFuchsia));
  item.Prepare();
  ASSERT_EQ(item.PatternCount(), 3);
  for (int i = 0; i < 3; ++i) {
    // The pattern is drawn at (1, 1), so Row(1)[2] is its pixel (1, 0), from picture column 4 * i
    // + 1, and Row(2)[4] is its last pixel, (3, 1). Row(1)[5] lies just right of the 4-wide
    // pattern and shows that nothing of the next one spills over.
    BackSurface s(6, 3, nullptr);
    item.Draw(s, 1, 1, i);
    EXPECT_EQ(s.Row(1)[1], 0u) << "key left out";
    EXPECT_EQ(s.Row(1)[2], Px(i + 1, 4 * i + 1, 0));
    EXPECT_EQ(s.Row(2)[4], Px(i + 1, 4 * i + 3, 1));
    EXPECT_EQ(s.Row(1)[5], 0u);
  }
  // One below the first index, one past the last and one far out; the surface must hash like an
  // untouched one of the same size.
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
  // The same corner pixel that the transparent item leaves out is drawn here as fuchsia.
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
  // The surface has been in use since before Prepare, so the one hash at the end covers the draws
  // before it as well as the draw after Unprepare.
  item.Unprepare();
  item.Draw(s, 0, 0, 0);
  EXPECT_EQ(s.Hash(), BackSurface(8, 4, nullptr).Hash());
}

TEST(ImageItem, AMalformedPictureNamesTheItemAndStaysUnprepared) {
  // Each begins with the right signature for its kind and then breaks off, so the decoder itself
  // has to fail.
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
      // rfind from position 0 is a test for the prefix; the decoder's own words after it are left
      // open.
      EXPECT_EQ(std::string(err.what()).rfind("Image 'Broken': ", 0), 0u) << err.what();
    }
    // A failed Prepare must not leave the item half ready, and drawing it afterwards must simply
    // return.
    EXPECT_FALSE(item.Prepared());
    BackSurface s(4, 4, nullptr);
    item.Draw(s, 0, 0, 0);
  }
}

TEST(ImageItem, JpegItemsDecodeOnPrepare) {
  const Bytes jpeg = MakeJpeg(20, 10, 90);
  ImageItem item(Entry("Logo", jpeg, 0, 0, false, 0, assets::PictureKind::Jpeg));
  item.Prepare();
  // The stored size 0 × 0 stands for the whole picture, hence one pattern.
  EXPECT_EQ(item.PatternCount(), 1);
  EXPECT_EQ(item.Picture().Width, 20);
  // JPEG is lossy, so the expected pixels come from decoding the same bytes directly.
  EXPECT_EQ(item.Picture().Pixels, DecodeJpeg(jpeg).Pixels);
}

TEST(ImageList, FindsNamesWithoutRegardToLetterCase) {
  const Bytes bmp = FramesBmp();
  const assets::ImageEntry entries[] = {Entry("Gameover", bmp, 0, 0, true, kBlack),
                                        Entry("CUR", bmp, 0, 0, true, kFuchsia),
                                        Entry("kvondak01", bmp, 4, 2, true, kFuchsia)};
  ImageList list(entries);
  for (const char* name : {"Gameover", "GameOver", "GAMEOVER", "gameover"}) {
    // Comparing addresses shows that the very item at that index is found, and that the list keeps
    // the order of the entries.
    EXPECT_EQ(&list.Find(name), &list[0]) << name;
  }
  EXPECT_EQ(&list.Find("cur"), &list[1]);
  EXPECT_EQ(&list.Item("KVONDAK01"), &list[2]);
  EXPECT_EQ(list.Find("kvondak01").PatternWidth(), 4);
  // Only letter case is forgiven: a trailing or inner space, an empty name or a missing digit
  // finds nothing, and the error repeats the name as it was asked for.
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

}  // namespace
}  // namespace kvondaci
