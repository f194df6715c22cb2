// Shared pieces of the asset generator: RGB rasters, the seeded random source, cairo handles,
// and the flattening of anti-aliased sprites onto an exact key colour.
#pragma once

#include <cairo.h>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kvondaci::make {

struct Rgb {
  std::uint8_t R = 0;
  std::uint8_t G = 0;
  std::uint8_t B = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// Opaque pixels, rows from the top.
struct Raster {
  int Width = 0;
  int Height = 0;
  std::vector<Rgb> Pixels;
  Raster() = default;
  Raster(int width, int height, Rgb fill = {})
      : Width(width), Height(height), Pixels(static_cast<std::size_t>(width) * height, fill) {}
  Rgb& At(int x, int y) { return Pixels[static_cast<std::size_t>(y) * Width + x]; }
  const Rgb& At(int x, int y) const { return Pixels[static_cast<std::size_t>(y) * Width + x]; }
};

// A small, fully specified generator (SplitMix64), so every run draws the same numbers.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next();
  double Uniform();                      // [0, 1)
  double Uniform(double lo, double hi);  // [lo, hi)
  int Int(int lo, int hi);               // [lo, hi]
  double Gauss();                        // mean 0, deviation 1

 private:
  std::uint64_t state_;
};

struct CairoSurfaceDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct CairoDeleter {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};
struct CairoPatternDeleter {
  void operator()(cairo_pattern_t* p) const { cairo_pattern_destroy(p); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, CairoSurfaceDeleter>;
using CairoPtr = std::unique_ptr<cairo_t, CairoDeleter>;
using PatternPtr = std::unique_ptr<cairo_pattern_t, CairoPatternDeleter>;

// An ARGB32 surface cleared to transparent, and a context on it.
SurfacePtr NewSurface(int width, int height);
CairoPtr NewContext(cairo_surface_t* surface);

void SetRgb(cairo_t* cr, Rgb c, double alpha = 1.0);
constexpr Rgb Mix(Rgb a, Rgb b, double t) {
  return {static_cast<std::uint8_t>(a.R + (b.R - a.R) * t + 0.5),
          static_cast<std::uint8_t>(a.G + (b.G - a.G) * t + 0.5),
          static_cast<std::uint8_t>(a.B + (b.B - a.B) * t + 0.5)};
}

// One pixel of a flushed ARGB32 surface: premultiplied 0xAARRGGBB.
std::uint32_t ArgbAt(cairo_surface_t* surface, int x, int y);

// The surface composited over an opaque ground.
Raster ToRaster(cairo_surface_t* surface, Rgb ground);
// Sprite flattening: pixels of alpha below the threshold become exactly `key`, the others take
// their own colour fully opaque. Throws if an opaque pixel comes within `minDistance` (largest
// channel difference) of the key.
Raster Flatten(cairo_surface_t* surface, Rgb key, int alphaThreshold = 110, int minDistance = 64);

// An opaque ARGB32 surface holding the raster, to draw on further with cairo.
SurfacePtr FromRaster(const Raster& r);

// Smooth value noise in [-1, 1] with features about `scale` pixels across.
double ValueNoise(double x, double y, double scale, std::uint64_t seed);
// Hash noise in [-1, 1], one independent value per integer point.
double HashNoise(int x, int y, std::uint64_t seed);

// Copies `src` into `dst` with its top-left corner at (x, y).
void Blit(Raster& dst, const Raster& src, int x, int y);

// The font the generator draws its own text with (loaded once from the system's fonts).
cairo_font_face_t* BoldFont();

}  // namespace kvondaci::make
