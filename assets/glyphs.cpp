// Build-time tool: rasterises the text font's glyphs with FreeType at the pixel sizes the game
// draws, into the glyph file the program embeds (read by media/text.cpp). It runs on the build
// machine for every target, so the desktop, the page and Windows blend the same coverage.
// Usage: kvondaci-glyphs OUT FONT.ttf PIXELS...
//
// Glyphs are made as the runtime once made them through SDL2_ttf: the em at n pixels (n points
// at 72 dots per inch), normal hinting, 8-bit anti-aliased coverage placed at the bitmap's
// bearing below the ascent line, the advance rounded up to whole pixels; only the ink's
// bounding box is kept.
//
// The file, little-endian: "KVGL", u16 version 1, u16 number of sizes; per size u16 pixel
// height, u16 cell height, u32 number of glyphs; per glyph u32 code point (0xFFFFFFFF for the
// glyph of code points the font lacks, which comes first), i16 ink left and top relative to the
// pen and the cell's top, u16 ink width and height, i16 advance, then width × height coverage
// bytes row by row. The code points follow in rising order.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t kMissingGlyph = 0xFFFFFFFF;
constexpr FT_UInt kDotsPerInch = 72;
constexpr int kMaxPixelHeight = 255;

// 26.6 fixed point rounded up to whole pixels.
long Ceil26Dot6(FT_Long v) { return (v + 63) >> 6; }

struct Glyph {
  std::uint32_t CodePoint = 0;
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  int Advance = 0;
  std::vector<std::uint8_t> Coverage;
};

struct LibraryDone {
  void operator()(FT_Library l) const { FT_Done_FreeType(l); }
};
struct FaceDone {
  void operator()(FT_Face f) const { FT_Done_Face(f); }
};
using LibraryPtr = std::unique_ptr<std::remove_pointer_t<FT_Library>, LibraryDone>;
using FacePtr = std::unique_ptr<std::remove_pointer_t<FT_Face>, FaceDone>;

void Check(FT_Error error, const std::string& what) {
  if (error != 0)
    throw std::runtime_error(what + " (FreeType error " + std::to_string(error) + ")");
}

Glyph Make(FT_Face face, FT_UInt index, std::uint32_t codePoint, int ascent) {
  Check(FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL),
        "cannot load glyph " + std::to_string(index));
  FT_GlyphSlot slot = face->glyph;
  Glyph g;
  g.CodePoint = codePoint;
  g.Advance = static_cast<int>(Ceil26Dot6(slot->metrics.horiAdvance));
  Check(FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL),
        "cannot render glyph " + std::to_string(index));
  const FT_Bitmap& b = slot->bitmap;
  if (b.width == 0 || b.rows == 0) return g;
  if (b.pixel_mode != FT_PIXEL_MODE_GRAY || b.num_grays != 256) {
    throw std::runtime_error("glyph " + std::to_string(index) + " is no 8-bit coverage bitmap");
  }
  const int w = static_cast<int>(b.width);
  const int h = static_cast<int>(b.rows);
  auto at = [&](int x, int y) { return b.buffer[static_cast<std::ptrdiff_t>(y) * b.pitch + x]; };
  int x0 = w, y0 = h, x1 = 0, y1 = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (at(x, y) == 0) continue;
      x0 = std::min(x0, x);
      y0 = std::min(y0, y);
      x1 = std::max(x1, x + 1);
      y1 = std::max(y1, y + 1);
    }
  }
  if (x0 >= x1) return g;
  g.Left = slot->bitmap_left + x0;
  g.Top = ascent - slot->bitmap_top + y0;
  g.Width = x1 - x0;
  g.Height = y1 - y0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      g.Coverage.push_back(at(x, y));
  return g;
}

class Writer {
 public:
  void U16(int v) {
    if (v < 0 || v > 0xFFFF) throw std::runtime_error("value out of range: " + std::to_string(v));
    Put(static_cast<std::uint32_t>(v), 2);
  }
  void I16(int v) {
    if (v < -0x8000 || v > 0x7FFF)
      throw std::runtime_error("value out of range: " + std::to_string(v));
    Put(static_cast<std::uint32_t>(v), 2);
  }
  void U32(std::uint32_t v) { Put(v, 4); }
  void Bytes(const std::vector<std::uint8_t>& b) { out_.insert(out_.end(), b.begin(), b.end()); }
  const std::vector<std::uint8_t>& Out() const { return out_; }

 private:
  void Put(std::uint32_t v, int count) {
    for (int k = 0; k < count; ++k)
      out_.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
  }
  std::vector<std::uint8_t> out_;
};

void WriteSize(Writer& w, FT_Face face, int pixels) {
  Check(FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(pixels) * 64, kDotsPerInch, kDotsPerInch),
        "cannot set the size " + std::to_string(pixels));
  const FT_Fixed scale = face->size->metrics.y_scale;
  const int ascent = static_cast<int>(Ceil26Dot6(FT_MulFix(face->ascender, scale)));
  const int cellHeight =
      static_cast<int>(Ceil26Dot6(FT_MulFix(face->ascender - face->descender, scale)));
  std::vector<Glyph> glyphs;
  glyphs.push_back(Make(face, 0, kMissingGlyph, ascent));
  FT_UInt index = 0;
  for (FT_ULong c = FT_Get_First_Char(face, &index); index != 0;
       c = FT_Get_Next_Char(face, c, &index)) {
    glyphs.push_back(Make(face, index, static_cast<std::uint32_t>(c), ascent));
  }
  w.U16(pixels);
  w.U16(cellHeight);
  w.U32(static_cast<std::uint32_t>(glyphs.size()));
  for (const Glyph& g : glyphs) {
    w.U32(g.CodePoint);
    w.I16(g.Left);
    w.I16(g.Top);
    w.U16(g.Width);
    w.U16(g.Height);
    w.I16(g.Advance);
    w.Bytes(g.Coverage);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::cerr << "usage: kvondaci-glyphs OUT FONT.ttf PIXELS...\n";
    return 2;
  }
  try {
    std::ifstream in(argv[2], std::ios::binary);
    if (!in) throw std::runtime_error(std::string("cannot read '") + argv[2] + "'");
    const std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(in)), {});
    FT_Library raw = nullptr;
    Check(FT_Init_FreeType(&raw), "cannot start FreeType");
    const LibraryPtr library(raw);
    FT_Face rawFace = nullptr;
    Check(FT_New_Memory_Face(library.get(), ttf.data(), static_cast<FT_Long>(ttf.size()), 0,
                             &rawFace),
          std::string("'") + argv[2] + "' is no font FreeType can open");
    const FacePtr face(rawFace);
    if (!FT_IS_SCALABLE(face.get())) throw std::runtime_error("the font is not scalable");
    Writer w;
    for (const char c : std::string("KVGL"))
      w.Bytes({static_cast<std::uint8_t>(c)});
    w.U16(1);
    w.U16(argc - 3);
    for (int i = 3; i < argc; ++i) {
      char* end = nullptr;
      const long pixels = std::strtol(argv[i], &end, 10);
      if (*end != '\0' || pixels < 1 || pixels > kMaxPixelHeight) {
        throw std::runtime_error(std::string("not a pixel height from 1 to 255: '") + argv[i] +
                                 "'");
      }
      WriteSize(w, face.get(), static_cast<int>(pixels));
    }
    std::ofstream out(argv[1], std::ios::binary);
    out.write(reinterpret_cast<const char*>(w.Out().data()),
              static_cast<std::streamsize>(w.Out().size()));
    if (!out) throw std::runtime_error(std::string("cannot write '") + argv[1] + "'");
  } catch (const std::exception& e) {
    std::cerr << "kvondaci-glyphs: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
