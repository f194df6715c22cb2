// The back surface's canvas (brush rules, GDI-style ellipse, font size, binding) and the text
// renderer over the embedded font.
#include "assets/catalogue.h"
#include "media/canvas.h"
#include "media/surface.h"
#include "media/text.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace kvondaci {
namespace {

constexpr Pixel kWhitePixel = 0xFFFFFF;

void FillSurface(BackSurface& s, Pixel p) {
  for (int y = 0; y < s.Height(); ++y)
    std::fill(s.Row(y), s.Row(y) + s.Width(), p);
}

// '#' for every pixel that is not `ground`, '.' for the rest, one string a row.
std::vector<std::string> Mask(const BackSurface& s, int x0, int y0, int w, int h, Pixel ground) {
  std::vector<std::string> rows;
  for (int y = y0; y < y0 + h; ++y) {
    std::string row;
    for (int x = x0; x < x0 + w; ++x)
      row += s.Row(y)[x] == ground ? '.' : '#';
    rows.push_back(row);
  }
  return rows;
}

SurfaceCanvas& CanvasOf(BackSurface& s) { return static_cast<SurfaceCanvas&>(s.Canvas()); }

TEST(SurfaceCanvas, BrushColourWhileClearMakesItSolidAndClearStoresWhite) {
  BackSurface s(8, 8, nullptr);
  SurfaceCanvas& c = CanvasOf(s);
  c.SetBrushColor(Rgb(10, 20, 30));
  c.SetBrushStyle(TBrushStyle::Clear);
  EXPECT_EQ(c.BrushStyle(), TBrushStyle::Clear);
  EXPECT_EQ(c.BrushColor(), kWhite);
  c.SetBrushColor(kBlack);
  EXPECT_EQ(c.BrushStyle(), TBrushStyle::Solid);
  EXPECT_EQ(c.BrushColor(), kBlack);
  c.SetBrushStyle(TBrushStyle::Solid);
  EXPECT_EQ(c.BrushColor(), kBlack);  // only clear touches the colour
}

TEST(SurfaceCanvas, SettingsStayWithTheSurfaceAcrossRelease) {
  BackSurface s(8, 8, nullptr);
  SurfaceCanvas& c = CanvasOf(s);
  c.SetPenColor(Rgb(1, 2, 3));
  c.SetFontColor(kWhite);
  c.SetFontSize(12);
  EXPECT_FALSE(c.Bound());
  c.Ellipse(0, 0, 7, 7);
  EXPECT_TRUE(c.Bound());
  c.Release();
  EXPECT_FALSE(c.Bound());
  SurfaceCanvas& again = CanvasOf(s);
  EXPECT_EQ(&again, &c);
  EXPECT_EQ(again.PenColor(), Rgb(1, 2, 3));
  EXPECT_EQ(again.FontColor(), kWhite);
  EXPECT_EQ(again.FontPixelHeight(), 16);
  again.TextOut(0, 0, "x");
  EXPECT_TRUE(again.Bound());
}

TEST(SurfaceCanvas, FontPointsToPixelsAt96PerInch) {
  BackSurface s(1, 1, nullptr);
  SurfaceCanvas& c = CanvasOf(s);
  EXPECT_EQ(c.FontPixelHeight(), 11);  // the default 8 points: 10.67
  for (const auto& [points, pixels] : {std::pair{12, 16}, {9, 12}, {10, 13}, {14, 19}, {24, 32}}) {
    c.SetFontSize(points);
    EXPECT_EQ(c.FontPixelHeight(), pixels) << points;
  }
}

TEST(SurfaceCanvas, ShotMarkBoxGivesASevenPixelDisc) {
  BackSurface s(30, 30, nullptr);
  FillSurface(s, kWhitePixel);
  SurfaceCanvas& c = CanvasOf(s);
  c.SetPenColor(kBlack);
  c.SetBrushColor(kBlack);
  c.Ellipse(10, 12, 17, 19);
  // One row and column of margin all round: the right and bottom of the box stay outside.
  EXPECT_EQ(Mask(s, 9, 11, 9, 9, kWhitePixel), (std::vector<std::string>{
                                                   ".........",
                                                   "...###...",
                                                   "..#####..",
                                                   ".#######.",
                                                   ".#######.",
                                                   ".#######.",
                                                   "..#####..",
                                                   "...###...",
                                                   ".........",
                                               }));
}

TEST(SurfaceCanvas, EllipseOutlineWithThePenFillWithTheBrush) {
  BackSurface s(20, 20, nullptr);
  SurfaceCanvas& c = CanvasOf(s);
  const Pixel pen = PixelOf(Rgb(255, 0, 0));
  const Pixel brush = PixelOf(Rgb(0, 0, 255));
  c.SetPenColor(Rgb(255, 0, 0));
  c.SetBrushColor(Rgb(0, 0, 255));
  c.Ellipse(2, 2, 9, 9);
  EXPECT_EQ(s.Row(5)[5], brush);  // centre
  EXPECT_EQ(s.Row(2)[5], pen);    // top
  EXPECT_EQ(s.Row(8)[5], pen);    // bottom
  EXPECT_EQ(s.Row(5)[2], pen);
  EXPECT_EQ(s.Row(5)[8], pen);
  EXPECT_EQ(s.Row(2)[2], 0u);  // corner of the box
  EXPECT_EQ(s.Row(5)[9], 0u);  // right edge of the box
  // A clear brush leaves the inside alone.
  FillSurface(s, 0);
  c.SetBrushStyle(TBrushStyle::Clear);
  c.Ellipse(2, 2, 9, 9);
  EXPECT_EQ(s.Row(5)[5], 0u);
  EXPECT_EQ(s.Row(2)[5], pen);
}

TEST(SurfaceCanvas, EllipseIsSymmetricForEveryBoxSize) {
  for (int w = 1; w <= 12; ++w) {
    for (int h = 1; h <= 12; ++h) {
      BackSurface s(w, h, nullptr);
      SurfaceCanvas& c = CanvasOf(s);
      c.SetPenColor(kWhite);
      c.SetBrushColor(kWhite);
      c.Ellipse(0, 0, w, h);
      const std::vector<std::string> m = Mask(s, 0, 0, w, h, 0);
      for (int y = 0; y < h; ++y) {
        std::string mirrored(m[y].rbegin(), m[y].rend());
        EXPECT_EQ(m[y], mirrored) << w << "x" << h << " row " << y;
        EXPECT_EQ(m[y], m[h - 1 - y]) << w << "x" << h << " row " << y;
        EXPECT_NE(m[y].find('#'), std::string::npos) << "every row of the box is touched";
      }
    }
  }
}

TEST(SurfaceCanvas, EllipseClipsAtTheEdges) {
  for (const auto& [x, y] : {std::pair{-3, -3}, {609, -2}, {-4, 356}, {608, 355}, {-100, 50}}) {
    BackSurface clipped(kSurfaceWidth, kSurfaceHeight, nullptr);
    BackSurface whole(kSurfaceWidth + 40, kSurfaceHeight + 40, nullptr);
    for (BackSurface* s : {&clipped, &whole}) {
      CanvasOf(*s).SetPenColor(kWhite);
      CanvasOf(*s).SetBrushColor(kWhite);
    }
    CanvasOf(clipped).Ellipse(x, y, x + 7, y + 7);
    CanvasOf(whole).Ellipse(x + 20, y + 20, x + 27, y + 27);
    int wrong = 0;
    for (int sy = 0; sy < kSurfaceHeight; ++sy) {
      for (int sx = 0; sx < kSurfaceWidth; ++sx) {
        wrong += clipped.Row(sy)[sx] != whole.Row(sy + 20)[sx + 20];
      }
    }
    EXPECT_EQ(wrong, 0) << x << ", " << y;
  }
}

// Boxes partly or wholly off a small surface, in both drawing modes: what lies on the surface is
// the matching part of the same figure drawn whole on a larger one, and a box wholly off it
// (also at the ends of the int range) leaves every pixel alone. The hardened build checks that
// no clipping step breaks a precondition of the standard library on the way.
TEST(SurfaceCanvas, BoxesOffTheSurfaceDrawOnlyTheirVisiblePart) {
  constexpr int kW = 16, kH = 10, kMargin = 12;
  constexpr Pixel kGround = 0x123456;
  constexpr int kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
  struct Box {
    int X1, Y1, X2, Y2;
  };
  const std::vector<Box> partly = {{-3, 2, 4, 9},  {12, 2, 19, 9},   {5, -4, 12, 3},
                                   {5, 6, 12, 13}, {-5, -5, 2, 2},   {14, 8, 21, 15},
                                   {-6, 2, 1, 9},  {-8, -2, 24, 12}, {-4, 3, 11, 7},
                                   {8, 4, 1, 11}};  // the last one swapped
  const std::vector<Box> wholly = {{-7, 2, 0, 9},
                                   {-100, 2, -93, 9},
                                   {16, 2, 23, 9},
                                   {5, -7, 12, 0},
                                   {5, 10, 12, 17},
                                   {-9, -9, -2, -2},
                                   {20, 14, 27, 21},
                                   {kMin, 2, kMin + 7, 9},
                                   {kMax - 7, 2, kMax, 9},
                                   {5, kMin, 12, kMin + 7},
                                   {5, kMax - 7, 12, kMax},
                                   {kMin, kMin, kMin + 7, kMin + 7},
                                   {kMax - 7, kMax - 7, kMax, kMax},
                                   {kMin, 2, kMin + 32767, 9}};
  const std::vector<std::string> blank(kH, std::string(kW, '.'));
  for (const bool samePenAndBrush : {true, false}) {
    const auto prepare = [&](BackSurface& s) {
      FillSurface(s, kGround);
      CanvasOf(s).SetPenColor(kWhite);
      CanvasOf(s).SetBrushColor(samePenAndBrush ? kWhite : Rgb(0, 0, 255));
    };
    for (const Box& b : partly) {
      BackSurface clipped(kW, kH, nullptr);
      BackSurface whole(kW + 2 * kMargin, kH + 2 * kMargin, nullptr);
      prepare(clipped);
      prepare(whole);
      CanvasOf(clipped).Ellipse(b.X1, b.Y1, b.X2, b.Y2);
      CanvasOf(whole).Ellipse(b.X1 + kMargin, b.Y1 + kMargin, b.X2 + kMargin, b.Y2 + kMargin);
      EXPECT_EQ(Mask(clipped, 0, 0, kW, kH, kGround),
                Mask(whole, kMargin, kMargin, kW, kH, kGround))
          << b.X1 << ", " << b.Y1 << ", " << b.X2 << ", " << b.Y2 << " same " << samePenAndBrush;
      EXPECT_NE(Mask(clipped, 0, 0, kW, kH, kGround), blank) << "part of the box lies on it";
    }
    for (const Box& b : wholly) {
      BackSurface s(kW, kH, nullptr);
      prepare(s);
      CanvasOf(s).Ellipse(b.X1, b.Y1, b.X2, b.Y2);
      EXPECT_EQ(Mask(s, 0, 0, kW, kH, kGround), blank)
          << b.X1 << ", " << b.Y1 << ", " << b.X2 << ", " << b.Y2 << " same " << samePenAndBrush;
    }
  }
}

// Records what the canvas asks of the text renderer.
struct RecordingText final : TextRenderer {
  int PixelHeight = 0;
  TColor Color = 0;
  bool HadBackground = false;
  TColor Background = 0;
  std::string Text;
  void Draw(BackSurface&, int, int, std::string_view text, int pixelHeight, TColor color,
            const TColor* background) override {
    Text = text;
    PixelHeight = pixelHeight;
    Color = color;
    HadBackground = background != nullptr;
    if (background) Background = *background;
  }
};

TEST(SurfaceCanvas, TextGoesOutInTheFontColourWithABackgroundOnlyForASolidBrush) {
  RecordingText text;
  BackSurface s(8, 8, &text);
  SurfaceCanvas& c = CanvasOf(s);
  c.SetFontColor(kWhite);
  c.SetFontSize(12);
  c.SetBrushStyle(TBrushStyle::Clear);
  c.TextOut(0, 0, "Čas: 99");
  EXPECT_EQ(text.Text, "Čas: 99");
  EXPECT_EQ(text.PixelHeight, 16);
  EXPECT_EQ(text.Color, kWhite);
  EXPECT_FALSE(text.HadBackground);
  c.SetBrushColor(Rgb(0, 0, 255));
  c.TextOut(0, 0, "x");
  EXPECT_TRUE(text.HadBackground);
  EXPECT_EQ(text.Background, Rgb(0, 0, 255));
}

// ---- The embedded font ---------------------------------------------------------------------

class FontText : public ::testing::Test {
 protected:
  // One renderer for the suite: opening the font and making the glyph set is the slow part.
  static void SetUpTestSuite() { text_ = MakeFontText(assets::Font()); }
  static void TearDownTestSuite() { text_.reset(); }
  static TextRenderer& Text() { return *text_; }

  struct Ink {
    int X0 = 1 << 20, Y0 = 1 << 20, X1 = -1, Y1 = -1;  // inclusive
    int Changed = 0;
    int White = 0;
  };
  static Ink InkOf(const BackSurface& s, Pixel ground) {
    Ink ink;
    for (int y = 0; y < s.Height(); ++y) {
      for (int x = 0; x < s.Width(); ++x) {
        const Pixel p = s.Row(y)[x];
        if (p == ground) continue;
        ++ink.Changed;
        ink.White += p == kWhitePixel;
        ink.X0 = std::min(ink.X0, x);
        ink.Y0 = std::min(ink.Y0, y);
        ink.X1 = std::max(ink.X1, x);
        ink.Y1 = std::max(ink.Y1, y);
      }
    }
    return ink;
  }

 private:
  static inline std::unique_ptr<TextRenderer> text_;
};

constexpr int kGamePixelHeight = 16;
// At a 16-pixel em the face's ascent line lies 15 rows above the baseline.
constexpr int kAscent = 15;

TEST_F(FontText, DrawsWhiteInkInTheCellBelowThePoint) {
  BackSurface s(100, 60, nullptr);
  Text().Draw(s, 10, 20, "E", kGamePixelHeight, kWhite, nullptr);
  const Ink ink = InkOf(s, 0);
  EXPECT_GT(ink.White, 10);  // the stems are fully covered
  EXPECT_GE(ink.X0, 10);
  EXPECT_LT(ink.X1, 10 + kGamePixelHeight);
  // Capitals stand on the baseline and reach about three-quarters of the em up.
  EXPECT_EQ(ink.Y1, 20 + kAscent - 1);
  EXPECT_GE(ink.Y0, 20);
  EXPECT_LE(ink.Y0, 20 + 4);
  // Every touched pixel is a grey between the ground and white.
  for (int y = 0; y < s.Height(); ++y) {
    for (int x = 0; x < s.Width(); ++x) {
      const Pixel p = s.Row(y)[x];
      EXPECT_TRUE(((p >> 16) & 0xFF) == (p & 0xFF) && ((p >> 8) & 0xFF) == (p & 0xFF));
    }
  }
}

TEST_F(FontText, TheGameTextsFitTheirCorners) {
  // The quit text at (509, 0) must end inside the 613-pixel surface; the time at (5, 340) must
  // keep its ink above the bottom edge.
  BackSurface s(kSurfaceWidth, kSurfaceHeight, nullptr);
  Text().Draw(s, 509, 0, "Ukončit: ESC", kGamePixelHeight, kWhite, nullptr);
  Ink ink = InkOf(s, 0);
  EXPECT_GE(ink.X0, 509);
  EXPECT_LT(ink.X1, kSurfaceWidth - 1);
  EXPECT_GE(ink.Y0, 0);
  s.Fill(kBlack);
  Text().Draw(s, 5, 340, "Čas: 99", kGamePixelHeight, kWhite, nullptr);
  ink = InkOf(s, 0);
  EXPECT_EQ(ink.Y0, 340);  // the caron reaches the ascent line
  EXPECT_LT(ink.Y1, kSurfaceHeight);
}

TEST_F(FontText, CzechLettersDifferFromTheirBaseLetters) {
  // The font holds only the glyphs the game draws: "č" has no plain "c" beside it.
  const std::pair<const char*, const char*> pairs[] = {{"á", "a"}, {"Č", "C"}};
  for (const auto& [accented, plain] : pairs) {
    BackSurface a(40, 40, nullptr);
    BackSurface b(40, 40, nullptr);
    Text().Draw(a, 5, 5, accented, kGamePixelHeight, kWhite, nullptr);
    Text().Draw(b, 5, 5, plain, kGamePixelHeight, kWhite, nullptr);
    const Ink inkA = InkOf(a, 0);
    const Ink inkB = InkOf(b, 0);
    EXPECT_GT(inkA.Changed, 0) << accented;
    EXPECT_NE(a.Hash(), b.Hash()) << accented;
    // The accent sits above the base letter, the rest is the base letter itself.
    EXPECT_LT(inkA.Y0, inkB.Y0) << accented;
    EXPECT_EQ(inkA.Y1, inkB.Y1) << accented;
  }
}

TEST_F(FontText, BlendsCoverageOntoTheSceneRounded) {
  // On black, white text leaves its coverage as the pixel value; on another ground each channel
  // must come out as d + (c - d) * coverage / 255, rounded.
  const std::string text = "Nová hra: Enter";
  BackSurface onBlack(200, 30, nullptr);
  Text().Draw(onBlack, 3, 3, text, kGamePixelHeight, kWhite, nullptr);
  BackSurface onScene(200, 30, nullptr);
  const int d[3] = {100, 37, 250};
  FillSurface(onScene, (Pixel(d[0]) << 16) | (Pixel(d[1]) << 8) | Pixel(d[2]));
  Text().Draw(onScene, 3, 3, text, kGamePixelHeight, kWhite, nullptr);
  int wrong = 0, partial = 0;
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 200; ++x) {
      const int coverage = static_cast<int>(onBlack.Row(y)[x] & 0xFF);
      partial += coverage > 0 && coverage < 255;
      for (int c = 0; c < 3; ++c) {
        const double exact = d[c] + (255.0 - d[c]) * coverage / 255.0;
        const int got = static_cast<int>((onScene.Row(y)[x] >> (16 - 8 * c)) & 0xFF);
        wrong += got != static_cast<int>(exact + 0.5);
      }
    }
  }
  EXPECT_GT(partial, 20);  // anti-aliased edges were there to test
  EXPECT_EQ(wrong, 0);
}

TEST_F(FontText, ClipsAtTheEdgesLikeAnUnclippedDraw) {
  for (const auto& [x, y] : {std::pair{-7, -6}, {560, 350}, {600, 100}, {-200, 0}, {0, 355}}) {
    BackSurface clipped(kSurfaceWidth, kSurfaceHeight, nullptr);
    BackSurface whole(kSurfaceWidth + 400, kSurfaceHeight + 100, nullptr);
    Text().Draw(clipped, x, y, "Body: 15", kGamePixelHeight, kWhite, nullptr);
    Text().Draw(whole, x + 200, y + 50, "Body: 15", kGamePixelHeight, kWhite, nullptr);
    int wrong = 0;
    for (int sy = 0; sy < kSurfaceHeight; ++sy) {
      for (int sx = 0; sx < kSurfaceWidth; ++sx) {
        wrong += clipped.Row(sy)[sx] != whole.Row(sy + 50)[sx + 200];
      }
    }
    EXPECT_EQ(wrong, 0) << x << ", " << y;
  }
}

TEST_F(FontText, ABackgroundFillsTheCellsFirst) {
  BackSurface s(100, 40, nullptr);
  const TColor blue = Rgb(0, 0, 255);
  Text().Draw(s, 10, 10, "E E", kGamePixelHeight, kWhite, &blue);
  EXPECT_EQ(s.Row(10)[10], PixelOf(blue));  // the cell's top-left corner
  EXPECT_EQ(s.Row(9)[10], 0u);
  EXPECT_EQ(s.Row(10)[9], 0u);
  const Ink ink = InkOf(s, 0);
  EXPECT_EQ(ink.X0, 10);
  EXPECT_EQ(ink.Y0, 10);
  EXPECT_GT(ink.White, 10);
}

TEST_F(FontText, HoldsEveryLetterTheGameDraws) {
  // The font is cut down to these; a letter missing would show as the empty box of a glyph the
  // font lacks, as "Q" does.
  const auto picture = [](const std::string& letter) {
    BackSurface s(40, 40, nullptr);
    Text().Draw(s, 5, 5, letter, kGamePixelHeight, kWhite, nullptr);
    return std::pair{s.Hash(), InkOf(s, 0).Changed};
  };
  const auto missing = picture("Q");
  const std::string letters[] = {"U", "k", "o", "n", "č", "i", "t", ":", "E", "S", "C", "N",
                                 "v", "á", "h", "r", "a", "e", "B", "d", "y", "Č", "s", "0",
                                 "1", "2", "3", "4", "5", "6", "7", "8", "9", "-"};
  for (const std::string& letter : letters) {
    const auto [hash, ink] = picture(letter);
    EXPECT_GT(ink, 0) << letter;
    EXPECT_NE(hash, missing.first) << letter;
  }
}

TEST(MakeFontText, RejectsBytesThatAreNoFont) {
  const std::uint8_t junk[] = {1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_THROW(MakeFontText(junk), std::runtime_error);
  EXPECT_THROW(MakeFontText({}), std::runtime_error);
}

}  // namespace
}  // namespace kvondaci
