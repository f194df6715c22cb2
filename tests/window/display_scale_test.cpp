// The window's integer scale: the rule that picks it from the desktop, the mapping of window
// coordinates to the scene's, the press filter in scene coordinates, and the block copy.
#include "media/surface.h"
#include "window/display_scale.h"
#include "window/input.h"
#include "window/pixel_blocks.h"

#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <optional>
#include <string_view>
#include <vector>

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
    return DesktopScaleInputs{dpi, gdk, 1, width, height};
  };
  const auto wayland = [](int ratio, int width, int height) {
    return DesktopScaleInputs{std::nullopt, std::nullopt, ratio, width, height};
  };
  const ScaleCase cases[] = {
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
      {"Wayland ignores X11 values", DesktopScaleInputs{"288", "3", 2, 1920, 1080}, 2},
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
    EXPECT_EQ(c.Scale.ToScene(c.Window), c.Scene)
        << "scale " << c.Scale.Scale << " ratio " << c.Scale.PixelRatio << " at " << c.Window;
  }
  EXPECT_EQ((SceneScale{2, 1}.ToWindow(kSurfaceWidth)), 2 * kSurfaceWidth);
  EXPECT_EQ((SceneScale{2, 2}.ToWindow(kSurfaceWidth)), kSurfaceWidth);
}

SDL_MouseButtonEvent PressAt(int x, int y) {
  SDL_MouseButtonEvent event{};
  event.type = SDL_MOUSEBUTTONDOWN;
  event.button = SDL_BUTTON_LEFT;
  event.clicks = 1;
  event.x = x;
  event.y = y;
  return event;
}

// The filter that drops presses outside the scene sees scene coordinates.
TEST(PressOf, MapsWindowCoordinatesToTheScene) {
  struct Case {
    int Scale;
    int X, Y;
    std::optional<TPoint> Scene;
  };
  const Case cases[] = {
      {1, 612, 359, TPoint{612, 359}},
      {1, 613, 10, std::nullopt},
      {2, 612, 359, TPoint{306, 179}},  // outside 613 × 360 at scale 1, inside the scene at 2
      {2, 1225, 719, TPoint{612, 359}},
      {2, 1226, 10, std::nullopt},
      {2, 10, 720, std::nullopt},
      {2, -1, 10, std::nullopt},  // truncation would make this 0, inside
  };
  for (const Case& c : cases) {
    const std::optional<MousePress> press =
        PressOf(PressAt(c.X, c.Y), KMOD_NONE, SDL_BUTTON_LMASK, SceneScale{c.Scale, 1});
    ASSERT_EQ(press.has_value(), c.Scene.has_value()) << c.X << "," << c.Y << " at " << c.Scale;
    if (press) {
      EXPECT_EQ((TPoint{press->X, press->Y}), *c.Scene) << c.X << "," << c.Y;
    }
  }
}

// A 3 × 2 picture into a target with padding at the row ends: blocks land at the top-left and
// nothing outside them is written.
TEST(CopyInBlocks, EveryPixelBecomesOneBlock) {
  constexpr std::uint8_t kUntouched = 0xEE;
  for (const int bytesPerPixel : {2, 3, 4}) {
    for (const int scale : {1, 2, 3}) {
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
