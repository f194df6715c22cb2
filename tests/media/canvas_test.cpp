// The back surface's canvas: brush rules, the GDI-style ellipse, font size and binding, and what
// it hands the text renderer.
#include "assets/catalogue.h"
#include "media/canvas.h"
#include "media/surface.h"
#include "media/text.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace kvondaci {
namespace {

constexpr Pixel kWhitePixel = 0xFFFFFF;

// Writes the rows directly and not through the canvas, so pen, brush and binding stay as the test
// left them.
void FillSurface(BackSurface& s, Pixel p) {
  for (int y = 0; y < s.Height(); ++y)
    std::fill(s.Row(y), s.Row(y) + s.Width(), p);
}

// '#' for every pixel that is not `ground`, '.' for the rest, one string a row.
std::vector<std::string> Mask(const BackSurface& s, int x0, int y0, int w, int h, Pixel ground) {
  std::vector<std::string> rows;
  // The window is not clipped here: the caller must keep x0 to x0 + w and y0 to y0 + h on the
  // surface.
  for (int y = y0; y < y0 + h; ++y) {
    std::string row;
    for (int x = x0; x < x0 + w; ++x)
      row += s.Row(y)[x] == ground ? '.' : '#';
    rows.push_back(row);
  }
  return rows;
}

// The cast is unchecked and relies on the surface's canvas being a SurfaceCanvas. The reference
// belongs to the surface and must not outlive it.
SurfaceCanvas& CanvasOf(BackSurface& s) { return static_cast<SurfaceCanvas&>(s.Canvas()); }

// Clearing the brush overwrites its colour with white, so going back to solid does not bring the
// old colour back. Setting a colour on a clear brush makes it solid, which means a caller who
// wants a clear brush must set the style last.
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

// The same ellipse again: drawn afresh over whatever came between the two, a fill still waiting
// included; only with nothing written between may the second be left out.
TEST(SurfaceCanvas, AnEllipseAgainShowsOverWhateverCameBetween) {
  constexpr int kSize = 12;
  std::vector<Pixel> picture(std::size_t(kSize) * kSize, 0x204060);
  const std::vector<Pixel> sprite(std::size_t(4) * 4, 0x0A0B0C);
  const PixelView spriteView{sprite.data(), 4, 4, 4};
  struct Case {
    const char* Name;
    std::function<void(BackSurface&, TCanvas&)> Between;
  };
  const Case cases[] = {
      {"nothing", [](BackSurface&, TCanvas&) {}},
      {"a fill waiting", [](BackSurface& s, TCanvas&) { s.Fill(Rgb(9, 9, 9)); }},
      {"a write through a row", [](BackSurface& s, TCanvas&) { s.Row(5)[5] = 0x123456; }},
      {"a sprite over it",
       [&](BackSurface& s, TCanvas&) { DrawPlain(s, 3, 3, spriteView, std::nullopt); }},
      {"a cover with a picture", [&](BackSurface& s, TCanvas&) { s.CoverWith(picture.data()); }},
      {"another ellipse of another colour",
       [](BackSurface&, TCanvas& c) {
         c.SetPenColor(kWhite);
         c.Ellipse(2, 2, 9, 9);
         c.SetPenColor(kBlack);
       }},
  };
  const auto disc = [](TCanvas& c) { c.Ellipse(2, 2, 9, 9); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    BackSurface drawn(kSize, kSize, nullptr);
    FillSurface(drawn, kWhitePixel);
    TCanvas& canvas = drawn.Canvas();
    canvas.SetPenColor(kBlack);
    canvas.SetBrushColor(kBlack);
    disc(canvas);
    c.Between(drawn, canvas);
    disc(canvas);
    // The same, each ellipse by a canvas of its own, which knows nothing of the one before.
    BackSurface afresh(kSize, kSize, nullptr);
    FillSurface(afresh, kWhitePixel);
    const auto freshDisc = [&] {
      SurfaceCanvas own(afresh, nullptr);
      own.SetPenColor(kBlack);
      own.SetBrushColor(kBlack);
      disc(own);
    };
    freshDisc();
    SurfaceCanvas between(afresh, nullptr);
    between.SetPenColor(kBlack);
    between.SetBrushColor(kBlack);
    c.Between(afresh, between);
    freshDisc();
    EXPECT_TRUE(std::equal(drawn.Pixels().begin(), drawn.Pixels().end(), afresh.Pixels().begin()));
  }
}

// Setting colours or sizes does not bind the canvas; the first drawing call does. Release undoes
// the binding but keeps the same canvas object with its pen and font, so a caller need not set
// them again for each frame.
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
  // The surface has no text renderer, yet a text call still binds the canvas.
  again.TextOut(0, 0, "x");
  EXPECT_TRUE(again.Bound());
}

TEST(SurfaceCanvas, FontPointsToPixelsAt96PerInch) {
  BackSurface s(1, 1, nullptr);
  SurfaceCanvas& c = CanvasOf(s);
  EXPECT_EQ(c.FontPixelHeight(), 11);  // the default 8 points: 10.67
  // Pixels are points × 96 / 72, rounded to the nearest: 10 points give 13.33 and so 13, 14 points
  // give 18.67 and so 19.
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
  // The right and bottom sides are exclusive, so the box 10 to 17 by 12 to 19 covers columns 10 to
  // 16 and rows 12 to 18.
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

// Different colours tell the one-pixel outline from the filling. The box 2 to 9 covers pixels 2 to
// 8, so the centre is 5 and the outline touches 2 and 8, while column 9 stays untouched.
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
  // The style is changed after the brush colour was set, since setting a colour would make the
  // brush solid again.
  c.SetBrushStyle(TBrushStyle::Clear);
  c.Ellipse(2, 2, 9, 9);
  EXPECT_EQ(s.Row(5)[5], 0u);
  EXPECT_EQ(s.Row(2)[5], pen);
}

// The sizes start at 1 by 1, where outline and filling fall together. Pen and brush share a colour
// that differs from the ground, so the mask shows the whole shape.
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
        // Symmetry alone would also hold for an empty figure, so each row must have at least one
        // drawn pixel.
        EXPECT_NE(m[y].find('#'), std::string::npos) << "every row of the box is touched";
      }
    }
  }
}

TEST(SurfaceCanvas, EllipseClipsAtTheEdges) {
  // Boxes that just fit (drawn without clipping) and boxes one pixel over, beside those cut.
  for (const auto& [x, y] : {std::pair{-3, -3},
                             {609, -2},
                             {-4, 356},
                             {608, 355},
                             {-100, 50},
                             {0, 0},
                             {606, 353},
                             {607, 353},
                             {606, 354},
                             {-1, 0},
                             {0, -1}}) {
    BackSurface clipped(kSceneWidth, kSceneHeight, nullptr);
    BackSurface whole(kSceneWidth + 40, kSceneHeight + 40, nullptr);
    for (BackSurface* s : {&clipped, &whole}) {
      CanvasOf(*s).SetPenColor(kWhite);
      CanvasOf(*s).SetBrushColor(kWhite);
    }
    CanvasOf(clipped).Ellipse(x, y, x + 7, y + 7);
    CanvasOf(whole).Ellipse(x + 20, y + 20, x + 27, y + 27);
    int wrong = 0;
    for (int sy = 0; sy < kSceneHeight; ++sy) {
      for (int sx = 0; sx < kSceneWidth; ++sx) {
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
  // The margin must exceed the furthest overhang, or the reference figure would be clipped too.
  // The widest box reaches from -8 to 24, which becomes 4 to 36 on a surface 40 wide.
  constexpr int kW = 16, kH = 10, kMargin = 12;
  // Unlike the pen and both brushes, so every drawn pixel shows in the mask.
  constexpr Pixel kGround = 0x123456;
  constexpr int kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
  struct Box {
    int X1, Y1, X2, Y2;
  };
  const std::vector<Box> partly = {{-3, 2, 4, 9},  {12, 2, 19, 9},   {5, -4, 12, 3},
                                   {5, 6, 12, 13}, {-5, -5, 2, 2},   {14, 8, 21, 15},
                                   {-6, 2, 1, 9},  {-8, -2, 24, 12}, {-4, 3, 11, 7},
                                   {8, 4, 1, 11}};  // the last one swapped
  // Several of these boxes just touch the surface. With exclusive right and bottom sides, a box
  // ending at 0 has its last column at -1, and one starting at 16 begins just past the last
  // column, 15.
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
  // The mask tells drawn from undrawn and not the colour, so both modes must cover the same
  // pixels.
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
      // Two blank masks would compare equal as well, so this makes sure that something was drawn.
      EXPECT_NE(Mask(clipped, 0, 0, kW, kH, kGround), blank) << "part of the box lies on it";
    }
    // These are compared with a blank surface and not with a shifted figure, because adding the
    // margin to kMax would overflow.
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
  // The text and the background are copied, since the view and the pointer need not stay valid
  // after the call. A null background leaves the old colour in place, so HadBackground has to be
  // read first.
  void Draw(BackSurface&, int, int, std::string_view text, int pixelHeight, TColor color,
            const TColor* background) override {
    Text = text;
    PixelHeight = pixelHeight;
    Color = color;
    HadBackground = background != nullptr;
    if (background) Background = *background;
  }
};

// The renderer gets the height in pixels, 16 for 12 points, and the text unchanged. A clear brush
// passes no background; setting a brush colour makes the brush solid, and the next text then
// carries that colour.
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
}  // namespace
}  // namespace kvondaci
