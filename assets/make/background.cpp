// The back street: brick wall, kerb and asphalt with the dustbin, the spray lettering, the
// bottles, the arched doorway onto the yard, the smudge, the stain and the manhole cover.
#include "assets/make/pictures.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kvondaci::make {
namespace {

constexpr double kTau = 2 * std::numbers::pi;
constexpr int kWidth = 613;
constexpr int kHeight = 360;
constexpr int kWallBottom = 150; // rows 0–149
constexpr int kKerbBottom = 154; // rows 150–153

void SetRgbD(cairo_t* c, double r, double g, double b) {
  cairo_set_source_rgb(c, r / 255, g / 255, b / 255);
}

void Wall(cairo_t* c, Rng& rng) {
  constexpr int kCourse = 10; // brick 8 rows, mortar 2
  constexpr int kBrick = 26;  // brick 24 columns, mortar 2
  SetRgbD(c, 148, 138, 126);
  cairo_rectangle(c, 0, 0, kWidth, kWallBottom);
  cairo_fill(c);
  for (int row = 0; row * kCourse < kWallBottom; ++row) {
    const int offset = (row % 2) ? kBrick / 2 : 0;
    for (int x = -offset; x < kWidth; x += kBrick) {
      const double v = rng.Gauss() * 9;
      const double r = 160 + v + rng.Gauss() * 6, g = 62 + v * 0.5, b = 46 + v * 0.4;
      SetRgbD(c, r, g, b);
      cairo_rectangle(c, x + 1, row * kCourse + 1, kBrick - 2, kCourse - 2);
      cairo_fill(c);
    }
  }
}

void Ground(cairo_t* c) {
  SetRgbD(c, 196, 196, 190);
  cairo_rectangle(c, 0, kWallBottom, kWidth, kKerbBottom - kWallBottom);
  cairo_fill(c);
  SetRgbD(c, 62, 66, 78);
  cairo_rectangle(c, 0, kKerbBottom, kWidth, kHeight - kKerbBottom);
  cairo_fill(c);
}

void Dustbin(cairo_t* c) {
  PatternPtr metal(cairo_pattern_create_linear(8, 0, 70, 0));
  cairo_pattern_add_color_stop_rgb(metal.get(), 0, 0.35, 0.37, 0.38);
  cairo_pattern_add_color_stop_rgb(metal.get(), 0.4, 0.75, 0.77, 0.78);
  cairo_pattern_add_color_stop_rgb(metal.get(), 1, 0.3, 0.31, 0.33);
  cairo_set_source(c, metal.get());
  cairo_rectangle(c, 12, 82, 54, 86);
  cairo_fill(c);
  cairo_set_source(c, metal.get());
  cairo_rectangle(c, 8, 74, 62, 9);
  cairo_fill(c);
  SetRgbD(c, 245, 245, 240);
  cairo_arc(c, 28, 70, 8, 0, kTau);
  cairo_arc(c, 48, 68, 7, 0, kTau);
  cairo_fill(c);
  cairo_arc(c, 72, 168, 6, 0, kTau);
  cairo_fill(c);
}

void Lettering(cairo_t* c) {
  cairo_set_font_face(c, BoldFont());
  cairo_set_font_size(c, 44);
  SetRgbD(c, 40, 80, 210);
  cairo_move_to(c, 92, 78);
  cairo_text_path(c, "KVONDA");
  cairo_fill(c);
}

void Doorway(cairo_t* c) {
  SetRgbD(c, 90, 160, 70);
  cairo_move_to(c, 362, 152);
  cairo_line_to(c, 362, 70);
  cairo_arc(c, 413, 70, 51, std::numbers::pi, 2 * std::numbers::pi);
  cairo_line_to(c, 464, 152);
  cairo_close_path(c);
  cairo_fill(c);
  SetRgbD(c, 120, 78, 42);
  cairo_rectangle(c, 364, 60, 36, 92);
  cairo_fill(c);
  SetRgbD(c, 60, 110, 200);
  cairo_rectangle(c, 430, 60, 14, 12);
  cairo_fill(c);
}

void Street(cairo_t* c) {
  SetRgbD(c, 30, 24, 20);
  cairo_rectangle(c, 166, 128, 9, 24);
  cairo_fill(c);
  SetRgbD(c, 86, 60, 58);
  cairo_arc(c, 500, 85, 16, 0, kTau);
  cairo_fill(c);
  SetRgbD(c, 92, 62, 66);
  cairo_arc(c, 370, 270, 22, 0, kTau);
  cairo_fill(c);
  SetRgbD(c, 170, 138, 100);
  cairo_save(c);
  cairo_translate(c, 525, 327);
  cairo_scale(c, 55, 22);
  cairo_arc(c, 0, 0, 1, 0, kTau);
  cairo_restore(c);
  cairo_fill(c);
  SetRgbD(c, 40, 140, 60);
  cairo_rectangle(c, 588, 330, 18, 7);
  cairo_fill(c);
}

} // namespace

Raster DrawBackground() {
  SurfacePtr s = NewSurface(kWidth, kHeight);
  CairoPtr cr = NewContext(s.get());
  cairo_t* c = cr.get();
  Rng rng(0x6261636BULL);
  Wall(c, rng);
  Ground(c);
  Lettering(c);
  Doorway(c);
  Street(c);
  Dustbin(c);
  return ToRaster(s.get(), {0, 0, 0});
}

} // namespace kvondaci::make
