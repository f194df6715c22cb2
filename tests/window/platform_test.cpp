// The pointer the game reads: the client coordinates divided by the whole scale, rounded down.
#include "window/platform.h"

#include <gtest/gtest.h>

namespace kvondaci {
namespace {

TEST(SdlPlatform, CursorPosIsThePointerDividedByTheScaleRoundedDown) {
  struct Case {
    const char* Name;
    SceneScale Scale;
    TPoint Pointer;
    TPoint Scene;
  };
  // Negative coordinates tell rounding down from truncation: at scale 2, -3 is -1.5 scene pixels
  // and must give -2, where integer division in C++ would give -1. In the {2, 2} case the ratio
  // multiplies before the scale divides, so 100 stays 100.
  const Case cases[] = {
      {"scale 1: the pointer itself", {1, 1}, {612, 359}, {612, 359}},
      {"scale 1: left of and above the window", {1, 1}, {-1, -5}, {-1, -5}},
      {"scale 2: the first pixel of a block", {2, 1}, {2, 4}, {1, 2}},
      {"scale 2: the last pixel of a block", {2, 1}, {3, 5}, {1, 2}},
      {"scale 2: the last pixel of the last block", {2, 1}, {1225, 719}, {612, 359}},
      {"scale 2: just past the window", {2, 1}, {1226, 720}, {613, 360}},
      {"scale 2: the last pixel of the block left of and above", {2, 1}, {-1, -1}, {-1, -1}},
      {"scale 2: the first pixel of that block", {2, 1}, {-2, -2}, {-1, -1}},
      {"scale 2: the block before it", {2, 1}, {-3, -4}, {-2, -2}},
      {"scale 3: the last pixel of a block", {3, 1}, {8, 5}, {2, 1}},
      {"scale 3: outside, the last pixel of block -1", {3, 1}, {-1, -3}, {-1, -1}},
      {"scale 3: outside, the first pixel of block -2", {3, 1}, {-6, -4}, {-2, -2}},
      // Wayland: window coordinates are scene pixels when the compositor scales.
      {"compositor scale 2", {2, 2}, {100, -1}, {100, -1}},
  };
  for (const Case& c : cases) {
    // A new platform for each case, so no scale or pointer source carries over from the one
    // before.
    SdlPlatform platform;
    platform.SetScale(c.Scale);
    // The lambda holds c by reference, which is valid because the platform ends with this
    // iteration, before c does.
    platform.SetPointer([&c] { return c.Pointer; });
    EXPECT_EQ(platform.CursorPos(), c.Scene) << c.Name;
  }
}

TEST(SdlPlatform, CursorPosWithoutAWindowIsTheOrigin) {
  SdlPlatform platform;
  platform.SetScale({2, 1});
  // No pointer source has been set yet, so the origin comes from CursorPos itself.
  EXPECT_EQ(platform.CursorPos(), (TPoint{0, 0}));
  platform.SetPointer([] { return TPoint{7, 9}; });
  // At scale 2 the source just set would give {3, 4}; the origin expected below shows that a null
  // window stops it from being read.
  platform.SetWindow(nullptr);
  EXPECT_EQ(platform.CursorPos(), (TPoint{0, 0}));
}

}  // namespace
}  // namespace kvondaci
