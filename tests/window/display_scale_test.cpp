// The window's integer scale: the rule that picks it from the desktop, the X resource it reads,
// and the mapping of window coordinates to the scene's.
#include "game/geometry.h"
#include "window/display_scale.h"

#include <gtest/gtest.h>
#include <optional>
#include <string_view>

namespace kvondaci {
namespace {

constexpr int kScreen4kWidth = 3840;
constexpr int kScreen4kHeight = 2160;

struct ScaleCase {
  const char* Name;
  DesktopScaleInputs Desktop;
  int Expected;
};

TEST(DesktopScale, FollowsTheDesktopAndFitsTheScreen) {
  const auto x11 = [](std::optional<std::string_view> dpi, std::optional<std::string_view> gdk,
                      int width = kScreen4kWidth, int height = kScreen4kHeight) {
    return DesktopScaleInputs{dpi, gdk, 1, width, height, std::nullopt};
  };
  const auto wayland = [](int ratio, int width, int height) {
    return DesktopScaleInputs{std::nullopt, std::nullopt, ratio, width, height, std::nullopt};
  };
  // A 2560 x 1400 work area (a 1440-line monitor less its task bar).
  const auto windows = [](int dpi, int width = 2560, int height = 1400) {
    return DesktopScaleInputs{std::nullopt, std::nullopt, 1, width, height, dpi};
  };
  const ScaleCase cases[] = {
      {"Windows 96 dpi", windows(96), 1},
      {"Windows 120 dpi (125 %) rounds down", windows(120), 1},
      {"Windows 144 dpi (150 %) rounds down", windows(144), 1},
      {"Windows 192 dpi (200 %)", windows(192), 2},
      {"Windows 240 dpi (250 %) rounds down", windows(240), 2},
      {"Windows 288 dpi (300 %)", windows(288), 3},
      {"Windows 288 dpi on a 1920 x 1040 work area", windows(288, 1920, 1040), 2},
      {"Windows 384 dpi capped by the width", windows(384, 2400, 2000), 3},
      {"Windows below 96 dpi is still 1", windows(72), 1},
      {"Windows nonsense dpi is 1", windows(0), 1},
      {"the window's dpi wins over X11 values",
       DesktopScaleInputs{"288", "3", 1, kScreen4kWidth, kScreen4kHeight, 192}, 2},
      {"a compositor's scale wins over the window's dpi",
       DesktopScaleInputs{std::nullopt, std::nullopt, 2, 1920, 1080, 288}, 2},
      {"nothing set", x11(std::nullopt, std::nullopt), 1},
      {"96 dpi", x11("96", std::nullopt), 1},
      {"192 dpi", x11("192", std::nullopt), 2},
      {"191 dpi rounds down", x11("191", std::nullopt), 1},
      {"fractional 288.5 dpi", x11("288.5", std::nullopt), 3},
      {"144 dpi is 1.5, rounds down", x11("144", std::nullopt), 1},
      {"below 96 dpi is still 1", x11("72", std::nullopt), 1},
      {"blanks around the value", x11(" 192\t", std::nullopt), 2},
      {"garbage dpi ignored", x11("lots", std::nullopt), 1},
      {"dpi with trailing text ignored", x11("192dpi", std::nullopt), 1},
      {"GDK_SCALE wins over Xft.dpi", x11("96", "2"), 2},
      {"GDK_SCALE 3 without Xft.dpi", x11(std::nullopt, "3"), 3},
      {"GDK_SCALE 1 wins over Xft.dpi 192", x11("192", "1"), 1},
      {"GDK_SCALE not an integer falls back to Xft.dpi", x11("192", "1.5"), 2},
      {"GDK_SCALE 0 falls back", x11("192", "0"), 2},
      {"GDK_SCALE negative falls back", x11(std::nullopt, "-2"), 1},
      {"empty GDK_SCALE falls back", x11("288", ""), 3},
      {"capped by the usable width", x11("480", std::nullopt, 1900, 2000), 3},
      {"capped by the usable height", x11("480", std::nullopt, 4000, 1079), 2},
      {"exactly fits", x11("192", std::nullopt, 1226, 720), 2},
      {"one pixel short", x11("192", std::nullopt, 1226, 719), 1},
      {"a screen smaller than the scene is still 1", x11("192", std::nullopt, 400, 300), 1},
      {"unknown bounds do not cap", x11("288", std::nullopt, 0, 0), 3},
      {"Wayland scale 2", wayland(2, 1920, 1080), 2},
      {"Wayland ignores X11 values", DesktopScaleInputs{"288", "3", 2, 1920, 1080, std::nullopt},
       2},
      {"Wayland scale 1 ignores nothing set", wayland(1, 1920, 1080), 1},
      {"Wayland bounds in window units", wayland(3, 700, 400), 3},
      {"Wayland logical screen too small", wayland(2, 500, 400), 1},
      {"nonsense ratio counts as 1", wayland(0, 1920, 1080), 1},
  };
  for (const ScaleCase& c : cases) {
    EXPECT_EQ(DesktopScale(c.Desktop), c.Expected) << c.Name;
  }
}

TEST(DesktopScale, ReadsExactlyTheNamedResource) {
  constexpr std::string_view kDatabase = "Xft.dpiX:\t300\n"
                                         "*background:\tgrey\n"
                                         "Xft.antialias:\t1\n"
                                         "Xft.dpi:\t192\n";
  EXPECT_EQ(ResourceValue(kDatabase, "Xft.dpi"), "192");
  EXPECT_EQ(ResourceValue(kDatabase, "Xft.antialias"), "1");
  EXPECT_EQ(ResourceValue(kDatabase, "Xft"), std::nullopt);
  EXPECT_EQ(ResourceValue("Xft.dpi: 144", "Xft.dpi"), "144");  // no final newline
  EXPECT_EQ(ResourceValue("", "Xft.dpi"), std::nullopt);
}

TEST(KeptWithin, MovesInAsLittleAsItMust) {
  struct Case {
    const char* Name;
    int Wanted, Length, First, Room, Expected;
  };
  const Case cases[] = {
      {"inside stays", 388, 1226, 0, 2560, 388},
      {"ends exactly at the edge", 1334, 1226, 0, 2560, 1334},
      {"past the far edge moves back", 1500, 1226, 0, 2560, 1334},
      {"before the near edge moves on", -50, 1226, 0, 2560, 0},
      {"a monitor left of the first", -2000, 1226, -2560, 2560, -2000},
      {"past a left monitor's edge", -1000, 1226, -2560, 2560, -1226},
      {"longer than the room starts at the edge", 700, 1839, 0, 1600, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeptWithin(c.Wanted, c.Length, c.First, c.Room), c.Expected) << c.Name;
  }
}

TEST(PlaceOnWorkArea, KeepsTheWholeFrameOnTheWorkArea) {
  // A frame as Windows draws one at 96 dpi, and none (a window system that has not told it).
  constexpr FrameBorders kFrame{31, 8, 8, 8};
  constexpr FrameBorders kNoFrame{};
  constexpr TRect kScreen4k{0, 0, 3840, 2160};
  // A 1400 × 1000 work area, and two monitors side by side: 1920 × 1040 of each, less the task
  // bar, the second right of the first.
  constexpr TRect kSmall{0, 0, 1400, 1000};
  constexpr TRect kRightMonitor{1920, 0, 3840, 1040};
  constexpr TRect kLeftMonitor{-1920, 0, 0, 1040};
  struct Case {
    const char* Name;
    int Scale;
    FrameBorders Frame;
    TPoint Wanted;
    TRect WorkArea;
    TPoint FrameCorner, Client;
  };
  const Case cases[] = {
      {"no frame, room enough: where wanted",
       2,
       kNoFrame,
       {388, 216},
       kScreen4k,
       {388, 216},
       {388, 216}},
      {"a frame, room enough: where wanted",
       2,
       kFrame,
       {388, 216},
       kScreen4k,
       {388, 216},
       {396, 247}},
      {"no frame, past the right edge", 2, kNoFrame, {388, 216}, kSmall, {174, 216}, {174, 216}},
      {"the frame's sides count at the right edge",
       2,
       kFrame,
       {388, 216},
       kSmall,
       {158, 216},
       {166, 247}},
      {"the caption and the bottom count at the bottom edge",
       2,
       kFrame,
       {100, 600},
       kSmall,
       {100, 241},
       {108, 272}},
      {"the frame exactly fits", 2, kFrame, {5, 5}, {0, 0, 1242, 759}, {0, 0}, {8, 31}},
      {"one pixel too narrow: at the left edge",
       2,
       kFrame,
       {5, 5},
       {0, 0, 1241, 759},
       {0, 0},
       {8, 31}},
      {"a screen smaller than the window: the work area's corner",
       3,
       kFrame,
       {582, 324},
       {0, 40, 1024, 768},
       {0, 40},
       {8, 71}},
      {"scale 1 on a screen smaller than the window",
       1,
       kFrame,
       {194, 108},
       {0, 0, 600, 380},
       {0, 0},
       {8, 31}},
      {"across two monitors: onto the right one",
       2,
       kFrame,
       {1800, 100},
       kRightMonitor,
       {1920, 100},
       {1928, 131}},
      {"past the right monitor's far edge",
       2,
       kFrame,
       {3000, 400},
       kRightMonitor,
       {2598, 281},
       {2606, 312}},
      {"across two monitors: onto the left one",
       2,
       kFrame,
       {-1000, 0},
       kLeftMonitor,
       {-1242, 0},
       {-1234, 31}},
  };
  for (const Case& c : cases) {
    const PlacedWindow placed = PlaceOnWorkArea(c.Scale, c.Frame, c.Wanted, c.WorkArea);
    EXPECT_EQ(placed.Width, kSceneWidth * c.Scale) << c.Name;
    EXPECT_EQ(placed.Height, kSceneHeight * c.Scale) << c.Name;
    EXPECT_EQ(placed.Frame, c.FrameCorner) << c.Name;
    EXPECT_EQ(placed.Client, c.Client) << c.Name;
  }
}

TEST(SceneScale, FloorsTowardsMinusInfinity) {
  struct Case {
    SceneScale Scale;
    int Window;
    int Scene;
  };
  const Case cases[] = {
      {{1, 1}, 0, 0},
      {{1, 1}, -1, -1},
      {{1, 1}, 612, 612},
      {{2, 1}, 0, 0},
      {{2, 1}, 1, 0},
      {{2, 1}, 3, 1},
      {{2, 1}, -1, -1},
      {{2, 1}, -2, -1},
      {{2, 1}, -3, -2},
      {{2, 1}, 1225, 612},
      {{2, 1}, 1226, 613},
      {{3, 1}, -1, -1},
      {{3, 1}, 8, 2},
      // Wayland: window coordinates already count scene pixels when the scale is the ratio.
      {{2, 2}, 100, 100},
      {{2, 2}, -1, -1},
      {{1, 2}, 100, 200},
  };
  for (const Case& c : cases) {
    // Both axes follow the same rule.
    EXPECT_EQ(c.Scale.ToScene(TPoint{c.Window, c.Window}), (TPoint{c.Scene, c.Scene}))
        << "scale " << c.Scale.Scale << " ratio " << c.Scale.PixelRatio << " at " << c.Window;
  }
  EXPECT_EQ((SceneScale{2, 1}.ToWindow(kSceneWidth)), 2 * kSceneWidth);
  EXPECT_EQ((SceneScale{2, 2}.ToWindow(kSceneWidth)), kSceneWidth);
}

// The largest whole scale that fits, and the scene centred on the rest: the corner is half the
// black on each axis, rounded down.
TEST(FullscreenScale, LargestWholeScaleCentred) {
  struct Case {
    int Width, Height;
    int Scale, Left, Top;
  };
  const Case cases[] = {
      {1920, 1080, 3, 40, 0},     // 1839 × 1080
      {2560, 1440, 4, 54, 0},     // 2452 × 1440
      {3840, 2160, 6, 81, 0},     // 3678 × 2160
      {1280, 720, 2, 27, 0},      // the width's 1226 of 1280, one pixel of black rounded away
      {1366, 768, 2, 70, 24},     // black on all four sides
      {3440, 1440, 4, 494, 0},    // a wide screen: the height decides
      {1080, 1920, 1, 233, 780},  // upright: the width decides
      {1839, 1080, 3, 0, 0},      // exactly three times the scene
      {1838, 1080, 2, 306, 180},  // one pixel short of it
      {600, 300, 1, 0, 0},        // smaller than the scene: at the corner, cut
  };
  for (const Case& c : cases) {
    const SceneScale scale = FullscreenScale(c.Width, c.Height, 1);
    EXPECT_EQ(scale.Scale, c.Scale) << c.Width << "x" << c.Height;
    EXPECT_EQ((TPoint{scale.Left, scale.Top}), (TPoint{c.Left, c.Top}))
        << c.Width << "x" << c.Height;
    EXPECT_TRUE(scale.HoldsPointerOnScene);
  }
}

// Points measured from the scene's corner: the first and last pixel of a block, the black just
// before the corner and just after the far edge; the crosshair held on the scene in fullscreen
// and free in the window.
TEST(SceneScale, PointsFromTheScenesCorner) {
  SceneScale full = FullscreenScale(1920, 1080, 1);
  SceneScale window{3, 1};
  struct Case {
    const SceneScale& Scale;
    TPoint Window;
    TPoint Scene;
    TPoint Pointer;
  };
  const Case cases[] = {
      {full, {40, 0}, {0, 0}, {0, 0}},
      {full, {42, 2}, {0, 0}, {0, 0}},
      {full, {43, 3}, {1, 1}, {1, 1}},
      {full, {39, 500}, {-1, 166}, {0, 166}},
      {full, {0, 1079}, {-14, 359}, {0, 359}},
      {full, {1878, 1079}, {612, 359}, {612, 359}},
      {full, {1879, 540}, {613, 180}, {612, 180}},
      {full, {1919, 540}, {626, 180}, {612, 180}},
      {window, {-1, 1100}, {-1, 366}, {-1, 366}},
      {window, {1838, 5}, {612, 1}, {612, 1}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.Scale.ToScene(c.Window), c.Scene) << c.Window.X << "," << c.Window.Y;
    EXPECT_EQ(c.Scale.PointerOf(c.Window), c.Pointer) << c.Window.X << "," << c.Window.Y;
  }
  // Wayland at a compositor scale of 2: window coordinates are half the physical pixels.
  full = FullscreenScale(3840, 2160, 2);
  EXPECT_EQ(full.ToScene(TPoint{41, 0}), (TPoint{0, 0}));
  EXPECT_EQ(full.ToScene(TPoint{1879, 1079}), (TPoint{612, 359}));
}

}  // namespace
}  // namespace kvondaci
