// Text through SDL2_ttf from the embedded font. Each pixel size gets its glyphs rasterised once,
// as coverage masks with their advances, when it is first used; drawing only blends the masks.
#include "media/text.h"

#include "media/sdl_handles.h"
#include "media/surface.h"
#include "media/utf8.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <algorithm>
#include <array>
#include <limits>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace kvondaci {

namespace {

// At 72 dots per inch a font opened at n points has an em of n pixels.
constexpr unsigned kFontDpi = 72;
// The size the game's texts use (12 points at 96 pixels per inch), made when the font opens.
constexpr int kSetUpPixelHeight = 16;
constexpr int kFullCoverage = 255;
// Glyphs below this code point live in a table; the Czech letters all lie below it.
constexpr char32_t kTableEnd = 0x180;
constexpr char32_t kFirstPrintable = 32;
constexpr char32_t kLastPrintable = 126;
// Czech letters beyond ASCII, small and capital, rasterised with the printable ASCII set.
constexpr std::array<char32_t, 30> kCzechLetters = {
    U'á', U'č', U'ď', U'é', U'ě', U'í', U'ň', U'ó', U'ř', U'š', U'ť', U'ú', U'ů', U'ý', U'ž',
    U'Á', U'Č', U'Ď', U'É', U'Ě', U'Í', U'Ň', U'Ó', U'Ř', U'Š', U'Ť', U'Ú', U'Ů', U'Ý', U'Ž'};

struct TtfLibrary {
  TtfLibrary() {
    if (TTF_Init() != 0) throw std::runtime_error(std::string("SDL_ttf: ") + TTF_GetError());
  }
  ~TtfLibrary() { TTF_Quit(); }
  TtfLibrary(const TtfLibrary&) = delete;
  TtfLibrary& operator=(const TtfLibrary&) = delete;
};

using FontPtr = SdlHandle<TTF_Font, TTF_CloseFont>;

// A glyph's ink as coverage 0..255, placed relative to the pen position on the ascent line.
struct Glyph {
  bool Made = false;
  int OffsetX = 0;
  int OffsetY = 0;
  int Width = 0;
  int Height = 0;
  int Advance = 0;
  std::vector<std::uint8_t> Coverage;
};

FontPtr OpenFont(std::span<const std::uint8_t> ttf, int pixelHeight) {
  if (ttf.empty() || ttf.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    throw std::runtime_error("Font: no usable font data");
  }
  SDL_RWops* rw = SDL_RWFromConstMem(ttf.data(), static_cast<int>(ttf.size()));
  if (!rw) throw std::runtime_error(std::string("Font: ") + SDL_GetError());
  // freesrc = 1: the font closes the stream, also when opening fails.
  FontPtr font(TTF_OpenFontDPIRW(rw, 1, pixelHeight, kFontDpi, kFontDpi));
  if (!font) throw std::runtime_error(std::string("Font: cannot open: ") + TTF_GetError());
  return font;
}

// The glyphs of one pixel size.
class GlyphSet {
 public:
  GlyphSet(std::span<const std::uint8_t> ttf, int pixelHeight)
      : font_(OpenFont(ttf, pixelHeight)), ascent_(TTF_FontAscent(font_.get())),
        cellHeight_(TTF_FontHeight(font_.get())), table_(kTableEnd) {
    for (char32_t c = kFirstPrintable; c <= kLastPrintable; ++c)
      Get(c);
    for (const char32_t c : kCzechLetters)
      Get(c);
  }

  int CellHeight() const { return cellHeight_; }

  // A glyph not made yet is made now, once; the set above covers the game's texts.
  const Glyph& Get(char32_t c) {
    if (c < kTableEnd) {
      Glyph& g = table_[c];
      if (!g.Made) g = Make(c);
      return g;
    }
    auto it = others_.find(c);
    if (it == others_.end()) it = others_.emplace(c, Make(c)).first;
    return it->second;
  }

 private:
  Glyph Make(char32_t c) {
    Glyph g;
    g.Made = true;
    int minX = 0, maxX = 0, minY = 0, maxY = 0;
    if (TTF_GlyphMetrics32(font_.get(), c, &minX, &maxX, &minY, &maxY, &g.Advance) != 0) {
      return g;  // nothing to show and no room taken
    }
    const SDL_Color white{0xFF, 0xFF, 0xFF, 0xFF};
    SurfacePtr s(TTF_RenderGlyph32_Blended(font_.get(), c, white));
    if (!s || s->format->format != SDL_PIXELFORMAT_ARGB8888) return g;
    // The rendered cell starts at the pen, moved left by a negative bearing and up by ink that
    // rises above the ascent line.
    const int cellX = std::min(0, minX);
    const int cellY = -std::max(0, maxY - ascent_);
    if (SDL_MUSTLOCK(s.get())) SDL_LockSurface(s.get());
    auto coverageAt = [&](int x, int y) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(
          static_cast<const std::uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch);
      return static_cast<std::uint8_t>(row[x] >> 24);
    };
    // Only the ink's bounding box is kept.
    int x0 = s->w, y0 = s->h, x1 = 0, y1 = 0;
    for (int y = 0; y < s->h; ++y) {
      for (int x = 0; x < s->w; ++x) {
        if (coverageAt(x, y) == 0) continue;
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x + 1);
        y1 = std::max(y1, y + 1);
      }
    }
    if (x0 < x1 && y0 < y1) {
      g.OffsetX = cellX + x0;
      g.OffsetY = cellY + y0;
      g.Width = x1 - x0;
      g.Height = y1 - y0;
      g.Coverage.resize(static_cast<std::size_t>(g.Width) * static_cast<std::size_t>(g.Height));
      for (int y = 0; y < g.Height; ++y) {
        for (int x = 0; x < g.Width; ++x) {
          g.Coverage[static_cast<std::size_t>(y) * g.Width + x] = coverageAt(x0 + x, y0 + y);
        }
      }
    }
    if (SDL_MUSTLOCK(s.get())) SDL_UnlockSurface(s.get());
    return g;
  }

  FontPtr font_;
  int ascent_;
  int cellHeight_;
  std::vector<Glyph> table_;
  std::unordered_map<char32_t, Glyph> others_;
};

// d' = d + (c - d) * coverage / 255, rounded; 255 never divides into an exact half.
inline int BlendChannel(int d, int c, int coverage) {
  return (d * (kFullCoverage - coverage) + c * coverage + kFullCoverage / 2) / kFullCoverage;
}

void BlendGlyph(BackSurface& dest, int penX, int top, const Glyph& g, Pixel colour) {
  const int left = penX + g.OffsetX;
  const int upper = top + g.OffsetY;
  const int x0 = std::max(left, 0);
  const int y0 = std::max(upper, 0);
  const int x1 = std::min(left + g.Width, dest.Width());
  const int y1 = std::min(upper + g.Height, dest.Height());
  const int cr = static_cast<int>((colour >> 16) & 0xFF);
  const int cg = static_cast<int>((colour >> 8) & 0xFF);
  const int cb = static_cast<int>(colour & 0xFF);
  for (int y = y0; y < y1; ++y) {
    Pixel* d = dest.Row(y);
    const std::uint8_t* cov = g.Coverage.data() + static_cast<std::size_t>(y - upper) * g.Width;
    for (int x = x0; x < x1; ++x) {
      const int k = cov[x - left];
      if (k == 0) continue;
      if (k == kFullCoverage) {
        d[x] = colour;
        continue;
      }
      const Pixel p = d[x];
      const int r = BlendChannel(static_cast<int>((p >> 16) & 0xFF), cr, k);
      const int gr = BlendChannel(static_cast<int>((p >> 8) & 0xFF), cg, k);
      const int b = BlendChannel(static_cast<int>(p & 0xFF), cb, k);
      d[x] = (static_cast<Pixel>(r) << 16) | (static_cast<Pixel>(gr) << 8) | static_cast<Pixel>(b);
    }
  }
}

void FillCells(BackSurface& dest, int x0, int y0, int x1, int y1, Pixel colour) {
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, dest.Width());
  y1 = std::min(y1, dest.Height());
  for (int y = y0; y < y1; ++y)
    std::fill(dest.Row(y) + x0, dest.Row(y) + x1, colour);
}

class FontText final : public TextRenderer {
 public:
  explicit FontText(std::span<const std::uint8_t> ttf) : ttf_(ttf) { SetFor(kSetUpPixelHeight); }

  void Draw(BackSurface& dest, int x, int y, std::string_view text, int pixelHeight, TColor color,
            const TColor* background) override {
    if (pixelHeight <= 0 || text.empty()) return;
    GlyphSet& set = SetFor(pixelHeight);
    if (background) {
      int width = 0;
      for (std::size_t at = 0; at < text.size();)
        width += set.Get(NextCodePoint(text, at)).Advance;
      FillCells(dest, x, y, x + width, y + set.CellHeight(), PixelOf(*background));
    }
    const Pixel colour = PixelOf(color);
    int penX = x;
    for (std::size_t at = 0; at < text.size();) {
      const Glyph& g = set.Get(NextCodePoint(text, at));
      if (!g.Coverage.empty()) BlendGlyph(dest, penX, y, g, colour);
      penX += g.Advance;
    }
  }

 private:
  GlyphSet& SetFor(int pixelHeight) {
    auto it = sets_.find(pixelHeight);
    if (it == sets_.end()) {
      it = sets_.emplace(pixelHeight, std::make_unique<GlyphSet>(ttf_, pixelHeight)).first;
    }
    return *it->second;
  }

  TtfLibrary library_;  // first made, last gone: the fonts close before SDL_ttf quits
  std::span<const std::uint8_t> ttf_;
  std::unordered_map<int, std::unique_ptr<GlyphSet>> sets_;
};

}  // namespace

std::unique_ptr<TextRenderer> MakeFontText(std::span<const std::uint8_t> ttf) {
  return std::make_unique<FontText>(ttf);
}

}  // namespace kvondaci
