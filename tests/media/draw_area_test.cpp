// The drawing area: its start with a black surface and prepared pictures, the can-draw test with
// the restoring of lost surfaces, and the flip through a presenter or none.
#include "media/draw_area.h"
#include "media/image_list.h"
#include "tests/media/picture_bytes.h"
#include "tests/stand_ins.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <stdexcept>

namespace kvondaci {
namespace {

using testing::Bytes;
using testing::Entry;
using testing::FramesBmp;
using testing::kFuchsia;
using testing::StandInPresenter;

class DrawAreaTest : public ::testing::Test {
 protected:
  Bytes bmp_ = FramesBmp();
  // Members are initialized in the order they are declared, so bytes, entries, list and area must
  // keep theirs: each is built from the one before.
  assets::ImageEntry entries_[2] = {Entry("Background", bmp_, 0, 0, false, 0),
                                    Entry("kvsmrt", bmp_, 4, 2, true, kFuchsia)};
  ImageList images_{entries_};
  DrawArea area_{images_, nullptr};
  StandInPresenter presenter_{/*hashPresents=*/true};

  // One unprepared picture is enough for false, so a false result does not show that all of them
  // were taken down.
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
  // White beforehand, so the black found below can only come from the start itself.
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
  EXPECT_EQ(presenter_.presents, 1);
  EXPECT_EQ(presenter_.vblankPresents, 1);
  EXPECT_EQ(presenter_.lastHash, area_.Back().Hash());
  area_.Repaint();
  // The total rises to 2 while the vertical-blank count stays at 1: the repaint did not wait for
  // the blank.
  EXPECT_EQ(presenter_.presents, 2);
  EXPECT_EQ(presenter_.vblankPresents, 1);
  presenter_.lost = true;
  area_.Flip();
  area_.Repaint();
  EXPECT_EQ(presenter_.presents, 2);
}

// Without a presenter the area is drawn on as usual and its flips show nothing anywhere, not even
// on the presenter it had before it was started again headless.
TEST_F(DrawAreaTest, HeadlessDrawsAndFlipsNothing) {
  area_.Initialize(&presenter_);
  area_.Finalize();
  area_.Initialize(nullptr);
  EXPECT_TRUE(area_.CanDraw());
  EXPECT_TRUE(AllPrepared());
  EXPECT_TRUE(BackIsBlack());
  images_.Find("kvsmrt").Draw(area_.Surface(), 0, 0, 0);
  EXPECT_FALSE(BackIsBlack()) << "the pattern is drawn on the back surface";
  const std::uint64_t drawn = area_.Back().Hash();
  area_.Flip();
  area_.Repaint();
  EXPECT_EQ(presenter_.presents, 0) << "a flip went to the presenter of the earlier start";
  EXPECT_EQ(area_.Back().Hash(), drawn) << "the flip changed the frame";
  EXPECT_TRUE(area_.CanDraw()) << "the next frame can be drawn";
}

TEST_F(DrawAreaTest, ALostSurfaceFailsItsTestsThenComesBackRestored) {
  area_.Initialize(&presenter_);
  area_.LoseSurface(2);
  // Unprepared by hand, so the later check passes only if the restore prepares the pictures again.
  images_.Unprepare();  // what the lost video memory took with it
  area_.Back().Fill(kWhite);
  EXPECT_FALSE(area_.CanDraw());
  EXPECT_FALSE(area_.CanDraw());
  // Both failures are used up by now, but the surface comes back only in the next can-draw test,
  // so this flip must still show nothing.
  area_.Flip();
  EXPECT_EQ(presenter_.presents, 0) << "no flip while lost";
  EXPECT_TRUE(area_.CanDraw());
  EXPECT_TRUE(BackIsBlack());
  EXPECT_TRUE(AllPrepared());
  EXPECT_EQ(presenter_.restores, 1);
  area_.Back().Fill(kWhite);
  EXPECT_TRUE(area_.CanDraw());
  EXPECT_FALSE(BackIsBlack()) << "a usable surface is left alone";
}

TEST_F(DrawAreaTest, TheWindowsLostSurfaceIsRestoredInTheTest) {
  area_.Initialize(&presenter_);
  presenter_.lost = true;
  presenter_.refusedRestores = StandInPresenter::kRefuseAlways;
  area_.Back().Fill(kWhite);
  EXPECT_FALSE(area_.CanDraw());
  EXPECT_FALSE(BackIsBlack()) << "nothing restored until the window's surface is back";
  presenter_.refusedRestores = 0;
  EXPECT_TRUE(area_.CanDraw());
  EXPECT_TRUE(BackIsBlack());
  // Attempts are counted, not successes: one refused, one that worked.
  EXPECT_EQ(presenter_.restores, 2);
}

TEST(DrawArea, AFailedStartLeavesNothingBehind) {
  const Bytes good = FramesBmp();
  const Bytes junk = {'B', 'M'};
  // The good picture comes first, so one prepared before the error must be taken down again.
  const assets::ImageEntry entries[] = {Entry("Good", good, 0, 0, false, 0),
                                        Entry("Broken", junk, 0, 0, false, 0)};
  ImageList images(entries);
  DrawArea area(images, nullptr);
  StandInPresenter presenter;
  EXPECT_THROW(area.Initialize(&presenter), std::runtime_error);
  EXPECT_FALSE(area.Initialized());
  EXPECT_FALSE(area.CanDraw());
  EXPECT_FALSE(images[0].Prepared());
  area.Flip();
  EXPECT_EQ(presenter.presents, 0);
}

}  // namespace
}  // namespace kvondaci
