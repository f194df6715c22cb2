// Shared pieces of the asset generator: rasters, random source, cairo helpers, flattening.
#include "assets/make/common.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace kvondaci::make {

// The state only steps by a fixed odd constant, and the scrambling works on a copy. So every seed,
// zero included, runs through all 2^64 states before repeating.
std::uint64_t Rng::Next() {
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

// Keeps the top 53 bits, as many as a double holds exactly, and divides by 2^53, so the largest
// result is just under 1.
double Rng::Uniform() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
double Rng::Uniform(double lo, double hi) { return lo + (hi - lo) * Uniform(); }
// Int(1, 6) takes Next() % 6, which is 0 to 5, and adds 1. `hi` must not be below `lo`: at `hi ==
// lo - 1` the divisor would be zero.
int Rng::Int(int lo, int hi) {
  return lo + static_cast<int>(Next() % static_cast<std::uint64_t>(hi - lo + 1));
}
double Rng::Gauss() {
  // Sum of uniforms: close enough to normal for texture and noise, and exact on every machine.
  double sum = 0;
  for (int i = 0; i < 6; ++i)
    sum += Uniform();
  // Six uniforms have mean 3 and variance 6/12, so taking off 3 and scaling by the root of 2 gives
  // variance 1. Results stay within about 4.24 of zero.
  return (sum - 3.0) * std::sqrt(2.0);
}

SurfacePtr NewSurface(int width, int height) {
  SurfacePtr s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  // cairo reports failure through an error surface rather than a null pointer, so the status has
  // to be asked for.
  if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error("cannot create a cairo surface");
  return s;
}

CairoPtr NewContext(cairo_surface_t* surface) {
  CairoPtr cr(cairo_create(surface));
  cairo_set_antialias(cr.get(), CAIRO_ANTIALIAS_GOOD);
  return cr;
}

void SetRgb(cairo_t* cr, Rgb c, double alpha) {
  cairo_set_source_rgba(cr, c.R / 255.0, c.G / 255.0, c.B / 255.0, alpha);
}

namespace {

struct Argb {
  int A, R, G, B;  // premultiplied
};

Argb ReadArgb(cairo_surface_t* surface, int x, int y) {
  const std::uint32_t v = ArgbAt(surface, x, y);
  return {static_cast<int>(v >> 24), static_cast<int>((v >> 16) & 0xFF),
          static_cast<int>((v >> 8) & 0xFF), static_cast<int>(v & 0xFF)};
}

// Divides with rounding: c = 64 at a = 128 gives (16320 + 64) / 128 = 128. `a` must not be zero.
std::uint8_t Unpremultiply(int c, int a) {
  return static_cast<std::uint8_t>(std::min(255, (c * 255 + a / 2) / a));
}

}  // namespace

std::uint32_t ArgbAt(cairo_surface_t* surface, int x, int y) {
  // Rows are `stride` bytes apart, which may be more than width * 4. Each pixel is a native-endian
  // 32-bit word, so it is copied whole and split by shifts, not byte by byte.
  const unsigned char* row =
      cairo_image_surface_get_data(surface) +
      static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(surface);
  std::uint32_t v;
  std::memcpy(&v, row + static_cast<std::ptrdiff_t>(x) * 4, sizeof v);
  return v;
}

Raster ToRaster(cairo_surface_t* surface, Rgb ground) {
  cairo_surface_flush(surface);
  const int w = cairo_image_surface_get_width(surface);
  const int h = cairo_image_surface_get_height(surface);
  Raster out(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const Argb p = ReadArgb(surface, x, y);
      // The channel is already multiplied by alpha, so only the ground is scaled: c = 64, A = 128
      // over g = 200 gives 64 + 100 = 164.
      const auto over = [&](int c, int g) {
        return static_cast<std::uint8_t>(std::min(255, c + (g * (255 - p.A) + 127) / 255));
      };
      out.At(x, y) = {over(p.R, ground.R), over(p.G, ground.G), over(p.B, ground.B)};
    }
  return out;
}

Raster Flatten(cairo_surface_t* surface, Rgb key, int alphaThreshold, int minDistance) {
  cairo_surface_flush(surface);
  const int w = cairo_image_surface_get_width(surface);
  const int h = cairo_image_surface_get_height(surface);
  Raster out(w, h, key);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const Argb p = ReadArgb(surface, x, y);
      // Skipped pixels keep the key that filled the raster. A threshold of at least 1 also keeps
      // zero alpha away from the division in Unpremultiply.
      if (p.A < alphaThreshold) continue;
      const Rgb c{Unpremultiply(p.R, p.A), Unpremultiply(p.G, p.A), Unpremultiply(p.B, p.A)};
      const int distance =
          std::max({std::abs(c.R - key.R), std::abs(c.G - key.G), std::abs(c.B - key.B)});
      // With key (255, 0, 255), a pixel of (255, 60, 255) has distance 60 and is refused at the
      // default 64.
      if (distance < minDistance)
        throw std::runtime_error("a sprite pixel at (" + std::to_string(x) + ", " +
                                 std::to_string(y) + ") comes too close to its key colour");
      out.At(x, y) = c;
    }
  return out;
}

SurfacePtr FromRaster(const Raster& r) {
  SurfacePtr s = NewSurface(r.Width, r.Height);
  // Writing pixels directly needs a flush before and a dirty mark after, or cairo may work from
  // stale contents.
  cairo_surface_flush(s.get());
  unsigned char* data = cairo_image_surface_get_data(s.get());
  const int stride = cairo_image_surface_get_stride(s.get());
  for (int y = 0; y < r.Height; ++y)
    for (int x = 0; x < r.Width; ++x) {
      const Rgb c = r.At(x, y);
      const std::uint32_t v =
          0xFF000000u | (std::uint32_t{c.R} << 16) | (std::uint32_t{c.G} << 8) | c.B;
      std::memcpy(data + static_cast<std::ptrdiff_t>(y) * stride + x * 4, &v, sizeof v);
    }
  cairo_surface_mark_dirty(s.get());
  return s;
}

double HashNoise(int x, int y, std::uint64_t seed) {
  // x fills the upper half and y the lower. Going through uint32 stops a negative y from spreading
  // its sign over x's bits, so under one seed different points start from different states.
  std::uint64_t h = seed ^ (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) ^
                    static_cast<std::uint32_t>(y);
  Rng rng(h);
  rng.Next();
  return rng.Uniform(-1, 1);
}

double ValueNoise(double x, double y, double scale, std::uint64_t seed) {
  const double fx = x / scale, fy = y / scale;
  // floor, not truncation, keeps cells even across zero: -0.5 falls in cell -1 with fraction 0.5.
  const int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
  // The curve is flat at 0 and 1, so neighbouring cells meet without a visible crease.
  const auto smooth = [](double t) { return t * t * (3 - 2 * t); };
  const double tx = smooth(fx - ix), ty = smooth(fy - iy);
  const double a = HashNoise(ix, iy, seed), b = HashNoise(ix + 1, iy, seed);
  const double c = HashNoise(ix, iy + 1, seed), d = HashNoise(ix + 1, iy + 1, seed);
  return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

void Blit(Raster& dst, const Raster& src, int x, int y) {
  for (int sy = 0; sy < src.Height; ++sy)
    for (int sx = 0; sx < src.Width; ++sx) {
      const int dx = x + sx, dy = y + sy;
      // Whatever falls outside `dst` is dropped, so x and y may be negative.
      if (dx >= 0 && dy >= 0 && dx < dst.Width && dy < dst.Height) dst.At(dx, dy) = src.At(sx, sy);
    }
}

namespace {

constexpr const char* kBoldFontPath = KVONDACI_BOLD_FONT;

class FontHolder {
 public:
  FontHolder() {
    if (FT_Init_FreeType(&library_) != 0) throw std::runtime_error("cannot start FreeType");
    if (FT_New_Face(library_, kBoldFontPath, 0, &face_) != 0)
      throw std::runtime_error(std::string("cannot load the font ") + kBoldFontPath);
    cairoFace_ = cairo_ft_font_face_create_for_ft_face(face_, 0);
  }
  ~FontHolder() {
    // Released in reverse order of creation, since the cairo face refers to the FreeType face,
    // which in turn belongs to the library.
    cairo_font_face_destroy(cairoFace_);
    FT_Done_Face(face_);
    FT_Done_FreeType(library_);
  }
  FontHolder(const FontHolder&) = delete;
  FontHolder& operator=(const FontHolder&) = delete;
  cairo_font_face_t* Face() const { return cairoFace_; }

 private:
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
  cairo_font_face_t* cairoFace_ = nullptr;
};

}  // namespace

cairo_font_face_t* BoldFont() {
  // Built on the first call and kept until the program ends. Callers borrow the face and must not
  // destroy it; if loading throws, the next call tries again.
  static const FontHolder holder;
  return holder.Face();
}

}  // namespace kvondaci::make
