// The sprites and small pictures: crosshair, walking and shot walker strips, spawn glow,
// game-over caption, logo and the program icon.
#include "assets/make/pictures.h"
#include "assets/make/walker.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

namespace kvondaci::make {
namespace {

constexpr double kTau = 2 * std::numbers::pi;

// --- crosshair -------------------------------------------------------------------------------

constexpr int kCrossSize = 38;
constexpr double kCrossCentre = 18.5;  // between pixels 18 and 19

// The one-pixel boundary of a disc of pixel centres: pixels inside whose 4-neighbour is outside.
void Ring(Raster& r, double radius, Rgb colour) {
  const auto inside = [&](int x, int y) {
    const double dx = x - kCrossCentre, dy = y - kCrossCentre;
    return dx * dx + dy * dy <= radius * radius;
  };
  for (int y = 0; y < r.Height; ++y)
    for (int x = 0; x < r.Width; ++x)
      if (inside(x, y) &&
          (!inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1)))
        r.At(x, y) = colour;
}

}  // namespace

Raster DrawCrosshair() {
  constexpr Rgb kInk{0, 0, 0};
  constexpr Rgb kDot{255, 0, 0};
  Raster r(kCrossSize, kCrossSize, kFuchsia);
  Ring(r, 18.5 + 0.5, kInk);  // pixels 0 to 37: touches all four edges
  Ring(r, 10.5 + 0.5, kInk);  // pixels 8 to 29
  Ring(r, 3.5 + 0.5, kInk);   // pixels 15 to 22
  // the two-pixel cross lines, from inside the outer circle to the small ring
  for (int a = 18; a <= 19; ++a)
    for (int b = 1; b <= 36; ++b) {
      if (b >= 15 && b <= 22) continue;
      r.At(b, a) = kInk;
      r.At(a, b) = kInk;
    }
  for (int y = 18; y <= 19; ++y)
    for (int x = 18; x <= 19; ++x)
      r.At(x, y) = kDot;
  return r;
}

// --- walker strips -----------------------------------------------------------------------------

namespace {

// Checks what the game relies on for a walker frame: not blank, inside columns 1–45 and rows
// 1–76, standing on row 76.
void CheckFrame(const Raster& frame, const std::string& what, bool mustStand) {
  int minX = frame.Width, maxX = -1, minY = frame.Height, maxY = -1;
  for (int y = 0; y < frame.Height; ++y)
    for (int x = 0; x < frame.Width; ++x)
      if (!(frame.At(x, y) == kFuchsia)) {
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
      }
  if (maxX < 0) throw std::runtime_error(what + " is blank");
  if (minX < 1 || maxX > 45 || minY < 1 || maxY > 76)
    throw std::runtime_error(what + " leaves columns 1-45 or rows 1-76");
  if (mustStand && maxY != 76) throw std::runtime_error(what + " does not stand on row 76");
}

Raster FlattenFrame(cairo_surface_t* s) { return Flatten(s, kFuchsia); }

}  // namespace

Raster DrawWalkStrip() {
  Raster strip(kFrameWidth * kWalkFrames, kFrameHeight, kFuchsia);
  for (int f = 0; f < kWalkFrames; ++f) {
    SurfacePtr s = NewSurface(kFrameWidth, kFrameHeight);
    CairoPtr cr = NewContext(s.get());
    DrawFigure(cr.get(), WalkPose(f));
    const Raster frame = FlattenFrame(s.get());
    CheckFrame(frame, "walking frame " + std::to_string(f), true);
    Blit(strip, frame, f * kFrameWidth, 0);
  }
  return strip;
}

namespace {

constexpr Rgb kBlood[] = {{196, 18, 20}, {150, 8, 14}, {226, 46, 36}, {118, 6, 10}, {176, 12, 16}};
constexpr Rgb kSmoke{168, 166, 164};
constexpr Rgb kSmokeEdge{104, 102, 102};
constexpr Rgb kWound{96, 6, 10};
constexpr double kBurstX = 25.0;  // where the shot strikes the chest
constexpr double kBurstY = 44.0;

void Speck(cairo_t* cr, double x, double y, double radius, Rgb colour) {
  cairo_arc(cr, x, y, radius, 0, kTau);
  SetRgb(cr, colour);
  cairo_fill(cr);
}

// What is left of the coat over the legs: its hem, torn off raggedly above the belt.
void Hips(cairo_t* cr) {
  constexpr double kTeeth[][2] = {{14.6, 56.2}, {15.8, 58.4}, {17.4, 55.4}, {18.6, 57.8},
                                  {20.4, 54.6}, {21.8, 57.4}, {23.6, 55.0}, {25.0, 57.6},
                                  {26.8, 55.6}, {28.2, 58.0}, {29.8, 56.6}};
  const auto shape = [&] {
    cairo_move_to(cr, 13.4, 57.8);
    for (const auto& t : kTeeth)
      cairo_line_to(cr, t[0], t[1]);
    cairo_line_to(cr, 31.0, 57.6);
    cairo_curve_to(cr, 31.2, 59.0, 31.3, 60.0, 31.4, 61.0);
    cairo_curve_to(cr, 25.5, 62.7, 17.5, 62.6, 12.2, 61.2);
    cairo_curve_to(cr, 12.4, 60.0, 12.8, 58.8, 13.4, 57.8);
    cairo_close_path(cr);
  };
  shape();
  PatternPtr shade(cairo_pattern_create_linear(12, 0, 31, 0));
  cairo_pattern_add_color_stop_rgb(shade.get(), 0, 0.58, 0.08, 0.09);
  cairo_pattern_add_color_stop_rgb(shade.get(), 1, 0.90, 0.26, 0.20);
  cairo_set_source(cr, shade.get());
  cairo_fill(cr);
  // the torn edge is raw and dark; the hem keeps its outline
  cairo_move_to(cr, 13.4, 57.8);
  for (const auto& t : kTeeth)
    cairo_line_to(cr, t[0], t[1]);
  cairo_line_to(cr, 31.0, 57.6);
  SetRgb(cr, kWound);
  cairo_set_line_width(cr, 1.6);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
  cairo_move_to(cr, 31.0, 57.6);
  cairo_curve_to(cr, 31.2, 59.0, 31.3, 60.0, 31.4, 61.0);
  cairo_curve_to(cr, 25.5, 62.7, 17.5, 62.6, 12.2, 61.2);
  cairo_curve_to(cr, 12.4, 60.0, 12.8, 58.8, 13.4, 57.8);
  SetRgb(cr, {14, 10, 12});
  cairo_set_line_width(cr, 1.1);
  cairo_stroke(cr);
}

struct Fragment {
  int CellX, CellY;  // top-left of a 3 × 3 cell of the upper body
  double Vx, Vy;
  double Burst;  // 0..1: when in the burst this cell turns into specks
  double Radius;
  Rgb Colour;
};

constexpr int kCell = 3;

std::vector<Fragment> Fragments(cairo_surface_t* upper) {
  cairo_surface_flush(upper);
  Rng rng(0x6B76736D7274ULL);
  std::vector<Fragment> out;
  for (int cy = 0; cy < kFrameHeight; cy += kCell)
    for (int cx = 0; cx < kFrameWidth; cx += kCell) {
      bool any = false;
      for (int y = cy; y < std::min(cy + kCell, kFrameHeight); ++y)
        for (int x = cx; x < std::min(cx + kCell, kFrameWidth); ++x)
          any = any || (ArgbAt(upper, x, y) >> 24) > 0;
      if (!any) continue;
      const double dx = cx + 1.5 - kBurstX, dy = cy + 1.5 - kBurstY;
      const double dist = std::max(1.0, std::hypot(dx, dy));
      const double angle = std::atan2(dy, dx) + rng.Uniform(-0.5, 0.5);
      const double speed = 4.0 + std::abs(rng.Gauss()) * 9.0;
      Fragment f;
      f.CellX = cx;
      f.CellY = cy;
      f.Vx = std::cos(angle) * speed;
      f.Vy = std::sin(angle) * speed - 4.0;  // the burst throws upwards a little
      f.Burst = std::clamp(dist / 34.0 + rng.Uniform(-0.3, 0.45), 0.05, 0.92);
      f.Radius = rng.Uniform(0.8, 1.7);
      f.Colour = kBlood[rng.Int(0, 4)];
      out.push_back(f);
    }
  return out;
}

// Upper body bursting at time t (0: whole, 1: all specks), specks flying outwards.
void Burst(cairo_t* cr, cairo_surface_t* upper, const std::vector<Fragment>& fragments, double t) {
  constexpr double kGravity = 9.0;
  for (const Fragment& f : fragments) {
    const double ox = f.Vx * t, oy = f.Vy * t + kGravity * t * t;
    if (t < f.Burst) {
      const double dx = std::round(ox * 0.45), dy = std::round(oy * 0.45);
      cairo_set_source_surface(cr, upper, dx, dy);
      cairo_rectangle(cr, f.CellX + dx, f.CellY + dy, kCell, kCell);
      cairo_fill(cr);
    } else {
      Speck(cr, f.CellX + 1.5 + ox, f.CellY + 1.5 + oy, f.Radius, f.Colour);
      Speck(cr, f.CellX + 1.5 + ox * 0.6 - f.Vy * 0.08, f.CellY + 1.5 + oy * 0.6 + f.Vx * 0.08,
            f.Radius * 0.7, kBlood[(f.CellX + f.CellY) % 5]);
    }
  }
}

// A thin curl of smoke rising from (x, y), thinning as it goes.
void Wisp(cairo_t* cr, double x, double y, double height, double sway, double phase) {
  constexpr int kSteps = 14;
  double px = x, py = y;
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (int k = 1; k <= kSteps; ++k) {
    const double t = static_cast<double>(k) / kSteps;
    const double nx = x + sway * std::sin(phase + t * 5.0) * t;
    const double ny = y - height * t;
    const double w = 2.6 - 1.4 * t;
    cairo_move_to(cr, px, py);
    cairo_line_to(cr, nx, ny);
    SetRgb(cr, kSmokeEdge);
    cairo_set_line_width(cr, w + 1.2);
    cairo_stroke(cr);
    px = nx, py = ny;
  }
  px = x, py = y;
  for (int k = 1; k <= kSteps; ++k) {
    const double t = static_cast<double>(k) / kSteps;
    const double nx = x + sway * std::sin(phase + t * 5.0) * t;
    const double ny = y - height * t;
    cairo_move_to(cr, px, py);
    cairo_line_to(cr, nx, ny);
    SetRgb(cr, Mix(kSmoke, {214, 212, 210}, t));
    cairo_set_line_width(cr, 2.6 - 1.4 * t);
    cairo_stroke(cr);
    px = nx, py = ny;
  }
}

}  // namespace

Raster DrawDeathStrip() {
  Raster strip(kFrameWidth * kDeathFrames + 1, kFrameHeight, kFuchsia);
  const Pose standing = WalkPose(0);
  SurfacePtr upper = NewSurface(kFrameWidth, kFrameHeight);
  {
    CairoPtr cr = NewContext(upper.get());
    DrawFigure(cr.get(), standing, FigurePart::UpperBody);
  }
  const std::vector<Fragment> fragments = Fragments(upper.get());
  for (int f = 0; f < kDeathFrames; ++f) {
    SurfacePtr s = NewSurface(kFrameWidth, kFrameHeight);
    CairoPtr cr = NewContext(s.get());
    cairo_t* c = cr.get();
    // what flies apart stays inside columns 1–45 and rows 1–76
    cairo_rectangle(c, 1, 1, kFrameWidth - 2, kFrameHeight - 2);
    cairo_clip(c);
    DrawFigure(c, standing, FigurePart::Legs);
    if (f >= 1) Hips(c);
    Rng rng(0x736D7274ULL + static_cast<std::uint64_t>(f));
    switch (f) {
    case 0: {
      DrawFigure(c, standing, FigurePart::UpperBody);
      // the spray of red where the shot struck
      Speck(c, kBurstX, kBurstY, 3.0, kWound);
      Speck(c, kBurstX + 0.5, kBurstY - 0.5, 1.6, kBlood[2]);
      // streaks flung outwards, most of them backwards, away from the shot
      for (int i = 0; i < 9; ++i) {
        const double a = (i < 6 ? std::numbers::pi : 0.0) + rng.Uniform(-0.9, 0.9);
        const double d0 = 3.0, d1 = rng.Uniform(7, 13);
        cairo_move_to(c, kBurstX + std::cos(a) * d0, kBurstY + std::sin(a) * d0);
        cairo_line_to(c, kBurstX + std::cos(a) * d1, kBurstY + std::sin(a) * d1);
        SetRgb(c, kBlood[rng.Int(0, 4)]);
        cairo_set_line_width(c, rng.Uniform(1.0, 1.6));
        cairo_set_line_cap(c, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(c);
      }
      for (int i = 0; i < 40; ++i) {
        const double a = rng.Uniform(0, kTau), d = 2 + std::abs(rng.Gauss()) * 6;
        Speck(c, kBurstX + std::cos(a) * d * 1.3, kBurstY + std::sin(a) * d, rng.Uniform(0.6, 1.4),
              kBlood[rng.Int(0, 4)]);
      }
      break;
    }
    case 1:
    case 2:
    case 3:
      Burst(c, upper.get(), fragments, 0.28 * f);
      break;
    case 4:
      for (int i = 0; i < 150; ++i) {
        const double a = rng.Uniform(0, kTau), d = std::abs(rng.Gauss()) * 9.0;
        Speck(c, kBurstX - 1 + std::cos(a) * d * 1.1, 36 + std::sin(a) * d * 1.2,
              rng.Uniform(0.7, 1.6), kBlood[rng.Int(0, 4)]);
      }
      break;
    default: {
      const int specks = f == 5 ? 7 : f == 6 ? 4 : 0;
      for (int i = 0; i < specks; ++i)
        Speck(c, rng.Uniform(13, 33), rng.Uniform(38, 53) + (f - 5) * 4.0, rng.Uniform(0.8, 1.3),
              kBlood[rng.Int(0, 4)]);
      if (f == 6) {
        Wisp(c, 17.5, 56.0, 13.0, 3.0, 0.0);
        Wisp(c, 22.5, 55.0, 18.0, 3.5, 2.0);
        Wisp(c, 27.5, 56.5, 11.0, 2.5, 4.0);
      }
      if (f == 7) {
        cairo_move_to(c, 18.5, 56.0);
        cairo_line_to(c, 19.6, 51.8);
        cairo_line_to(c, 21.4, 53.6);
        cairo_line_to(c, 23.0, 50.8);
        cairo_line_to(c, 24.2, 53.4);
        cairo_line_to(c, 26.4, 52.2);
        cairo_line_to(c, 26.8, 56.2);
        cairo_close_path(c);
        SetRgb(c, {150, 148, 146});
        cairo_fill_preserve(c);
        SetRgb(c, {60, 58, 58});
        cairo_set_line_width(c, 0.9);
        cairo_stroke(c);
      }
    }
    }
    const Raster frame = FlattenFrame(s.get());
    CheckFrame(frame, "death frame " + std::to_string(f), true);
    Blit(strip, frame, f * kFrameWidth, 0);
  }
  return strip;
}

// --- spawn glow --------------------------------------------------------------------------------

Raster DrawGlow() {
  constexpr int kSize = 100;
  constexpr double kMiddle = kSize / 2.0;
  constexpr int kDiscs = 26;
  constexpr double kGoldenAngle = 2.39996322972865332;
  SurfacePtr s = NewSurface(kSize, kSize);
  CairoPtr cr = NewContext(s.get());
  cairo_t* c = cr.get();
  cairo_set_source_rgb(c, 0, 0, 0);
  cairo_paint(c);
  cairo_set_operator(c, CAIRO_OPERATOR_ADD);
  Rng rng(0x616464ULL);
  constexpr Rgb kYellow{255, 228, 64};
  constexpr Rgb kYellowGreen{176, 255, 52};
  // discs spread evenly over a round cluster (a sunflower pattern, jittered), smaller and
  // fainter towards its rim, so the square is filled but its corners stay black
  for (int i = 0; i < kDiscs; ++i) {
    const double t = (i + 0.5) / kDiscs;
    const double d = std::sqrt(t) * 30.0 + rng.Uniform(-3, 3);
    const double a = i * kGoldenAngle + rng.Uniform(-0.3, 0.3);
    const double x = kMiddle + std::cos(a) * d, y = kMiddle + std::sin(a) * d;
    const double r = rng.Uniform(11, 17) + (1 - t) * 6;
    const Rgb col = (i % 3 == 1) ? kYellowGreen : kYellow;
    const double strength = rng.Uniform(0.16, 0.26) * (1.15 - 0.5 * t);
    PatternPtr g(cairo_pattern_create_radial(x, y, 0, x, y, r));
    const auto stop = [&](double at, double alpha) {
      cairo_pattern_add_color_stop_rgba(g.get(), at, col.R / 255.0, col.G / 255.0, col.B / 255.0,
                                        alpha);
    };
    stop(0, strength * 1.1);
    stop(0.8, strength);
    stop(0.92, strength * 0.9);  // a faint rim, so each disc reads as a disc
    stop(1, 0);
    cairo_set_source(c, g.get());
    cairo_arc(c, x, y, r, 0, kTau);
    cairo_fill(c);
  }
  // the bright middle
  PatternPtr core(cairo_pattern_create_radial(kMiddle, kMiddle, 0, kMiddle, kMiddle, 24));
  cairo_pattern_add_color_stop_rgba(core.get(), 0, 1, 1, 0.75, 0.6);
  cairo_pattern_add_color_stop_rgba(core.get(), 0.5, 1, 0.95, 0.4, 0.25);
  cairo_pattern_add_color_stop_rgba(core.get(), 1, 1, 0.9, 0.3, 0);
  cairo_set_source(c, core.get());
  cairo_paint(c);
  return ToRaster(s.get(), {0, 0, 0});
}

// --- game over -------------------------------------------------------------------------------

namespace {

// A run of blood from the line's lower edge: wide where it leaves the line, thin in the middle,
// ending in a round bead.
void Drip(cairo_t* c, double x, double top, double length, double neck, double bead) {
  const double end = top + length;
  const double shoulder = neck * 1.9;
  cairo_move_to(c, x - shoulder, top - 0.5);
  cairo_curve_to(c, x - neck * 0.6, top, x - neck * 0.5, top + 1.5, x - neck * 0.5, top + 3);
  cairo_line_to(c, x - neck * 0.5, end - bead);
  cairo_arc_negative(c, x, end, bead, -std::numbers::pi / 2 - 0.9, -std::numbers::pi / 2 + 0.9);
  cairo_line_to(c, x + neck * 0.5, top + 3);
  cairo_curve_to(c, x + neck * 0.5, top + 1.5, x + neck * 0.6, top, x + shoulder, top - 0.5);
  cairo_close_path(c);
  cairo_fill(c);
}

// A falling drop, pointed at the top.
void Drop(cairo_t* c, double x, double y, double r) {
  cairo_move_to(c, x, y - r * 2.4);
  cairo_curve_to(c, x + r * 0.4, y - r * 1.2, x + r, y - r * 0.6, x + r, y);
  cairo_arc(c, x, y, r, 0, std::numbers::pi);
  cairo_curve_to(c, x - r, y - r * 0.6, x - r * 0.4, y - r * 1.2, x, y - r * 2.4);
  cairo_close_path(c);
  cairo_fill(c);
}

}  // namespace

Raster DrawGameOver() {
  constexpr int kWidth = 194, kHeight = 59;
  constexpr double kLineTop = 26, kLineBottom = 29;  // rows 26–28
  constexpr double kLowest = 57.8;                   // nothing below row 57
  SurfacePtr s = NewSurface(kWidth, kHeight);
  CairoPtr cr = NewContext(s.get());
  cairo_t* c = cr.get();
  cairo_set_source_rgb(c, 0, 0, 0);
  cairo_paint(c);
  PatternPtr blood(cairo_pattern_create_linear(0, 0, 0, kHeight));
  cairo_pattern_add_color_stop_rgb(blood.get(), 0, 0.93, 0.10, 0.08);
  cairo_pattern_add_color_stop_rgb(blood.get(), 0.45, 0.82, 0.05, 0.05);
  cairo_pattern_add_color_stop_rgb(blood.get(), 1, 0.62, 0.02, 0.04);
  cairo_set_source(c, blood.get());
  // the caption fills rows 1–25, its descender included
  cairo_set_font_face(c, BoldFont());
  cairo_set_font_size(c, 25.5);
  cairo_font_options_t* opts = cairo_font_options_create();
  cairo_font_options_set_hint_style(opts, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(opts, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(c, opts);
  cairo_font_options_destroy(opts);
  const char* kCaption = "Konec hry";
  cairo_text_extents_t ext;
  cairo_text_extents(c, kCaption, &ext);
  const double targetTop = 1.3, targetBottom = 25.7, targetWidth = 180.0;
  const double sy = (targetBottom - targetTop) / ext.height;
  const double sx = targetWidth / ext.width;
  cairo_save(c);
  cairo_translate(c, (kWidth - targetWidth) / 2 - ext.x_bearing * sx,
                  targetTop - ext.y_bearing * sy);
  cairo_scale(c, sx, sy);
  cairo_move_to(c, 0, 0);
  cairo_text_path(c, kCaption);
  cairo_restore(c);
  cairo_fill(c);
  // the line under it, nearly the full width, and the runs hanging from it
  cairo_set_source(c, blood.get());
  cairo_move_to(c, 4, kLineTop + 0.6);
  cairo_curve_to(c, 4, kLineTop, 4.5, kLineTop, 5.5, kLineTop);
  cairo_line_to(c, kWidth - 5.5, kLineTop);
  cairo_curve_to(c, kWidth - 4.5, kLineTop, kWidth - 4, kLineTop, kWidth - 4, kLineTop + 0.6);
  cairo_line_to(c, kWidth - 4, kLineBottom - 0.6);
  cairo_line_to(c, 4, kLineBottom - 0.6);
  cairo_close_path(c);
  cairo_fill(c);
  cairo_rectangle(c, 4, kLineTop, kWidth - 8, kLineBottom - kLineTop);
  cairo_fill(c);
  Rng rng(0x6F766572ULL);
  for (double x = 8 + rng.Uniform(0, 4); x < kWidth - 8; x += rng.Uniform(6, 14)) {
    const double neck = rng.Uniform(1.1, 2.2);
    const double bead = neck * rng.Uniform(0.85, 1.25);
    const double length = 2 + std::pow(rng.Uniform(), 1.6) * 22;
    cairo_set_source(c, blood.get());
    Drip(c, x, kLineBottom - 0.2, length, neck, bead);
    if (length > 9 && rng.Uniform() < 0.45) {
      const double r = bead * rng.Uniform(0.7, 1.0);
      const double y = std::min(kLowest - r, kLineBottom + length + rng.Uniform(5, 16));
      Drop(c, x + rng.Uniform(-0.3, 0.3), y, r);
    }
  }
  // a sheen along the top of the line
  cairo_set_source_rgba(c, 1, 0.55, 0.5, 0.35);
  cairo_rectangle(c, 6, kLineTop, kWidth - 12, 0.8);
  cairo_fill(c);
  return ToRaster(s.get(), {0, 0, 0});
}

// --- logo --------------------------------------------------------------------------------------

Raster DrawLogo() {
  constexpr int kWidth = 52, kHeight = 42;
  SurfacePtr s = NewSurface(kWidth, kHeight);
  CairoPtr cr = NewContext(s.get());
  cairo_t* c = cr.get();
  cairo_set_source_rgb(c, 0, 0, 0);
  cairo_paint(c);
  PatternPtr glow(cairo_pattern_create_radial(26, 21, 2, 26, 21, 24));
  cairo_pattern_add_color_stop_rgb(glow.get(), 0, 0.35, 0.95, 0.35);
  cairo_pattern_add_color_stop_rgb(glow.get(), 0.5, 0.08, 0.55, 0.12);
  cairo_pattern_add_color_stop_rgb(glow.get(), 1, 0, 0, 0);
  cairo_set_source(c, glow.get());
  cairo_paint(c);
  cairo_set_font_face(c, BoldFont());
  cairo_set_font_size(c, 19);
  cairo_text_extents_t ext;
  cairo_text_extents(c, "KV", &ext);
  cairo_move_to(c, 26 - ext.width / 2 - ext.x_bearing, 21 - ext.height / 2 - ext.y_bearing);
  cairo_text_path(c, "KV");
  cairo_set_source_rgb(c, 0.02, 0.2, 0.04);
  cairo_set_line_width(c, 2.4);
  cairo_stroke_preserve(c);
  cairo_set_source_rgb(c, 0.85, 1.0, 0.8);
  cairo_fill(c);
  // a thin ring around the glow makes it an emblem
  cairo_arc(c, 26, 21, 19.5, 0, kTau);
  cairo_set_source_rgba(c, 0.45, 1.0, 0.45, 0.55);
  cairo_set_line_width(c, 1.2);
  cairo_stroke(c);
  return ToRaster(s.get(), {0, 0, 0});
}

// --- icon --------------------------------------------------------------------------------------

namespace {

// The figure's bounding box in frame coordinates, with a little air.
constexpr double kFigureLeft = 3.5, kFigureTop = 1.0, kFigureRight = 37.5, kFigureBottom = 77.2;

// The figure `height` pixels tall, centred on (centreX, centreY).
void DrawFigureAt(cairo_t* c, double centreX, double centreY, double height) {
  const double scale = height / (kFigureBottom - kFigureTop);
  cairo_translate(c, centreX - (kFigureLeft + kFigureRight) / 2 * scale,
                  centreY - (kFigureTop + kFigureBottom) / 2 * scale);
  cairo_scale(c, scale, scale);
  DrawFigure(c, WalkPose(2));
}

void DrawFigureInto(cairo_t* c, int size) { DrawFigureAt(c, size / 2.0, size / 2.0, size); }

// The page's background colour (#1d1f21), so that the installed game opens on the same ground.
constexpr double kPageGround[] = {0x1d / 255.0, 0x1f / 255.0, 0x21 / 255.0};
// The figure's height on the rounded tile, and inside the maskable safe circle (radius 0.4 of
// the size): the figure's bounding box, 0.45 as wide as tall, keeps its corners in it.
constexpr double kTileFigure = 0.86;
constexpr double kMaskableFigure = 0.70;
constexpr double kTileCornerRadius = 0.18;

// The nearest of the icon's colours: black, maroon, silver, grey, red and white of the 16.
int NearestIconColour(Rgb c) {
  constexpr int kAllowed[] = {0, 1, 7, 8, 9, 15};
  int best = 0;
  long bestD = 1L << 40;
  const auto palette = StandardPalette();
  for (int i : kAllowed) {
    const long dr = c.R - palette[i].R, dg = c.G - palette[i].G, db = c.B - palette[i].B;
    const long d = dr * dr * 3 + dg * dg * 4 + db * db * 2;
    if (d < bestD) bestD = d, best = i;
  }
  return best;
}

}  // namespace

SurfacePtr DrawIconSmooth(int size) {
  SurfacePtr s = NewSurface(size, size);
  CairoPtr cr = NewContext(s.get());
  DrawFigureInto(cr.get(), size);
  return s;
}

SurfacePtr DrawPageIcon(int size, bool maskable) {
  SurfacePtr s = NewSurface(size, size);
  CairoPtr cr = NewContext(s.get());
  cairo_t* c = cr.get();
  cairo_set_source_rgb(c, kPageGround[0], kPageGround[1], kPageGround[2]);
  if (maskable) {
    cairo_paint(c);
  } else {
    const double r = kTileCornerRadius * size;
    cairo_new_sub_path(c);
    cairo_arc(c, size - r, r, r, -kTau / 4, 0);
    cairo_arc(c, size - r, size - r, r, 0, kTau / 4);
    cairo_arc(c, r, size - r, r, kTau / 4, kTau / 2);
    cairo_arc(c, r, r, r, kTau / 2, kTau * 3 / 4);
    cairo_close_path(c);
    cairo_fill(c);
  }
  DrawFigureAt(c, size / 2.0, size / 2.0, (maskable ? kMaskableFigure : kTileFigure) * size);
  return s;
}

IndexedIcon DrawIcon() {
  constexpr int n = IndexedIcon::kSize;
  constexpr int kSuper = 4;           // drawn 4 × 4 times finer, then averaged
  constexpr double kFigureRows = 30;  // the outline adds a pixel around
  constexpr double kWiden = 1.3;      // a little broader than the sprite, to read at 32 pixels
  constexpr int kBlack = 0, kMaroon = 1, kGray = 8, kSilver = 7, kRed = 9, kWhite = 15;
  SurfacePtr fine = NewSurface(n * kSuper, n * kSuper);
  {
    CairoPtr cr = NewContext(fine.get());
    const double scale = kFigureRows * kSuper / (kFigureBottom - kFigureTop);
    cairo_translate(cr.get(), n * kSuper / 2.0 - (kFigureLeft + kFigureRight) / 2 * scale * kWiden,
                    kSuper - kFigureTop * scale);
    cairo_scale(cr.get(), scale * kWiden, scale);
    DrawFigure(cr.get(), WalkPose(2));
  }
  cairo_surface_flush(fine.get());
  IndexedIcon icon;
  icon.Index.assign(n * n, 0);
  icon.Transparent.assign(n * n, true);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      int a = 0, r = 0, g = 0, b = 0;
      for (int dy = 0; dy < kSuper; ++dy)
        for (int dx = 0; dx < kSuper; ++dx) {
          const std::uint32_t v = ArgbAt(fine.get(), x * kSuper + dx, y * kSuper + dy);
          a += static_cast<int>(v >> 24);
          r += static_cast<int>((v >> 16) & 0xFF);
          g += static_cast<int>((v >> 8) & 0xFF);
          b += static_cast<int>(v & 0xFF);
        }
      if (a < 128 * kSuper * kSuper) continue;
      const Rgb c{static_cast<std::uint8_t>(std::min(255, r * 255 / a)),
                  static_cast<std::uint8_t>(std::min(255, g * 255 / a)),
                  static_cast<std::uint8_t>(std::min(255, b * 255 / a))};
      int index = NearestIconColour(c);
      // The 16 colours have no skin tone: the face is white; the suit is red, maroon in shade.
      if (c.R > 200 && c.G > 120 && c.B > 90 && c.R - c.B > 40) index = kWhite;
      if (c.R > 100 && c.G < 100 && c.B < 100) index = c.R > 176 ? kRed : kMaroon;
      if (std::abs(c.R - c.B) < 30 && std::abs(c.R - c.G) < 30 && c.R > 96)
        index = c.R > 232 ? kWhite : c.R > 160 ? kSilver : kGray;
      if (c.R < 70 && c.G < 70 && c.B < 70) index = kBlack;
      icon.Index[y * n + x] = static_cast<std::uint8_t>(index);
      icon.Transparent[y * n + x] = false;
    }
  // a black outline around the figure, outside it, so thin parts keep their colour
  IndexedIcon out = icon;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      if (!icon.Transparent[y * n + x]) continue;
      const auto solid = [&](int xx, int yy) {
        return xx >= 0 && yy >= 0 && xx < n && yy < n && !icon.Transparent[yy * n + xx];
      };
      if (solid(x - 1, y) || solid(x + 1, y) || solid(x, y - 1) || solid(x, y + 1)) {
        out.Index[y * n + x] = kBlack;
        out.Transparent[y * n + x] = false;
      }
    }
  return out;
}

}  // namespace kvondaci::make
