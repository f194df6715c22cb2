// The back surface's pixels and hash, and the plain, additive and alpha draws: per-channel
// arithmetic, colour key, clipping at every edge and nearest scaling.
#include "assets/catalogue.h"
#include "media/surface.h"
#include "media/text.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace kvondaci {
namespace {

constexpr Pixel kKey = 0xFF00FF;  // (255, 0, 255)

Pixel Px(int r, int g, int b) {
  return (static_cast<Pixel>(r) << 16) | (static_cast<Pixel>(g) << 8) | static_cast<Pixel>(b);
}
int R(Pixel p) { return static_cast<int>((p >> 16) & 0xFF); }
int G(Pixel p) { return static_cast<int>((p >> 8) & 0xFF); }
int B(Pixel p) { return static_cast<int>(p & 0xFF); }

// A picture owned by the test.
struct Picture {
  int Width = 0;
  int Height = 0;
  std::vector<Pixel> Pixels;
  Picture(int w, int h, Pixel fill = 0) : Width(w), Height(h), Pixels(std::size_t(w) * h, fill) {}
  Pixel& At(int x, int y) { return Pixels[std::size_t(y) * Width + x]; }
  PixelView View() const { return {Pixels.data(), Width, Height, Width}; }
};

// Every pixel different, so that any misplaced pixel shows.
Picture Numbered(int w, int h) {
  Picture p(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x)
      p.At(x, y) = Px(x & 0xFF, y & 0xFF, (x * 7 + y * 13) & 0xFF);
  }
  return p;
}

void FillSurface(BackSurface& s, Pixel p) {
  for (int y = 0; y < s.Height(); ++y)
    std::fill(s.Row(y), s.Row(y) + s.Width(), p);
}

TEST(BackSurface, HashesRedGreenBlueRowByRow) {
  BackSurface s(2, 2, nullptr);
  s.Row(0)[0] = Px(1, 2, 3);
  s.Row(0)[1] = Px(4, 5, 6);
  s.Row(1)[0] = Px(7, 8, 9);
  s.Row(1)[1] = Px(10, 11, 12);
  EXPECT_EQ(s.Hash(), 0x222d454f170e2075ull);
  EXPECT_EQ(BackSurface(0, 0, nullptr).Hash(), 0xcbf29ce484222325ull);  // the offset basis
}

TEST(BackSurface, FillsEveryPixelAndKeepsItsCanvas) {
  BackSurface s(kSceneWidth, kSceneHeight, nullptr);
  s.Fill(Rgb(1, 2, 3));
  EXPECT_TRUE(
      std::all_of(s.Pixels().begin(), s.Pixels().end(), [](Pixel p) { return p == Px(1, 2, 3); }));
  s.Fill(kBlack);
  EXPECT_EQ(s.Hash(), 0x5e311cc56cc02b05ull);
  EXPECT_EQ(&s.Canvas(), &s.Canvas());
}

// A fill is written late; whatever reads the pixels first sees it written.
TEST(BackSurface, EveryReaderSeesAFillNotYetWritten) {
  using Reader = Pixel (*)(const BackSurface&);
  const Reader readers[] = {
      [](const BackSurface& s) { return s.Row(1)[2]; },
      [](const BackSurface& s) { return s.Pixels()[5]; },
      [](const BackSurface& s) { return s.View().Row(1)[2]; },
  };
  for (std::size_t i = 0; i < std::size(readers); ++i) {
    BackSurface s(3, 2, nullptr);
    FillSurface(s, Px(9, 9, 9));
    s.Fill(Rgb(1, 2, 3));
    EXPECT_EQ(readers[i](s), Px(1, 2, 3)) << i;
  }
  BackSurface late(3, 2, nullptr);
  BackSurface written(3, 2, nullptr);
  FillSurface(late, Px(9, 9, 9));
  late.Fill(Rgb(1, 2, 3));
  FillSurface(written, Px(1, 2, 3));
  EXPECT_EQ(late.Hash(), written.Hash());
}

// A plain draw over a fill not yet written gives the pixels of the fill written first, whether
// it covers the surface or not, and wherever the key colour lies: a fill dropped wrongly shows
// the last frame.
TEST(DrawPlain, OverAFillGivesThePixelsOfTheFillWrittenFirst) {
  constexpr Pixel kOld = 0x123456;  // the last frame, which no pixel may show
  enum class Rows { Found, None, WrongLength };
  struct Case {
    const char* Name;
    int X, Y, W, H;
    int KeyX, KeyY;  // -1: no key pixel
    bool Keyed;
    Rows Given;
  };
  const Case cases[] = {
      {"covers, no key", 0, 0, 3, 2, -1, -1, false, Rows::None},
      {"covers, keyed, no key pixel", 0, 0, 3, 2, -1, -1, true, Rows::Found},
      {"covers, key pixel", 0, 0, 3, 2, 1, 1, true, Rows::Found},
      {"covers, key pixel, rows unknown", 0, 0, 3, 2, 1, 1, true, Rows::None},
      {"covers, key pixel, rows of another picture", 0, 0, 3, 2, 1, 1, true, Rows::WrongLength},
      {"key pixel in a row clipped away", -1, -1, 5, 4, 2, 0, true, Rows::Found},
      {"key pixel in a drawn row", -1, -1, 5, 4, 2, 2, true, Rows::Found},
      {"leaves a column", 1, 0, 3, 2, -1, -1, false, Rows::None},
      {"leaves a row", 0, 1, 3, 2, -1, -1, true, Rows::Found},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Picture p = Numbered(c.W, c.H);
    if (c.KeyX >= 0) p.At(c.KeyX, c.KeyY) = kKey;
    std::vector<std::uint8_t> rows;
    if (c.Given == Rows::Found) rows = FindKeyRows(p.View(), kKey);
    if (c.Given == Rows::WrongLength) rows.assign(static_cast<std::size_t>(c.H) + 1, 0);
    const std::optional<Pixel> key = c.Keyed ? std::optional<Pixel>(kKey) : std::nullopt;

    BackSurface late(3, 2, nullptr);
    FillSurface(late, kOld);
    late.Fill(Rgb(1, 2, 3));
    DrawPlain(late, c.X, c.Y, p.View(), key, rows);
    BackSurface written(3, 2, nullptr);
    FillSurface(written, Px(1, 2, 3));
    DrawPlain(written, c.X, c.Y, p.View(), key);
    EXPECT_TRUE(std::equal(late.Pixels().begin(), late.Pixels().end(), written.Pixels().begin()));
    EXPECT_EQ(late.Hash(), written.Hash());
  }
}

// A source as wide as the surface is copied as one block where its rows lie packed and hold no
// key pixel: every pixel lands where a copy pixel by pixel would put it, rows clipped at the top
// and bottom, and a source of the same width cut from a wider picture or holding the key
// is copied row by row all the same.
TEST(DrawPlain, SourcesAsWideAsTheSurfaceLandRowForRow) {
  constexpr int kW = 5, kH = 4;
  constexpr Pixel kUnder = 0x010203;
  struct Case {
    const char* Name;
    int Y, H;
    int Stride;  // of the picture the source is cut from
    bool KeyPixel;
  };
  const Case cases[] = {
      {"covers", 0, 4, kW, false},
      {"from the second row", 1, 2, kW, false},
      {"clipped at the top", -2, 4, kW, false},
      {"clipped at the bottom", 2, 5, kW, false},
      {"cut from a wider picture", 1, 3, kW + 2, false},
      {"a row with the key", 0, 4, kW, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Picture wide = Numbered(c.Stride, c.H);
    if (c.KeyPixel) wide.At(2, 1) = kKey;
    const PixelView source{wide.Pixels.data(), kW, c.H, c.Stride};
    BackSurface s(kW, kH, nullptr);
    FillSurface(s, kUnder);
    DrawPlain(s, 0, c.Y, source, kKey, FindKeyRows(source, kKey));
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        const int sy = y - c.Y;
        const bool drawn = sy >= 0 && sy < c.H && wide.At(x, sy) != kKey;
        EXPECT_EQ(s.Row(y)[x], drawn ? wide.At(x, sy) : kUnder) << "at " << x << ", " << y;
      }
    }
  }
}

// A surface covered with the picture it already holds copies again only what was drawn over
// since: after every kind of draw (each clipped at an edge too), a write through a row, a fill
// written or still waiting, and a move to other memory, it holds the picture and nothing else;
// covered with another picture, it holds that one. 150 columns make blocks of three.
TEST(BackSurface, CoveredAgainHoldsThePictureWhateverWasDrawnOverIt) {
  constexpr int kW = 150, kH = 30;
  const std::unique_ptr<TextRenderer> text = MakeFontText(assets::Font());
  const Picture ground = Numbered(kW, kH);
  Picture other = Numbered(kW, kH);
  for (Pixel& p : other.Pixels)
    p ^= 0xFFFFFF;
  const PixelView otherView = other.View();
  Picture sprite(6, 5, 0xABCDEF);
  sprite.At(2, 2) = kKey;
  const std::vector<std::uint8_t> spriteRows = FindKeyRows(sprite.View(), kKey);
  std::vector<Pixel> elsewhere(std::size_t(kW) * kH);
  struct Case {
    const char* Name;
    std::function<void(BackSurface&)> Between;
    const PixelView* Then = nullptr;  // another picture to cover with; the first one when none
  };
  const auto canvas = [](BackSurface& s) -> TCanvas& { return s.Canvas(); };
  const Case cases[] = {
      {"nothing", [](BackSurface&) {}},
      {"a keyed sprite, clipped",
       [&](BackSurface& s) { DrawPlain(s, kW - 3, -2, sprite.View(), kKey, spriteRows); }},
      {"a row of a sprite wider than the gap",
       [&](BackSurface& s) { DrawPlain(s, 5, kH - 1, sprite.View(), std::nullopt); }},
      {"an additive draw, scaled",
       [&](BackSurface& s) {
         DrawAdditive(s, {-4, 10, 20, 17}, sprite.View(), kKey, 200);
       }},
      {"an alpha blend",
       [&](BackSurface& s) {
         DrawAlphaBlend(s, {30, 20, 45, 28}, sprite.View(), kKey, 90);
       }},
      {"shot marks, inside and across an edge",
       [&](BackSurface& s) {
         TCanvas& c = canvas(s);
         c.SetPenColor(kBlack);
         c.SetBrushColor(kBlack);
         c.Ellipse(10, 10, 17, 17);
         c.Ellipse(-3, 26, 4, 33);
       }},
      {"an outlined ellipse",
       [&](BackSurface& s) {
         TCanvas& c = canvas(s);
         c.SetPenColor(kWhite);
         c.SetBrushColor(kBlack);
         c.Ellipse(20, 2, 36, 14);
       }},
      {"text on a clear brush and on a solid one",
       [&](BackSurface& s) {
         TCanvas& c = canvas(s);
         c.SetFontColor(kWhite);
         c.SetBrushStyle(TBrushStyle::Clear);
         c.TextOut(2, 0, "Body: 15");
         c.SetBrushColor(Rgb(1, 2, 3));
         c.TextOut(25, 20, "Čas");
       }},
      {"a write through a row", [](BackSurface& s) { s.Row(7)[kW - 1] = 0x010101; }},
      {"a fill written",
       [](BackSurface& s) {
         s.Fill(kBlack);
         s.Pixels();
       }},
      {"a fill waiting", [](BackSurface& s) { s.Fill(kBlack); }},
      {"a move to other memory, then a sprite",
       [&](BackSurface& s) {
         s.MoveInto(elsewhere.data());
         DrawPlain(s, 12, 12, sprite.View(), kKey, spriteRows);
       }},
      {"a sprite, then another picture",
       [&](BackSurface& s) { DrawPlain(s, 1, 1, sprite.View(), kKey, spriteRows); }, &otherView},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    BackSurface s(kW, kH, text.get());
    s.CoverWith(ground.Pixels.data());
    c.Between(s);
    s.Canvas().Release();
    const PixelView expected = c.Then != nullptr ? *c.Then : ground.View();
    s.CoverWith(expected.Data);
    int wrong = 0;
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x)
        wrong += s.Row(y)[x] != expected.Row(y)[x];
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_FALSE(s.FillPending());
  }
}

// A scene of every kind of draw, each frame a little changed from the last, drawn on a surface
// that keeps its frames and on one that makes each draw at once: the two show the same pixels
// after every frame, whatever changed, whether the frame was looked at halfway or written on
// from outside between frames.
class KeptFrames : public ::testing::Test {
 protected:
  static constexpr int kW = 150, kH = 90;  // tiles of 16 do not divide it

  struct Scene {
    struct Sprite {
      int X, Y;
      bool Shown;
    };
    std::vector<Sprite> Sprites{{10, 10, true}, {-3, 40, true}, {140, 80, true}, {60, 30, true}};
    TRect AddRect{20, 50, 44, 62};
    int AddAlpha = 120;
    TRect BlendRect{90, -4, 120, 20};
    int BlendAlpha = 200;
    std::vector<TPoint> Holes{{0, 0}, {0, 0}, {30, 70}};
    int Score = 0;
    bool SolidText = false;
  };

  KeptFrames() : text_(MakeFontText(assets::Font())), ground_(Numbered(kW, kH)), sprite_(9, 7) {
    for (int y = 0; y < sprite_.Height; ++y) {
      for (int x = 0; x < sprite_.Width; ++x)
        sprite_.At(x, y) = (x + y) % 4 == 0 || x == 0 || x >= sprite_.Width - 2 || y == 0
                               ? kKey
                               : Px(200, 30 + 20 * y, 10 * x);
    }
    groundRows_ = FindKeyRows(ground_.View(), kKey);
    spriteRows_ = FindKeyRows(sprite_.View(), kKey);
    spriteInk_ = FindInk(sprite_.View(), kKey);
    kept_.KeepFrames(true);
  }

  // The scene's draws; `halfway` runs after the shot marks.
  void Draw(BackSurface& s, const Scene& scene, const std::function<void()>& halfway) {
    s.Fill(kBlack);
    DrawPlain(s, 0, 0, ground_.View(), kKey, groundRows_);
    TCanvas& c = s.Canvas();
    for (const TPoint& hole : scene.Holes) {
      c.SetPenColor(kBlack);
      c.SetBrushColor(kBlack);
      c.Ellipse(hole.X, hole.Y, hole.X + 7, hole.Y + 7);
    }
    halfway();
    c.SetFontColor(kWhite);
    if (scene.SolidText) {
      c.SetBrushColor(Rgb(0, 0, 90));
    } else {
      c.SetBrushStyle(TBrushStyle::Clear);
    }
    c.TextOut(2, 0, "Body: " + std::to_string(scene.Score));
    c.TextOut(80, kH - 14, "Čas: 99");
    c.TextOut(31, 33, "    x    ");  // the cells reach tiles that the ink does not
    c.Release();
    for (const Scene::Sprite& sp : scene.Sprites) {
      // The surface that makes its draws at once draws the sprites whole, the other only their ink.
      if (sp.Shown) {
        DrawPlain(s, sp.X, sp.Y, sprite_.View(), kKey, spriteRows_,
                  &s == &kept_ ? &spriteInk_ : nullptr);
      }
    }
    DrawAdditive(s, scene.AddRect, sprite_.View(), kKey, scene.AddAlpha);
    DrawAlphaBlend(s, scene.BlendRect, sprite_.View(), kKey, scene.BlendAlpha);
  }

  // Read only: a write through Row would have the kept surface make its next frame whole.
  int WrongPixels() const {
    int wrong = 0;
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x)
        wrong += kept_.Row(y)[x] != made_.Row(y)[x];
    }
    return wrong;
  }

  std::unique_ptr<TextRenderer> text_;
  Picture ground_;
  Picture sprite_;
  std::vector<std::uint8_t> groundRows_, spriteRows_;
  TRect spriteInk_;
  BackSurface kept_{kW, kH, text_.get()};
  BackSurface made_{kW, kH, text_.get()};
};

TEST_F(KeptFrames, ShowWhatDrawsMadeAtOnceShow) {
  Scene scene;
  std::uint32_t random = 12345;
  auto next = [&](int n) {
    random = random * 1103515245u + 12345u;
    return static_cast<int>((random >> 16) % static_cast<std::uint32_t>(n));
  };
  for (int frame = 0; frame < 400; ++frame) {
    SCOPED_TRACE(frame);
    switch (next(10)) {
    case 0:
      break;  // the same frame again
    case 1: {
      Scene::Sprite& sp = scene.Sprites[static_cast<std::size_t>(next(4))];
      sp.X += next(13) - 6;
      sp.Y += next(9) - 4;
      break;
    }
    case 2:
      scene.Sprites[static_cast<std::size_t>(next(4))].Shown ^= true;  // fewer or more draws
      break;
    case 3:
      scene.AddAlpha = next(300) - 20;
      scene.AddRect.Right = scene.AddRect.Left + 5 + next(40);
      break;
    case 4:
      scene.BlendAlpha = next(300);
      scene.BlendRect.Left = next(kW) - 10;
      scene.BlendRect.Right = scene.BlendRect.Left + 1 + next(50);
      break;
    case 5:
      scene.Holes.push_back({next(kW + 10) - 5, next(kH + 10) - 5});
      break;
    case 6:
      if (!scene.Holes.empty()) scene.Holes.erase(scene.Holes.begin());
      break;
    case 7:
      scene.Score += next(3);
      break;
    case 8:
      scene.SolidText ^= true;
      break;
    default:
      for (Scene::Sprite& sp : scene.Sprites)
        sp.X = sp.X > kW ? -8 : sp.X + 3;
      break;
    }
    const bool lookHalfway = next(20) == 0;
    Draw(made_, scene, [] {});
    Draw(kept_, scene, [&] {
      if (lookHalfway) kept_.Pixels();
    });
    EXPECT_EQ(WrongPixels(), 0);
    if (next(25) == 0) {
      const int y = next(kH), x = next(kW);
      kept_.Row(y)[x] = made_.Row(y)[x] = 0x123456;
    }
  }
}

TEST_F(KeptFrames, AFrameLikeTheLastChangesNothingAndAMovedSpriteOnlyItsTiles) {
  Scene scene;
  scene.Sprites[0].Y = 4;  // rows 4 to 10, in the first row of tiles
  Draw(kept_, scene, [] {});
  kept_.Pixels();
  kept_.ForgetChanges();
  Draw(kept_, scene, [] {});
  auto changedRows = [&] {
    std::vector<int> rows;
    for (std::size_t y = 0; y < kept_.ChangedBlocks().size(); ++y) {
      if (kept_.ChangedBlocks()[y] != 0) rows.push_back(static_cast<int>(y));
    }
    return rows;
  };
  EXPECT_FALSE(kept_.AllChanged());
  EXPECT_EQ(changedRows(), std::vector<int>{});
  kept_.ForgetChanges();
  scene.Sprites[0].X += 2;
  Draw(kept_, scene, [] {});
  // The sprite's rows, 4 to 10, and at most the rest of their tiles (of 16 rows at most).
  const std::vector<int> rows = changedRows();
  ASSERT_FALSE(rows.empty());
  EXPECT_LE(rows.front(), 4);
  EXPECT_GE(rows.back(), 10);
  EXPECT_LT(rows.back(), 16);
  EXPECT_EQ(rows.size(), static_cast<std::size_t>(rows.back() - rows.front() + 1));
  Draw(made_, scene, [] {});
  EXPECT_EQ(WrongPixels(), 0);
}

TEST(DrawPlain, FindsTheInkWithinTheKey) {
  Picture p(5, 4, kKey);
  EXPECT_EQ(FindInk(p.View(), kKey), TRect{});
  p.At(3, 1) = 0;
  EXPECT_EQ(FindInk(p.View(), kKey), (TRect{3, 1, 4, 2}));
  p.At(0, 3) = 0;
  EXPECT_EQ(FindInk(p.View(), kKey), (TRect{0, 1, 4, 4}));
}

TEST(DrawPlain, FindsTheRowsThatHoldTheKey) {
  Picture p = Numbered(4, 3);
  p.At(3, 1) = kKey;
  EXPECT_EQ(FindKeyRows(p.View(), kKey), (std::vector<std::uint8_t>{0, 1, 0}));
  // Rows of a pattern cut from a wider picture end at the pattern's own edge.
  const PixelView left{p.Pixels.data(), 3, 3, 4};
  EXPECT_EQ(FindKeyRows(left, kKey), (std::vector<std::uint8_t>{0, 0, 0}));
}

// The whole table of source and scene values: s runs along x, d along y, with each channel
// carrying a different mix so that a mixed-up channel shows.
struct ChannelTable {
  Picture Source = Picture(256, 256);
  BackSurface Scene = BackSurface(256, 256, nullptr);
  ChannelTable() {
    for (int y = 0; y < 256; ++y) {
      for (int x = 0; x < 256; ++x) {
        Source.At(x, y) = Px(x, 255 - x, x ^ 0x5A);
        Scene.Row(y)[x] = Px(y, (y * 7) & 0xFF, 255 - y);
      }
    }
  }
  static int SourceChannel(int c, int x) { return c == 0 ? x : c == 1 ? 255 - x : x ^ 0x5A; }
  static int SceneChannel(int c, int y) { return c == 0 ? y : c == 1 ? (y * 7) & 0xFF : 255 - y; }
  static int Channel(int c, Pixel p) { return c == 0 ? R(p) : c == 1 ? G(p) : B(p); }
};

int FloorDiv256(int v) { return v >= 0 ? v / 256 : -((-v + 255) / 256); }

TEST(DrawAdditive, AddsAScaledSourceAndSaturates) {
  for (const int a : {10, 128, 250, 255, 256, 1000}) {
    SCOPED_TRACE(a);
    ChannelTable t;
    DrawAdditive(t.Scene, {0, 0, 256, 256}, t.Source.View(), std::nullopt, a);
    int wrong = 0;
    for (int y = 0; y < 256; ++y) {
      for (int x = 0; x < 256; ++x) {
        for (int c = 0; c < 3; ++c) {
          const int s = ChannelTable::SourceChannel(c, x);
          const int d = ChannelTable::SceneChannel(c, y);
          const int want = std::min(255, a >= 255 ? d + s : d + s * a / 256);
          wrong += ChannelTable::Channel(c, t.Scene.Row(y)[x]) != want;
        }
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

TEST(DrawAdditive, HandPickedValues) {
  struct Case {
    Pixel S, D;
    int A;
    Pixel Want;
  };
  const Case cases[] = {
      {Px(255, 255, 255), Px(0, 0, 0), 10, Px(9, 9, 9)},  // 2550 / 256 = 9.96
      {Px(200, 100, 1), Px(100, 200, 255), 128, Px(200, 250, 255)},
      {Px(255, 255, 255), Px(0, 0, 0), 250, Px(249, 249, 249)},
      {Px(255, 1, 0), Px(0, 254, 7), 255, Px(255, 255, 7)},  // the whole source
  };
  for (const Case& c : cases) {
    BackSurface s(1, 1, nullptr);
    s.Row(0)[0] = c.D;
    Picture p(1, 1, c.S);
    DrawAdditive(s, {0, 0, 1, 1}, p.View(), std::nullopt, c.A);
    EXPECT_EQ(s.Row(0)[0], c.Want) << c.A;
  }
}

TEST(DrawAlphaBlend, RedGreenWeighBlueMovesTowardTheSource) {
  for (const int a : {1, 10, 128, 200, 254}) {
    SCOPED_TRACE(a);
    ChannelTable t;
    DrawAlphaBlend(t.Scene, {0, 0, 256, 256}, t.Source.View(), std::nullopt, a);
    int wrong = 0;
    for (int y = 0; y < 256; ++y) {
      for (int x = 0; x < 256; ++x) {
        for (int c = 0; c < 3; ++c) {
          const int s = ChannelTable::SourceChannel(c, x);
          const int d = ChannelTable::SceneChannel(c, y);
          const int want = c < 2 ? (s * a + d * (255 - a)) / 256 : d + FloorDiv256((s - d) * a);
          wrong += ChannelTable::Channel(c, t.Scene.Row(y)[x]) != want;
        }
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

TEST(DrawAlphaBlend, HandPickedValuesIncludingSourceBelowScene) {
  struct Case {
    Pixel S, D;
    int A;
    Pixel Want;
  };
  const Case cases[] = {
      // s < d: red floor(32385 / 256) = 126, blue 255 + floor(-127.5) = 127.
      {Px(0, 0, 0), Px(255, 255, 255), 128, Px(126, 126, 127)},
      // s = d - 1 at a small strength: blue floors down to 10, red and green lose a step too.
      {Px(10, 10, 10), Px(11, 11, 11), 1, Px(10, 10, 10)},
      {Px(200, 200, 200), Px(100, 100, 100), 100, Px(138, 138, 139)},
      {Px(255, 255, 255), Px(255, 255, 255), 254, Px(254, 254, 255)},
      // a >= 255: an opaque copy, whatever the scene.
      {Px(12, 34, 56), Px(200, 100, 0), 255, Px(12, 34, 56)},
      {Px(12, 34, 56), Px(200, 100, 0), 100000, Px(12, 34, 56)},
  };
  for (const Case& c : cases) {
    BackSurface s(1, 1, nullptr);
    s.Row(0)[0] = c.D;
    Picture p(1, 1, c.S);
    DrawAlphaBlend(s, {0, 0, 1, 1}, p.View(), std::nullopt, c.A);
    EXPECT_EQ(s.Row(0)[0], c.Want) << std::hex << c.S << " on " << c.D << " at " << std::dec << c.A;
  }
}

// One row of near-key colours: only the exact key is left out, by all three draws.
TEST(Draws, ColourKeyIsExact) {
  Picture p(5, 1);
  p.At(0, 0) = kKey;
  p.At(1, 0) = Px(254, 0, 255);
  p.At(2, 0) = Px(255, 1, 255);
  p.At(3, 0) = Px(255, 0, 254);
  p.At(4, 0) = kKey;
  using DrawFn = void (*)(BackSurface&, PixelView, std::optional<Pixel>);
  const DrawFn draws[] = {
      [](BackSurface& s, PixelView v, std::optional<Pixel> k) { DrawPlain(s, 0, 0, v, k); },
      [](BackSurface& s, PixelView v, std::optional<Pixel> k) {
        DrawAdditive(s, {0, 0, 5, 1}, v, k, 255);
      },
      [](BackSurface& s, PixelView v, std::optional<Pixel> k) {
        DrawAlphaBlend(s, {0, 0, 5, 1}, v, k, 255);
      },
      [](BackSurface& s, PixelView v, std::optional<Pixel> k) {
        DrawAlphaBlend(s, {0, 0, 5, 1}, v, k, 128);
      },
  };
  for (std::size_t i = 0; i < std::size(draws); ++i) {
    SCOPED_TRACE(i);
    BackSurface keyed(5, 1, nullptr);
    draws[i](keyed, p.View(), kKey);
    EXPECT_EQ(keyed.Row(0)[0], 0u);
    EXPECT_EQ(keyed.Row(0)[4], 0u);
    for (int x = 1; x < 4; ++x)
      EXPECT_NE(keyed.Row(0)[x], 0u) << x;
    // Without a key the key colour is drawn like any other.
    BackSurface whole(5, 1, nullptr);
    draws[i](whole, p.View(), std::nullopt);
    EXPECT_NE(whole.Row(0)[0], 0u);
  }
}

// Draws the same thing onto the surface and onto a larger one that holds the whole draw, and
// checks that the surface shows exactly its window of the larger one: the same offsets as the
// unclipped draw, nothing beyond the edges.
template <typename DrawAt>
void ExpectClippedLikeUnclipped(int x, int y, int w, int h, DrawAt draw) {
  constexpr int kMargin = 200;
  constexpr Pixel kScene = 0x123456;
  BackSurface small(kSceneWidth, kSceneHeight, nullptr);
  BackSurface big(kSceneWidth + 2 * kMargin + w, kSceneHeight + 2 * kMargin + h, nullptr);
  FillSurface(small, kScene);
  FillSurface(big, kScene);
  draw(small, x, y);
  draw(big, x + kMargin, y + kMargin);
  int wrong = 0;
  for (int sy = 0; sy < kSceneHeight; ++sy) {
    for (int sx = 0; sx < kSceneWidth; ++sx) {
      wrong += small.Row(sy)[sx] != big.Row(sy + kMargin)[sx + kMargin];
    }
  }
  EXPECT_EQ(wrong, 0) << "at " << x << ", " << y;
}

struct PlaceCase {
  int X, Y, W, H;
};
// A walker at x = -20 after a wrap and beyond the right edge; the crosshair at all four corners;
// pictures wholly off the surface.
const PlaceCase kPlaces[] = {
    {-20, 110, 46, 78}, {590, 110, 46, 78}, {600, 320, 46, 78}, {-20, -40, 46, 78},
    {-17, -17, 38, 38}, {596, -17, 38, 38}, {-17, 343, 38, 38}, {596, 343, 38, 38},
    {-46, 0, 46, 78},   {613, 0, 46, 78},   {0, 360, 38, 38},   {0, -38, 38, 38},
};

TEST(DrawPlain, ClipsAtEveryEdgeKeepingOffsets) {
  for (const PlaceCase& c : kPlaces) {
    Picture p = Numbered(c.W, c.H);
    p.At(3, 3) = kKey;
    ExpectClippedLikeUnclipped(c.X, c.Y, c.W, c.H, [&](BackSurface& s, int x, int y) {
      DrawPlain(s, x, y, p.View(), kKey);
    });
  }
}

TEST(DrawPlain, WalkerAtMinusTwentyShowsItsRightColumns) {
  Picture p = Numbered(46, 78);
  BackSurface s(kSceneWidth, kSceneHeight, nullptr);
  DrawPlain(s, -20, 110, p.View(), std::nullopt);
  EXPECT_EQ(s.Row(110)[0], p.At(20, 0));
  EXPECT_EQ(s.Row(187)[25], p.At(45, 77));
  EXPECT_EQ(s.Row(110)[26], 0u);
  EXPECT_EQ(s.Row(109)[0], 0u);
  EXPECT_EQ(s.Row(188)[0], 0u);
}

TEST(DrawBlended, ClipsAtEveryEdgeKeepingTheUnclippedScale) {
  Picture gameOver = Numbered(194, 59);
  Picture glow = Numbered(100, 100);
  const PlaceCase rects[] = {
      {-50, -20, 194, 50}, {500, 330, 194, 50}, {-30, 300, 106, 52}, {580, -10, 106, 52},
      {-194, 0, 194, 50},  {613, 0, 194, 50},   {209, 155, 194, 50},
  };
  for (const PlaceCase& c : rects) {
    for (const int a : {128, 255}) {
      ExpectClippedLikeUnclipped(c.X, c.Y, c.W, c.H, [&](BackSurface& s, int x, int y) {
        const TRect r{x, y, x + c.W, y + c.H};
        DrawAlphaBlend(s, r, gameOver.View(), Px(0, 0, 0), a);
        DrawAdditive(s, r, glow.View(), std::nullopt, a);
      });
    }
  }
}

TEST(DrawBlended, GameOverSqueezedTo50RowsSkipsTheseRows) {
  Picture p(194, 59);
  for (int y = 0; y < 59; ++y) {
    for (int x = 0; x < 194; ++x)
      p.At(x, y) = Px(y + 1, x & 0xFF, 0);
  }
  BackSurface s(kSceneWidth, kSceneHeight, nullptr);
  DrawAlphaBlend(s, {209, 155, 403, 205}, p.View(), std::nullopt, 255);
  std::set<int> shown;
  for (int y = 155; y < 205; ++y) {
    shown.insert(R(s.Row(y)[209]) - 1);
    for (int x = 209; x < 403; ++x)
      ASSERT_EQ(G(s.Row(y)[x]), (x - 209) & 0xFF);  // 1:1 across
  }
  std::set<int> skipped;
  for (int y = 0; y < 59; ++y) {
    if (!shown.count(y)) skipped.insert(y);
  }
  EXPECT_EQ(skipped, (std::set<int>{6, 13, 19, 26, 32, 39, 45, 52, 58}));
  EXPECT_EQ(R(s.Row(154)[209]), 0);
  EXPECT_EQ(R(s.Row(205)[209]), 0);
}

// stepX = floor(srcW * 65536 / dstW); column i takes source column floor(i * stepX / 65536).
TEST(DrawBlended, NearestColumnsFromTheFixedPointStep) {
  struct Case {
    int SrcW, DstW;
    std::vector<int> Columns;
  };
  const Case cases[] = {
      {2, 5, {0, 0, 0, 1, 1}},
      {5, 2, {0, 2}},
      {3, 7, {0, 0, 0, 1, 1, 2, 2}},
      {7, 3, {0, 2, 4}},
  };
  for (const Case& c : cases) {
    Picture p(c.SrcW, 1);
    for (int x = 0; x < c.SrcW; ++x)
      p.At(x, 0) = Px(x + 1, 0, 0);
    BackSurface s(c.DstW, 1, nullptr);
    DrawAlphaBlend(s, {0, 0, c.DstW, 1}, p.View(), std::nullopt, 255);
    std::vector<int> columns;
    for (int x = 0; x < c.DstW; ++x)
      columns.push_back(R(s.Row(0)[x]) - 1);
    EXPECT_EQ(columns, c.Columns) << c.SrcW << " -> " << c.DstW;
  }
}

TEST(DrawBlended, NothingForNoStrengthOrAnEmptyRectangle) {
  Picture p(4, 4, Px(200, 200, 200));
  struct Case {
    TRect Rect;
    int A;
  };
  const Case cases[] = {
      {{0, 0, 4, 4}, 0},   {{0, 0, 4, 4}, -10}, {{0, 0, 0, 4}, 128},
      {{0, 0, 4, 0}, 128}, {{3, 0, 1, 4}, 255}, {{0, 3, 4, 1}, 255},
  };
  for (const Case& c : cases) {
    BackSurface s(4, 4, nullptr);
    FillSurface(s, Px(1, 2, 3));
    const std::uint64_t before = s.Hash();
    DrawAdditive(s, c.Rect, p.View(), std::nullopt, c.A);
    DrawAlphaBlend(s, c.Rect, p.View(), std::nullopt, c.A);
    EXPECT_EQ(s.Hash(), before) << c.A;
  }
}

}  // namespace
}  // namespace kvondaci
