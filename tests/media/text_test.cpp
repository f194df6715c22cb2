// The text renderer over the embedded glyphs: where the ink goes, the game's texts, Czech
// letters, blending, clipping, backgrounds, the size drawn, and bytes that are no glyph file.
#include "assets/catalogue.h"
#include "media/surface.h"
#include "media/text.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace kvondaci {
namespace {

constexpr Pixel kWhitePixel = 0xFFFFFF;

void FillSurface(BackSurface& s, Pixel p) {
  for (int y = 0; y < s.Height(); ++y)
    std::fill(s.Row(y), s.Row(y) + s.Width(), p);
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
  BackSurface s(kSceneWidth, kSceneHeight, nullptr);
  Text().Draw(s, 509, 0, "Ukončit: ESC", kGamePixelHeight, kWhite, nullptr);
  Ink ink = InkOf(s, 0);
  EXPECT_GE(ink.X0, 509);
  EXPECT_LT(ink.X1, kSceneWidth - 1);
  EXPECT_GE(ink.Y0, 0);
  s.Fill(kBlack);
  Text().Draw(s, 5, 340, "Čas: 99", kGamePixelHeight, kWhite, nullptr);
  ink = InkOf(s, 0);
  EXPECT_EQ(ink.Y0, 340);  // the caron reaches the ascent line
  EXPECT_LT(ink.Y1, kSceneHeight);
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
    BackSurface clipped(kSceneWidth, kSceneHeight, nullptr);
    BackSurface whole(kSceneWidth + 400, kSceneHeight + 100, nullptr);
    Text().Draw(clipped, x, y, "Body: 15", kGamePixelHeight, kWhite, nullptr);
    Text().Draw(whole, x + 200, y + 50, "Body: 15", kGamePixelHeight, kWhite, nullptr);
    int wrong = 0;
    for (int sy = 0; sy < kSceneHeight; ++sy) {
      for (int sx = 0; sx < kSceneWidth; ++sx) {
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

// ---- The glyph file ------------------------------------------------------------------------

// A glyph file made in code: each glyph one fully covered column `width` wide, `height` high.
struct FileGlyph {
  std::uint32_t CodePoint;
  int Width;
  int Height;
  int Advance;
};
struct FileSize {
  int Pixels;
  std::vector<FileGlyph> Glyphs;  // the missing-letter glyph (0xFFFFFFFF) first
};
constexpr std::uint32_t kMissing = 0xFFFFFFFF;

std::vector<std::uint8_t> GlyphFile(const std::vector<FileSize>& sizes, int version = 1) {
  std::vector<std::uint8_t> out = {'K', 'V', 'G', 'L'};
  auto put = [&](std::uint32_t v, int bytes) {
    for (int k = 0; k < bytes; ++k)
      out.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
  };
  put(static_cast<std::uint32_t>(version), 2);
  put(static_cast<std::uint32_t>(sizes.size()), 2);
  for (const FileSize& size : sizes) {
    put(static_cast<std::uint32_t>(size.Pixels), 2);
    put(static_cast<std::uint32_t>(size.Pixels + 2), 2);  // cell height
    put(static_cast<std::uint32_t>(size.Glyphs.size()), 4);
    for (const FileGlyph& g : size.Glyphs) {
      put(g.CodePoint, 4);
      put(0, 2);  // ink at the pen
      put(0, 2);  // and at the cell's top
      put(static_cast<std::uint32_t>(g.Width), 2);
      put(static_cast<std::uint32_t>(g.Height), 2);
      put(static_cast<std::uint32_t>(g.Advance), 2);
      out.insert(out.end(), static_cast<std::size_t>(g.Width) * g.Height, 255);
    }
  }
  return out;
}

// Sizes 10 and 20: "A" is 1 × 10 or 2 × 20, the missing-letter glyph 3 × 3 or 4 × 4.
const std::vector<FileSize> kTwoSizes = {
    {10, {{kMissing, 3, 3, 4}, {'A', 1, 10, 2}, {U'č', 1, 5, 2}}},
    {20, {{kMissing, 4, 4, 5}, {'A', 2, 20, 3}}}};

TEST(GlyphFile, DrawsTheNearestSizeAndTheMissingGlyphForLettersItLacks) {
  const std::vector<std::uint8_t> file = GlyphFile(kTwoSizes);
  const std::unique_ptr<TextRenderer> text = MakeFontText(file);
  struct Case {
    int PixelHeight;
    const char* Text;
    int Changed;  // white pixels
  };
  const Case cases[] = {{10, "A", 10},   {20, "A", 40}, {1, "A", 10},  {14, "A", 10},
                        {15, "A", 40},   {16, "A", 40}, {99, "A", 40}, {10, "AA", 20},
                        {10, "č", 5},    {20, "č", 16}, {10, "Q", 9},  {10, "\xE2\x82\xAC", 9},
                        {10, "\xFF", 9}, {0, "A", 0},   {10, "", 0}};
  for (const Case& c : cases) {
    BackSurface s(60, 40, nullptr);
    text->Draw(s, 5, 5, c.Text, c.PixelHeight, kWhite, nullptr);
    int white = 0;
    for (int y = 0; y < s.Height(); ++y)
      white += static_cast<int>(std::count(s.Row(y), s.Row(y) + s.Width(), kWhitePixel));
    EXPECT_EQ(white, c.Changed) << c.PixelHeight << " '" << c.Text << "'";
  }
}

TEST(GlyphFile, RejectsBytesThatAreNoGlyphFile) {
  std::vector<std::uint8_t> truncated = GlyphFile(kTwoSizes);
  truncated.pop_back();
  std::vector<std::uint8_t> trailing = GlyphFile(kTwoSizes);
  trailing.push_back(0);
  const std::vector<std::uint8_t> cases[] = {
      {},
      {1, 2, 3, 4, 5, 6, 7, 8},
      truncated,
      trailing,
      GlyphFile(kTwoSizes, 2),
      GlyphFile({}),
      GlyphFile({{10, {}}}),
      GlyphFile({{10, {{'A', 1, 1, 1}}}}),  // no missing-letter glyph first
      GlyphFile({{10, {{kMissing, 1, 1, 1}, {'B', 1, 1, 1}, {'A', 1, 1, 1}}}}),
      GlyphFile({{10, {{kMissing, 1, 1, 1}, {'A', 1, 1, 1}, {'A', 1, 1, 1}}}}),
      GlyphFile({{10, {{kMissing, 1, 1, 1}, {0x110000, 1, 1, 1}}}}),
      GlyphFile({{0, {{kMissing, 1, 1, 1}}}}),
      GlyphFile({{10, {{kMissing, 1, 1, 1}}}, {10, {{kMissing, 1, 1, 1}}}}),
  };
  int k = 0;
  for (const std::vector<std::uint8_t>& bytes : cases) {
    try {
      MakeFontText(bytes);
      ADD_FAILURE() << "case " << k << " was taken";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()).rfind("Font: not a glyph file: ", 0), 0u) << e.what();
    }
    ++k;
  }
}

}  // namespace
}  // namespace kvondaci
