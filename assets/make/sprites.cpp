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

// The ragged top of the hips that stay standing.
void Hips(cairo_t* cr) {
  cairo_move_to(cr, 12.8, 61.2);
  cairo_line_to(cr, 12.9, 57.2);
  const double teeth[][2] = {{14.5, 55.6}, {16.0, 57.4}, {17.6, 55.0}, {19.4, 57.0},
                             {21.0, 54.8}, {22.8, 56.8}, {24.4, 55.2}, {26.2, 57.2},
                             {27.8, 55.4}, {29.6, 57.0}, {31.0, 56.0}};
  for (const auto& t : teeth)
    cairo_line_to(cr, t[0], t[1]);
  cairo_line_to(cr, 31.2, 61.2);
  cairo_close_path(cr);
  SetRgb(cr, {176, 26, 26});
  cairo_fill_preserve(cr);
  SetRgb(cr, {14, 10, 12});
  cairo_set_line_width(cr, 1.1);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
  // the torn edge shows dark red
  cairo_move_to(cr, 14.2, 57.4);
  for (const auto& t : teeth)
    cairo_line_to(cr, t[0], t[1] + 1.3);
  SetRgb(cr, kWound);
  cairo_set_line_width(cr, 1.0);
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
      const double speed = rng.Uniform(9.0, 17.0) * (1.3 - 0.5 * std::min(1.0, dist / 25.0));
      Fragment f;
      f.CellX = cx;
      f.CellY = cy;
      f.Vx = std::cos(angle) * speed;
      f.Vy = std::sin(angle) * speed - 4.0;  // the burst throws upwards a little
      f.Burst = std::clamp(dist / 30.0 + rng.Uniform(-0.25, 0.35), 0.05, 0.95);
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
    }
  }
}

void Wisp(cairo_t* cr, double x, double y, double height, double sway) {
  const auto path = [&] {
    cairo_move_to(cr, x, y);
    cairo_curve_to(cr, x + sway, y - height * 0.35, x - sway, y - height * 0.65, x + sway * 0.6,
                   y - height);
  };
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  path();
  SetRgb(cr, kSmokeEdge);
  cairo_set_line_width(cr, 3.2);
  cairo_stroke(cr);
  path();
  SetRgb(cr, kSmoke);
  cairo_set_line_width(cr, 1.6);
  cairo_stroke(cr);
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
      for (int i = 0; i < 26; ++i) {
        const double a = rng.Uniform(0, kTau), d = rng.Uniform(0.5, 9.0);
        Speck(c, kBurstX + std::cos(a) * d, kBurstY + std::sin(a) * d * 0.8,
              rng.Uniform(0.7, 1.8) * (1.2 - d / 12), kBlood[rng.Int(0, 4)]);
      }
      Speck(c, kBurstX, kBurstY, 2.4, kWound);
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
        Wisp(c, 17.5, 54.0, 18.0, 2.5);
        Wisp(c, 22.5, 53.5, 24.0, -3.0);
        Wisp(c, 27.5, 54.5, 15.0, 2.0);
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
  SurfacePtr s = NewSurface(kSize, kSize);
  CairoPtr cr = NewContext(s.get());
  cairo_t* c = cr.get();
  cairo_set_source_rgb(c, 0, 0, 0);
  cairo_paint(c);
  cairo_set_operator(c, CAIRO_OPERATOR_ADD);
  Rng rng(0x616464ULL);
  constexpr Rgb kYellow{255, 226, 60};
  constexpr Rgb kYellowGreen{184, 255, 54};
  for (int i = 0; i < 22; ++i) {
    const double a = rng.Uniform(0, kTau), d = std::sqrt(rng.Uniform()) * 24.0;
    const double x = 50 + std::cos(a) * d, y = 50 + std::sin(a) * d;
    const double r = rng.Uniform(14, 27) * (1.0 - d / 70.0);
    const Rgb col = (i % 3 == 0) ? kYellowGreen : kYellow;
    const double strength = rng.Uniform(0.22, 0.38);
    PatternPtr g(cairo_pattern_create_radial(x, y, 0, x, y, r));
    cairo_pattern_add_color_stop_rgba(g.get(), 0, col.R / 255.0, col.G / 255.0, col.B / 255.0,
                                      strength);
    cairo_pattern_add_color_stop_rgba(g.get(), 0.7, col.R / 255.0, col.G / 255.0, col.B / 255.0,
                                      strength * 0.75);
    cairo_pattern_add_color_stop_rgba(g.get(), 1, col.R / 255.0, col.G / 255.0, col.B / 255.0, 0);
    cairo_set_source(c, g.get());
    cairo_arc(c, x, y, r, 0, kTau);
    cairo_fill(c);
  }
  // a white-hot middle
  PatternPtr core(cairo_pattern_create_radial(50, 50, 0, 50, 50, 20));
  cairo_pattern_add_color_stop_rgba(core.get(), 0, 1, 1, 0.8, 0.55);
  cairo_pattern_add_color_stop_rgba(core.get(), 1, 1, 1, 0.5, 0);
  cairo_set_source(c, core.get());
  cairo_paint(c);
  return ToRaster(s.get(), {0, 0, 0});
}

// --- game over -------------------------------------------------------------------------------

Raster DrawGameOver() {
  constexpr int kWidth = 194, kHeight = 59;
  constexpr Rgb kRed{214, 16, 16};
  SurfacePtr s = NewSurface(kWidth, kHeight);
  CairoPtr cr = NewContext(s.get());
  cairo_t* c = cr.get();
  cairo_set_source_rgb(c, 0, 0, 0);
  cairo_paint(c);
  SetRgb(c, kRed);
  // the caption fills rows 1–25, descender included
  cairo_set_font_face(c, BoldFont());
  constexpr double kFontSize = 25.5;
  cairo_set_font_size(c, kFontSize);
  cairo_font_options_t* opts = cairo_font_options_create();
  cairo_font_options_set_hint_style(opts, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(opts, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(c, opts);
  cairo_font_options_destroy(opts);
  const char* kCaption = "Konec hry";
  cairo_text_extents_t ext;
  cairo_text_extents(c, kCaption, &ext);
  const double targetTop = 1.2, targetBottom = 25.8, targetWidth = 178.0;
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
  // the line under it, and the drips running down from it
  cairo_rectangle(c, 5, 26, kWidth - 10, 3);
  cairo_fill(c);
  Rng rng(0x6F766572ULL);
  for (double x = 9; x < kWidth - 9; x += rng.Uniform(7, 15)) {
    const double len = rng.Uniform(2, 22);
    const double w = rng.Uniform(1.6, 3.2);
    cairo_set_line_cap(c, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(c, w);
    cairo_move_to(c, x, 28);
    cairo_line_to(c, x, 28 + len);
    cairo_stroke(c);
    cairo_arc(c, x, 28 + len, w * 0.75, 0, kTau);
    cairo_fill(c);
    if (rng.Uniform() < 0.35) {
      const double dropY = std::min(56.8 - w, 28 + len + rng.Uniform(5, 18));  // ends by row 57
      cairo_save(c);
      cairo_translate(c, x, dropY);
      cairo_scale(c, 1.0, 1.35);
      cairo_arc(c, 0, 0, w * 0.7, 0, kTau);
      cairo_restore(c);
      cairo_fill(c);
    }
  }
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
  return ToRaster(s.get(), {0, 0, 0});
}

// --- icon --------------------------------------------------------------------------------------

namespace {

// The figure's bounding box in frame coordinates, with a little air.
constexpr double kFigureLeft = 3.5, kFigureTop = 1.0, kFigureRight = 37.5, kFigureBottom = 77.2;

void DrawFigureInto(cairo_t* c, int size) {
  const double scale = size / (kFigureBottom - kFigureTop);
  cairo_translate(c, size / 2.0 - (kFigureLeft + kFigureRight) / 2 * scale, -kFigureTop * scale);
  cairo_scale(c, scale, scale);
  DrawFigure(c, WalkPose(2));
}

int NearestStandard(Rgb c) {
  int best = 0;
  long bestD = 1L << 40;
  const auto palette = StandardPalette();
  for (int i = 0; i < 16; ++i) {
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

IndexedIcon DrawIcon() {
  constexpr int n = IndexedIcon::kSize;
  constexpr int kBlack = 0, kMaroon = 1, kSilver = 7, kRed = 9, kWhite = 15;
  SurfacePtr s = DrawIconSmooth(n);
  cairo_surface_flush(s.get());
  IndexedIcon icon;
  icon.Index.assign(n * n, 0);
  icon.Transparent.assign(n * n, true);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const std::uint32_t v = ArgbAt(s.get(), x, y);
      const int a = static_cast<int>(v >> 24);
      if (a < 100) continue;
      const auto un = [&](int shift) {
        const int ch = static_cast<int>((v >> shift) & 0xFF);
        return static_cast<std::uint8_t>(std::min(255, (ch * 255 + a / 2) / a));
      };
      const Rgb c{un(16), un(8), un(0)};
      int index = NearestStandard(c);
      // The 16 colours have no skin tone: faces and eyes are white, the suit only red or maroon.
      if (c.R > 200 && c.G > 130 && c.B > 100 && c.R - c.B > 40) index = kWhite;
      if (c.R > 110 && c.G < 90 && c.B < 90) index = c.R > 170 ? kRed : kMaroon;
      if (index != kWhite && c.R > 150 && std::abs(c.R - c.B) < 25 && c.G > 150) index = kSilver;
      icon.Index[y * n + x] = static_cast<std::uint8_t>(index);
      icon.Transparent[y * n + x] = false;
    }
  // a crisp black outline wherever the figure meets the transparent ground
  IndexedIcon out = icon;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      if (icon.Transparent[y * n + x]) continue;
      const auto clear = [&](int xx, int yy) {
        return xx < 0 || yy < 0 || xx >= n || yy >= n || icon.Transparent[yy * n + xx];
      };
      if (clear(x - 1, y) || clear(x + 1, y) || clear(x, y - 1) || clear(x, y + 1))
        out.Index[y * n + x] = kBlack;
    }
  return out;
}

}  // namespace kvondaci::make
