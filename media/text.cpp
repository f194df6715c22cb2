// Text from the embedded glyph file. Every pixel size the file holds becomes a glyph set when
// the renderer is made: a table for the code points below U+0180, a map for the rest, and the
// glyph of code points the font lacks (its empty box) for everything else.
#include "media/text.h"

#include "media/byte_reader.h"
#include "media/surface.h"
#include "media/utf8.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace kvondaci {

namespace {

constexpr int kFullCoverage = 255;
// Glyphs below this code point live in a table; the Czech letters all lie below it.
constexpr char32_t kTableEnd = 0x180;
constexpr std::uint32_t kMissingGlyph = 0xFFFFFFFF;
constexpr std::uint16_t kGlyphFileVersion = 1;
constexpr std::size_t kFileHeaderBytes = 8;
constexpr std::size_t kSizeHeaderBytes = 8;
constexpr std::size_t kGlyphHeaderBytes = 14;
constexpr char32_t kLastCodePoint = 0x10FFFF;

// A glyph's ink as coverage 0..255, placed relative to the pen position on the cell's top.
struct Glyph {
  int OffsetX = 0;
  int OffsetY = 0;
  int Width = 0;
  int Height = 0;
  int Advance = 0;
  std::span<const std::uint8_t> Coverage;  // in the glyph file
};

// The glyphs of one pixel size.
class GlyphSet {
 public:
  explicit GlyphSet(int cellHeight) : cellHeight_(cellHeight), table_(kTableEnd, nullptr) {}
  GlyphSet(const GlyphSet&) = delete;  // the lookups point into the set itself
  GlyphSet& operator=(const GlyphSet&) = delete;

  int CellHeight() const { return cellHeight_; }

  // `missing` first, then the font's code points in rising order.
  void Add(std::uint32_t codePoint, const Glyph& g, const std::string& fail) {
    if (!haveMissing_) {
      if (codePoint != kMissingGlyph)
        throw std::runtime_error(fail + "no glyph for missing letters");
      missing_ = g;
      haveMissing_ = true;
      return;
    }
    if (codePoint > kLastCodePoint || (count_ > 0 && codePoint <= last_)) {
      throw std::runtime_error(fail + "code points out of order");
    }
    last_ = codePoint;
    ++count_;
    glyphs_.push_back(g);
    codePoints_.push_back(static_cast<char32_t>(codePoint));
  }

  // Binds the lookups once every glyph is in (the vector no longer moves).
  void Finish(const std::string& fail) {
    if (!haveMissing_) throw std::runtime_error(fail + "a size without glyphs");
    for (std::size_t k = 0; k < glyphs_.size(); ++k) {
      const char32_t c = codePoints_[k];
      if (c < kTableEnd) {
        table_[c] = &glyphs_[k];
      } else {
        others_.emplace(c, &glyphs_[k]);
      }
    }
  }

  const Glyph& Get(char32_t c) const {
    if (c < kTableEnd) {
      const Glyph* g = table_[c];
      return g ? *g : missing_;
    }
    const auto it = others_.find(c);
    return it == others_.end() ? missing_ : *it->second;
  }

 private:
  int cellHeight_;
  bool haveMissing_ = false;
  Glyph missing_;
  std::size_t count_ = 0;
  std::uint32_t last_ = 0;
  std::vector<Glyph> glyphs_;
  std::vector<char32_t> codePoints_;
  std::vector<const Glyph*> table_;
  std::unordered_map<char32_t, const Glyph*> others_;
};

std::int16_t I16(const ByteReader& r, std::size_t at) {
  return static_cast<std::int16_t>(r.U16(at));
}

// Reads every size of the glyph file; the coverage stays where it lies.
std::map<int, GlyphSet> ReadGlyphFile(std::span<const std::uint8_t> bytes) {
  const std::string fail = "Font: not a glyph file: ";
  const ByteReader r(bytes, fail);
  if (!r.IdIs(0, "KVGL")) throw std::runtime_error(fail + "no KVGL mark");
  if (r.U16(4) != kGlyphFileVersion) {
    throw std::runtime_error(fail + "version " + std::to_string(r.U16(4)));
  }
  const int sizes = r.U16(6);
  if (sizes == 0) throw std::runtime_error(fail + "no sizes");
  std::map<int, GlyphSet> sets;
  std::size_t at = kFileHeaderBytes;
  for (int s = 0; s < sizes; ++s) {
    const int pixelHeight = r.U16(at);
    const int cellHeight = r.U16(at + 2);
    const std::uint32_t count = r.U32(at + 4);
    at += kSizeHeaderBytes;
    if (pixelHeight == 0) throw std::runtime_error(fail + "a size of 0 pixels");
    auto [it, made] = sets.try_emplace(pixelHeight, cellHeight);
    if (!made) throw std::runtime_error(fail + "size " + std::to_string(pixelHeight) + " twice");
    for (std::uint32_t k = 0; k < count; ++k) {
      const std::uint32_t codePoint = r.U32(at);
      Glyph g;
      g.OffsetX = I16(r, at + 4);
      g.OffsetY = I16(r, at + 6);
      g.Width = r.U16(at + 8);
      g.Height = r.U16(at + 10);
      g.Advance = I16(r, at + 12);
      at += kGlyphHeaderBytes;
      const std::size_t area =
          static_cast<std::size_t>(g.Width) * static_cast<std::size_t>(g.Height);
      g.Coverage = r.Bytes(at, area);
      at += area;
      it->second.Add(codePoint, g, fail);
    }
    it->second.Finish(fail);
  }
  if (at != r.Size()) throw std::runtime_error(fail + "bytes after the last size");
  return sets;
}

// d' = d + (c - d) * coverage / 255, rounded; 255 never divides into an exact half.
inline int BlendChannel(int d, int c, int coverage) {
  return (d * (kFullCoverage - coverage) + c * coverage + kFullCoverage / 2) / kFullCoverage;
}

void BlendGlyph(BackSurface& dest, int penX, int top, const Glyph& g, Pixel colour) {
  const TRect& on = dest.DrawBounds();
  const int left = penX + g.OffsetX;
  const int upper = top + g.OffsetY;
  const int x0 = std::max(left, on.Left);
  const int y0 = std::max(upper, on.Top);
  const int x1 = std::min(left + g.Width, on.Right);
  const int y1 = std::min(upper + g.Height, on.Bottom);
  const int cr = static_cast<int>((colour >> 16) & 0xFF);
  const int cg = static_cast<int>((colour >> 8) & 0xFF);
  const int cb = static_cast<int>(colour & 0xFF);
  if (x0 >= x1 || y0 >= y1) return;
  Pixel* d = dest.Block(x0, y0, x1, y1);
  for (int y = y0; y < y1; ++y, d += dest.Width()) {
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

class FontText final : public TextRenderer {
 public:
  explicit FontText(std::span<const std::uint8_t> glyphs) : sets_(ReadGlyphFile(glyphs)) {}

  void Draw(BackSurface& dest, int x, int y, std::string_view text, int pixelHeight, TColor color,
            const TColor* background) override {
    if (pixelHeight <= 0 || text.empty()) return;
    const GlyphSet& set = SetFor(pixelHeight);
    if (background) {
      int width = 0;
      for (std::size_t at = 0; at < text.size();)
        width += set.Get(NextCodePoint(text, at)).Advance;
      dest.FillBlock(x, y, x + width, y + set.CellHeight(), PixelOf(*background));
    }
    const Pixel colour = PixelOf(color);
    int penX = x;
    for (std::size_t at = 0; at < text.size();) {
      const Glyph& g = set.Get(NextCodePoint(text, at));
      if (!g.Coverage.empty()) BlendGlyph(dest, penX, y, g, colour);
      penX += g.Advance;
    }
  }

  TRect Bounds(int x, int y, std::string_view text, int pixelHeight,
               bool background) const override {
    if (pixelHeight <= 0 || text.empty()) return {};
    const GlyphSet& set = SetFor(pixelHeight);
    int left = x, top = y, right = x, bottom = y;
    auto take = [&](int x0, int y0, int x1, int y1) {
      if (x0 >= x1 || y0 >= y1) return;
      if (right <= left) {  // nothing taken yet
        left = x0, top = y0, right = x1, bottom = y1;
        return;
      }
      left = std::min(left, x0), top = std::min(top, y0);
      right = std::max(right, x1), bottom = std::max(bottom, y1);
    };
    int penX = x;
    for (std::size_t at = 0; at < text.size();) {
      const Glyph& g = set.Get(NextCodePoint(text, at));
      if (!g.Coverage.empty()) {
        take(penX + g.OffsetX, y + g.OffsetY, penX + g.OffsetX + g.Width, y + g.OffsetY + g.Height);
      }
      penX += g.Advance;
    }
    if (background) take(x, y, penX, y + set.CellHeight());
    return {left, top, right, bottom};
  }

 private:
  // The nearest size held; of two as near, the larger.
  const GlyphSet& SetFor(int pixelHeight) const {
    auto above = sets_.lower_bound(pixelHeight);
    if (above == sets_.end()) return std::prev(above)->second;
    if (above->first == pixelHeight || above == sets_.begin()) return above->second;
    const auto below = std::prev(above);
    return pixelHeight - below->first < above->first - pixelHeight ? below->second : above->second;
  }

  std::map<int, GlyphSet> sets_;
};

}  // namespace

std::unique_ptr<TextRenderer> MakeFontText(std::span<const std::uint8_t> glyphs) {
  return std::make_unique<FontText>(glyphs);
}

}  // namespace kvondaci
