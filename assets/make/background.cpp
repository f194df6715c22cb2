// The back street by day: a brick wall (rows 0–149), the kerb (150–153) and asphalt (154–359),
// with the dustbin, the spray lettering, the small bottle, the arched doorway onto the yard,
// the smudge, the stain, the manhole cover and the green bottle.
#include "assets/make/pictures.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace kvondaci::make {
namespace {

// Paints the street scene in two stages and returns it as a Raster. The wall, kerb and asphalt are
// computed pixel by pixel from noise, then cairo painters lay the objects over them, and a last
// pass adds grain to the finished pixels. The painters share one cairo context and one random
// generator, so their order decides both what covers what and which random values each one gets.
// Most positions are absolute picture coordinates with y growing downwards, which makes positive
// angles turn clockwise on screen.
constexpr double kTau = 2 * std::numbers::pi;
constexpr int kWidth = 613;
constexpr int kHeight = 360;
// A multiple of kCourse, so the wall ends after 15 whole courses, with a mortar joint just above
// the kerb.
constexpr int kWallBottom = 150;  // the wall fills rows 0–149
constexpr int kKerbBottom = 154;  // the kerb rows 150–153
constexpr int kCourse = 10;       // a brick course: 8 rows of brick, 2 of mortar
constexpr int kBrickPitch = 26;   // 24 columns of brick, 2 of mortar
constexpr int kMortar = 2;

// The doorway: an arch on two jambs, standing on the kerb.
constexpr double kDoorCentreX = 413;
// Above this height the opening is a half circle of radius kDoorInner, so its top lies at 70 - 49
// = 21.
constexpr double kDoorSpringY = 70;  // where the arch meets the jambs
constexpr double kDoorInner = 49;    // radius of the opening
constexpr double kDoorOuter = 55;    // radius of the stone frame
// Two rows into the kerb, so the jambs and the door stand on it and not on the wall's lower edge.
constexpr double kDoorSill = 152;
constexpr double kDoorHingeX = kDoorCentreX - kDoorInner;
constexpr double kDoorFreeX = 399;  // the half-open door's free edge

// Clamps before adding 0.5, so the cast rounds to nearest and cannot overflow: 127.6 becomes 128,
// while 300 is cut to 255, becomes 255.5 and is truncated back to 255.
std::uint8_t Clamp8(double v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0, 255.0) + 0.5); }
// Scales each channel by k, then adds the same offset to all three. With k = 0.5 and add = 10,
// {100, 50, 0} becomes {60, 35, 10}. Results outside 0–255 are clamped per channel.
Rgb Shade(Rgb c, double k, double add = 0) {
  return {Clamp8(c.R * k + add), Clamp8(c.G * k + add), Clamp8(c.B * k + add)};
}
void Source(cairo_t* c, Rgb rgb, double alpha = 1) { SetRgb(c, rgb, alpha); }

// --- the wall, pixel by pixel ------------------------------------------------------------------

void PaintWall(Raster& r) {
  constexpr Rgb kBrickColours[] = {{162, 66, 48}, {150, 58, 44}, {174, 80, 54},
                                   {138, 54, 42}, {158, 72, 58}, {128, 48, 38}};
  constexpr Rgb kMortarColour{154, 146, 132};
  Rng rng(0x77616C6CULL);
  for (int y = 0; y < kWallBottom; ++y) {
    const int course = y / kCourse;
    const int inCourse = y % kCourse;
    // Odd courses shift by half a brick, 13 columns, to give a running bond.
    const int offset = (course % 2) ? kBrickPitch / 2 : 0;
    for (int x = 0; x < kWidth; ++x) {
      // At x = 0 in course 1 this is 0 + 13 + 26 = 39, which is brick 1, column 13. The added
      // pitch changes the brick number but not the column within the brick.
      const int bx = x + offset + kBrickPitch;  // kept positive
      const int brick = bx / kBrickPitch;
      const int inBrick = bx % kBrickPitch;
      const double grain = HashNoise(x, y, 11) * 5 + ValueNoise(x, y, 3, 12) * 4;
      // grime: darker towards the ground and in slow blotches over the whole wall
      const double grime = 1.0 - 0.16 * std::pow(y / 149.0, 3) + ValueNoise(x, y, 40, 13) * 0.05 +
                           ValueNoise(x, y, 9, 14) * 0.025;
      // The last two rows of a course and the last two columns of a brick are mortar, so rows 8–9
      // and columns 24–25 are joints.
      const bool mortar = inCourse >= kCourse - kMortar || inBrick >= kBrickPitch - kMortar;
      Rgb c;
      if (mortar) {
        // joints are recessed: the upper row of a bed joint lies in the brick's shadow
        const double shadow = inCourse == kCourse - kMortar ? 0.82 : 0.94;
        c = Shade(kMortarColour, shadow * grime, grain * 1.2);
      } else {
        // Brick numbers run from 1 to 25 across the picture, well below 131, so no two bricks
        // share an id. Raise the factor if the wall ever gets more than 130 bricks in a course.
        const std::uint64_t id = static_cast<std::uint64_t>(course) * 131 + brick;
        // Seeding from the id gives every pixel of one brick the same colour and tint without
        // storing anything per brick. Both values must be drawn in the same order for each pixel,
        // or the brick would break up into speckles.
        Rng brickRng(0xB41C0000ULL + id);
        Rgb base = kBrickColours[brickRng.Int(0, 5)];
        const double tint = brickRng.Uniform(0.9, 1.08);
        base = Shade(base, tint);
        // each brick is a little lighter on top and darker underneath, worn at its corners
        double edge = 1.0;
        // Rows 0 and 7 are the top and bottom of the brick face. The column factors below multiply
        // the row factor, so corners combine both: the lower right corner gets 0.84 * 0.9 = 0.756.
        if (inCourse == 0) edge = 1.12;
        if (inCourse == kCourse - kMortar - 1) edge = 0.84;
        if (inBrick == 0) edge *= 1.05;
        if (inBrick == kBrickPitch - kMortar - 1) edge *= 0.9;
        // a few pits and chips
        const double pit = HashNoise(x, y, 15 + id) > 0.93 ? 0.8 : 1.0;
        // Shifting x by the brick's id samples a different stretch of noise for each brick, so the
        // mottling does not run on smoothly from one brick to the next.
        const double mottle = ValueNoise(x + id * 7, y, 5, 16) * 0.06;
        c = Shade(base, edge * grime * pit * (1 + mottle), grain);
      }
      r.At(x, y) = c;
    }
  }
  (void)rng;
}

// --- kerb and asphalt --------------------------------------------------------------------------

void PaintGround(Raster& r) {
  // The two loops meet at kKerbBottom and share no row; together with PaintWall they set every
  // pixel of the picture.
  constexpr Rgb kKerb{200, 200, 194};
  constexpr Rgb kAsphalt{60, 64, 77};
  for (int y = kWallBottom; y < kKerbBottom; ++y)
    for (int x = 0; x < kWidth; ++x) {
      // One factor per kerb row, from the lit top edge to the dark foot. The table must have
      // kKerbBottom - kWallBottom entries, since y indexes it directly.
      const double rowShade[] = {1.08, 1.0, 0.95, 0.72};
      // A dark joint one pixel wide every 64 columns, the first at x = 47.
      const bool joint = (x + 17) % 64 == 0;
      const double k = rowShade[y - kWallBottom] * (joint ? 0.7 : 1.0);
      r.At(x, y) = Shade(kKerb, k, HashNoise(x, y, 21) * 6);
    }
  for (int y = kKerbBottom; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const double depth = (y - kKerbBottom) / double(kHeight - kKerbBottom);
      // the kerb's shadow, then a slow brightening towards the viewer
      const double shadow = 1.0 - 0.35 * std::exp(-(y - kKerbBottom) / 3.0);
      const double light =
          0.92 + 0.14 * depth + ValueNoise(x, y, 60, 22) * 0.06 + ValueNoise(x, y, 14, 23) * 0.04;
      double grain = HashNoise(x, y, 24) * 9;
      // loose stones of the surface: light and dark specks
      const double speck = HashNoise(x, y, 25);
      // Light specks fade in from the threshold: a noise value of 0.95 adds 11, and 0.91 adds only
      // about 2. Dark specks, by contrast, lose a fixed 18.
      if (speck > 0.9) grain += 22 * (speck - 0.9) * 10;
      if (speck < -0.93) grain -= 18;
      r.At(x, y) = Shade(kAsphalt, shadow * light, grain);
    }
}

// A hairline crack: a jagged dark line wandering across the asphalt.
void Crack(cairo_t* c, Rng& rng, double x, double y, double length, double heading) {
  cairo_move_to(c, x, y);
  for (double done = 0; done < length; done += 4) {
    heading += rng.Uniform(-0.5, 0.5);
    x += std::cos(heading) * 4;
    y += std::sin(heading) * 2;
    cairo_line_to(c, x, y);
  }
  Source(c, {28, 30, 36}, 0.7);
  cairo_set_line_width(c, 1.0);
  cairo_stroke(c);
}

// --- the doorway and the yard ------------------------------------------------------------------

void OpeningPath(cairo_t* c) {
  cairo_move_to(c, kDoorHingeX, kDoorSill);
  cairo_line_to(c, kDoorHingeX, kDoorSpringY);
  cairo_arc(c, kDoorCentreX, kDoorSpringY, kDoorInner, std::numbers::pi, 2 * std::numbers::pi);
  cairo_line_to(c, kDoorCentreX + kDoorInner, kDoorSill);
  cairo_close_path(c);
}

// Paints the view through the opening from back to front: sky, house, window, grass, path, and
// then the shadow over all of them. The clip lets the shapes run past the opening without touching
// the wall, and the save and restore pair takes the clip off again for the door.
void Yard(cairo_t* c, Rng& rng) {
  constexpr double kHorizon = 98;
  cairo_save(c);
  OpeningPath(c);
  cairo_clip(c);
  // sky over the far house
  PatternPtr sky(cairo_pattern_create_linear(0, 20, 0, 60));
  cairo_pattern_add_color_stop_rgb(sky.get(), 0, 0.55, 0.72, 0.92);
  cairo_pattern_add_color_stop_rgb(sky.get(), 1, 0.78, 0.87, 0.96);
  cairo_set_source(c, sky.get());
  cairo_paint(c);
  // the far house: plastered wall and a tiled roof edge
  Source(c, {214, 198, 164});
  cairo_rectangle(c, 350, 46, 130, kHorizon - 46);
  cairo_fill(c);
  for (int i = 0; i < 400; ++i) {
    Source(c, rng.Uniform() < 0.5 ? Rgb{196, 180, 146} : Rgb{226, 212, 180}, 0.5);
    cairo_rectangle(c, rng.Uniform(350, 480), rng.Uniform(46, kHorizon), 1, 1);
    cairo_fill(c);
  }
  Source(c, {150, 70, 50});
  cairo_move_to(c, 350, 48);
  cairo_line_to(c, 480, 48);
  cairo_line_to(c, 480, 40);
  cairo_line_to(c, 350, 42);
  cairo_close_path(c);
  cairo_fill(c);
  Source(c, {110, 50, 38});
  cairo_set_line_width(c, 1);
  // The half-pixel offset centres each one-pixel line on a pixel column, so it stays sharp instead
  // of spreading over two. The segments are gathered into one path and stroked together.
  for (double x = 352; x < 480; x += 5) {
    cairo_move_to(c, x + 0.5, 41);
    cairo_line_to(c, x + 0.5, 48);
  }
  cairo_stroke(c);
  // the small blue window
  Source(c, {238, 236, 226});
  cairo_rectangle(c, 428, 58, 20, 22);
  cairo_fill(c);
  PatternPtr glass(cairo_pattern_create_linear(430, 60, 446, 78));
  cairo_pattern_add_color_stop_rgb(glass.get(), 0, 0.30, 0.50, 0.85);
  cairo_pattern_add_color_stop_rgb(glass.get(), 1, 0.14, 0.26, 0.60);
  cairo_set_source(c, glass.get());
  cairo_rectangle(c, 430.5, 60.5, 16, 18);
  cairo_fill(c);
  Source(c, {238, 236, 226});
  cairo_set_line_width(c, 1.5);
  cairo_move_to(c, 438.5, 60);
  cairo_line_to(c, 438.5, 79);
  cairo_move_to(c, 430, 69.5);
  cairo_line_to(c, 447, 69.5);
  cairo_stroke(c);
  Source(c, {160, 148, 120});
  cairo_rectangle(c, 426, 80, 24, 2);
  cairo_fill(c);
  // grass, darker near the wall's shadow
  PatternPtr grass(cairo_pattern_create_linear(0, kHorizon, 0, kDoorSill));
  cairo_pattern_add_color_stop_rgb(grass.get(), 0, 0.30, 0.56, 0.22);
  cairo_pattern_add_color_stop_rgb(grass.get(), 1, 0.36, 0.66, 0.24);
  cairo_set_source(c, grass.get());
  cairo_rectangle(c, 350, kHorizon, 130, kDoorSill - kHorizon);
  cairo_fill(c);
  for (int i = 0; i < 900; ++i) {
    const double x = rng.Uniform(352, 476), y = rng.Uniform(kHorizon, kDoorSill);
    // Blades grow towards the viewer, from 1 pixel at the horizon to 1 + 54 / 18 = 4 pixels at the
    // threshold.
    const double len = 1.0 + (y - kHorizon) / 18;
    Source(c, rng.Uniform() < 0.5 ? Rgb{58, 112, 36} : Rgb{128, 188, 70}, 0.8);
    cairo_set_line_width(c, 0.8);
    cairo_move_to(c, x, y);
    cairo_line_to(c, x + rng.Uniform(-0.8, 0.8), y - len);
    cairo_stroke(c);
  }
  // the paved path running away from the threshold
  const double nearL = 392, nearR = 446, farL = 414, farR = 426;
  cairo_move_to(c, nearL, kDoorSill);
  cairo_line_to(c, farL, kHorizon);
  cairo_line_to(c, farR, kHorizon);
  cairo_line_to(c, nearR, kDoorSill);
  cairo_close_path(c);
  Source(c, {176, 170, 158});
  cairo_fill(c);
  // slab joints: rows closer together with distance, and a middle joint
  Source(c, {120, 114, 104});
  cairo_set_line_width(c, 0.9);
  for (int k = 1; k < 9; ++k) {
    // The power crowds the rows towards the horizon: k = 1 gives t of about 0.03 and a joint near
    // y = 99.6, while k = 8 gives about 0.83 and y near 142.7. The path's edges are interpolated
    // with the same t, so each joint ends exactly on them.
    const double t = std::pow(k / 9.0, 1.6);
    const double y = kHorizon + (kDoorSill - kHorizon) * t;
    const double l = farL + (nearL - farL) * t, rr = farR + (nearR - farR) * t;
    cairo_move_to(c, l, y);
    cairo_line_to(c, rr, y);
    // The lengthwise joint lies a sixth of the row's width right of the middle in odd rows and
    // left of it in even rows, so slabs in neighbouring rows are staggered.
    const double mid = (l + rr) / 2 + ((k % 2) ? (rr - l) / 6 : -(rr - l) / 6);
    const double t2 = std::pow((k + 1) / 9.0, 1.6);
    cairo_move_to(c, mid, y);
    // Continues the joint to the next row along the line from (420, kHorizon) through its start,
    // which makes these joints converge at the far end of the path. The floor of 0.05 takes effect
    // only for the first row, where t is about 0.03, and keeps that joint from leaning too far.
    cairo_line_to(c, mid + (mid - 420) * (t2 - t) / std::max(t, 0.05),
                  kHorizon + (kDoorSill - kHorizon) * std::min(1.0, t2));
  }
  cairo_stroke(c);
  // the wall's shadow falling into the yard from the left
  PatternPtr shadow(cairo_pattern_create_linear(kDoorHingeX, 0, kDoorHingeX + 60, 0));
  cairo_pattern_add_color_stop_rgba(shadow.get(), 0, 0, 0, 0.05, 0.45);
  cairo_pattern_add_color_stop_rgba(shadow.get(), 1, 0, 0, 0.05, 0);
  cairo_set_source(c, shadow.get());
  cairo_paint(c);
  cairo_restore(c);
}

// The door swings into the yard on hinges at the left jamb, about 60 degrees open: a point
// `u` pixels from the hinge along the door and at height `v` is seen in perspective.
struct DoorView {
  // At the hinge the depth factor is 1, so the door meets the jamb at full size. At the free edge,
  // u = 98, it is 250 / (250 + 98 * sin 1.05), about 0.75: X gives about 400.4, and the sill at
  // 152 rises to about 139.8 because heights shrink towards eye level. Heights above kEyeY come
  // down by the same factor.
  static constexpr double kAngle = 1.05;    // radians open
  static constexpr double kDistance = 250;  // eye to doorway, in pixels
  static constexpr double kEyeY = 104;      // eye level
  double X(double u, double) const { return kDoorHingeX + u * std::cos(kAngle) * Depth(u); }
  double Y(double u, double v) const { return kEyeY + (v - kEyeY) * Depth(u); }
  static double Depth(double u) { return kDistance / (kDistance + u * std::sin(kAngle)); }
};

// Works in door coordinates, distance from the hinge and height, and projects every point through
// DoorView. It needs the yard already painted beneath it, and DoorFrame later draws over the edges
// where door and jamb meet.
void Door(cairo_t* c, Rng& rng) {
  const DoorView view;
  constexpr double kWidthU = 2 * kDoorInner;
  // Adds one projected point to the path; pass true to begin a new line. Only the end points are
  // projected, which is enough because straight lines stay straight in perspective.
  const auto to = [&](double u, double v, bool first = false) {
    first ? cairo_move_to(c, view.X(u, v), view.Y(u, v))
          : cairo_line_to(c, view.X(u, v), view.Y(u, v));
  };
  const auto outline = [&] {
    to(0, kDoorSill, true);
    to(0, kDoorSpringY);
    // The arch is projected point by point, since a half circle seen at an angle is no longer a
    // circular arc. At k = 24 the point is u = 49, v = 21, the top of the arch. The two ends are
    // left out here because the straight sides supply them.
    for (int k = 1; k < 48; ++k) {
      const double a = std::numbers::pi + std::numbers::pi * k / 48;
      to(kDoorInner + std::cos(a) * kDoorInner, kDoorSpringY + std::sin(a) * kDoorInner);
    }
    to(kWidthU, kDoorSpringY);
    to(kWidthU, kDoorSill);
    cairo_close_path(c);
  };
  // the door's thickness, seen along its free edge
  const double fx = view.X(kWidthU, 0);
  Source(c, {150, 108, 66});
  cairo_move_to(c, fx, view.Y(kWidthU, kDoorSpringY));
  cairo_line_to(c, fx + 2.5, view.Y(kWidthU, kDoorSpringY) + 0.5);
  cairo_line_to(c, fx + 2.5, view.Y(kWidthU, kDoorSill) - 0.5);
  cairo_line_to(c, fx, view.Y(kWidthU, kDoorSill));
  cairo_close_path(c);
  cairo_fill(c);
  // Filling and clipping both consume the path, so the outline is built afresh for the fill, for
  // the clip and for the final border.
  outline();
  PatternPtr wood(cairo_pattern_create_linear(kDoorHingeX, 0, fx, 0));
  cairo_pattern_add_color_stop_rgb(wood.get(), 0, 0.30, 0.19, 0.10);
  cairo_pattern_add_color_stop_rgb(wood.get(), 1, 0.56, 0.37, 0.20);
  cairo_set_source(c, wood.get());
  cairo_fill(c);
  cairo_save(c);
  outline();
  cairo_clip(c);
  // planks with their grain, and the gaps between them
  constexpr int kPlanks = 6;
  for (int p = 0; p < kPlanks; ++p) {
    const double u0 = kWidthU * p / kPlanks, u1 = kWidthU * (p + 1) / kPlanks;
    for (int g = 0; g < 7; ++g) {
      const double u = rng.Uniform(u0 + 1, u1 - 1);
      Source(c, rng.Uniform() < 0.5 ? Rgb{66, 40, 20} : Rgb{156, 110, 64}, 0.5);
      cairo_set_line_width(c, 0.7);
      // Starts above the arch, whose top is at v = 21, and relies on the clip to trim the line to
      // the door's shape. The steps of 12 from 20 land exactly on the sill at 152.
      to(u, 10, true);
      for (double v = 20; v <= kDoorSill; v += 12)
        to(u + rng.Uniform(-0.8, 0.8), v);
      cairo_stroke(c);
    }
    // Each gap is drawn at its plank's left edge. The first plank's left edge is the hinge side,
    // which needs none.
    if (p == 0) continue;
    Source(c, {36, 22, 12}, 0.95);
    cairo_set_line_width(c, 1.0);
    to(u0, 10, true);
    to(u0, kDoorSill);
    cairo_stroke(c);
  }
  // iron straps with their hinges, and a ring handle by the free edge
  for (double v : {88.0, 130.0}) {
    Source(c, {28, 26, 28});
    cairo_set_line_width(c, 3.4);
    // The strap begins two pixels behind the hinge, so the clip cuts its end flush with the door's
    // edge.
    to(-2, v, true);
    to(kWidthU * 0.8, v);
    cairo_stroke(c);
    Source(c, {96, 92, 94});
    cairo_set_line_width(c, 0.8);
    to(0, v - 1.5, true);
    to(kWidthU * 0.8, v - 1.5);
    cairo_stroke(c);
    // Four rivets per strap, at u = 8, 26, 44 and 62. Equal steps along the door come out closer
    // together on screen towards the free edge.
    for (double u = 8; u < kWidthU * 0.8; u += 18) {
      Source(c, {120, 116, 118});
      cairo_arc(c, view.X(u, v), view.Y(u, v), 0.9, 0, kTau);
      cairo_fill(c);
    }
  }
  Source(c, {24, 22, 22});
  cairo_set_line_width(c, 1.3);
  cairo_save(c);
  cairo_translate(c, view.X(kWidthU - 10, 108), view.Y(kWidthU - 10, 108));
  cairo_scale(c, 0.6, 1.0);
  cairo_arc(c, 0, 0, 3.2, 0, kTau);
  // Restoring before the stroke keeps the squeezed shape of the ring but draws it with a pen of
  // even width. The path survives a restore, while the scale does not. The ellipses of the other
  // painters use the same order of calls.
  cairo_restore(c);
  cairo_stroke(c);
  // the shadow of the doorway's left side on the door
  PatternPtr shade(cairo_pattern_create_linear(kDoorHingeX, 0, kDoorHingeX + 14, 0));
  cairo_pattern_add_color_stop_rgba(shade.get(), 0, 0, 0, 0, 0.4);
  cairo_pattern_add_color_stop_rgba(shade.get(), 1, 0, 0, 0, 0);
  // Must come before the restore below: the paint has no shape of its own and is held to the door
  // only by the clip.
  cairo_set_source(c, shade.get());
  cairo_paint(c);
  cairo_restore(c);
  // Drawn after the clip is gone, so the border keeps its full width instead of losing the outer
  // half.
  outline();
  Source(c, {34, 22, 14});
  cairo_set_line_width(c, 1.0);
  cairo_stroke(c);
  // the door's shadow on the path
  Source(c, {0, 0, 0}, 0.3);
  cairo_move_to(c, fx + 2.5, view.Y(kWidthU, kDoorSill));
  cairo_line_to(c, fx + 16, kDoorSill);
  cairo_line_to(c, fx, kDoorSill);
  cairo_close_path(c);
  cairo_fill(c);
}

void DoorFrame(cairo_t* c, Rng& rng) {
  // stone jambs and an arch of wedge-shaped stones around the opening
  constexpr Rgb kStone{182, 170, 150};
  const double jambW = kDoorOuter - kDoorInner;
  for (int side = 0; side < 2; ++side) {
    const double x0 = side == 0 ? kDoorCentreX - kDoorOuter : kDoorCentreX + kDoorInner;
    // Six stones per jamb, 14 pixels high; the last starts at 140 and is cut to 12 so that it ends
    // on the sill.
    for (double y = kDoorSpringY; y < kDoorSill; y += 14) {
      const Rgb s = Shade(kStone, rng.Uniform(0.88, 1.05));
      Source(c, s);
      cairo_rectangle(c, x0, y, jambW, std::min(14.0, kDoorSill - y));
      cairo_fill(c);
      Source(c, {110, 102, 92});
      cairo_set_line_width(c, 1);
      cairo_move_to(c, x0, y + 0.5);
      cairo_line_to(c, x0 + jambW, y + 0.5);
      cairo_stroke(c);
    }
  }
  // An odd number puts one stone, k = 6, exactly at the top of the arch. That keystone gets a
  // fixed lighter tone and draws no random number.
  constexpr int kStones = 13;
  for (int k = 0; k < kStones; ++k) {
    const double a0 = std::numbers::pi + std::numbers::pi * k / kStones;
    const double a1 = std::numbers::pi + std::numbers::pi * (k + 1) / kStones;
    cairo_new_path(c);
    cairo_arc(c, kDoorCentreX, kDoorSpringY, kDoorOuter, a0, a1);
    // Runs back along the inner radius, so the two arcs and the straight lines cairo adds between
    // them enclose one wedge. The fill below preserves the path because the joint line reuses it.
    cairo_arc_negative(c, kDoorCentreX, kDoorSpringY, kDoorInner, a1, a0);
    cairo_close_path(c);
    const Rgb s = Shade(kStone, k == kStones / 2 ? 1.08 : rng.Uniform(0.86, 1.04));
    Source(c, s);
    cairo_fill_preserve(c);
    Source(c, {110, 102, 92});
    cairo_set_line_width(c, 1);
    cairo_stroke(c);
  }
  // the inner edge of the opening in shadow, the outer in light
  cairo_new_path(c);
  OpeningPath(c);
  Source(c, {40, 34, 30}, 0.8);
  cairo_set_line_width(c, 1.6);
  cairo_stroke(c);
  // grain on the stones
  for (int i = 0; i < 700; ++i) {
    const double a = rng.Uniform(std::numbers::pi, kTau);
    const double d = rng.Uniform(kDoorInner + 0.5, kDoorOuter - 0.5);
    double x = kDoorCentreX + std::cos(a) * d, y = kDoorSpringY + std::sin(a) * d;
    // Even specks stay on the arch, between the two radii; odd ones are moved to one of the jambs.
    // Rounding down to whole coordinates below makes each speck cover exactly one pixel.
    if (i % 2) {
      x = rng.Uniform() < 0.5 ? rng.Uniform(kDoorCentreX - kDoorOuter, kDoorHingeX)
                              : rng.Uniform(kDoorCentreX + kDoorInner, kDoorCentreX + kDoorOuter);
      y = rng.Uniform(kDoorSpringY, kDoorSill);
    }
    Source(c, rng.Uniform() < 0.5 ? Rgb{140, 130, 116} : Rgb{206, 196, 178}, 0.6);
    cairo_rectangle(c, std::floor(x), std::floor(y), 1, 1);
    cairo_fill(c);
  }
}

// --- things against the wall -------------------------------------------------------------------

void Smudge(cairo_t* c, Rng& rng) {
  // Many faint blobs overlap, so the smudge is darkest where they pile up around (500, 84). Each
  // one fades to nothing at its own radius and leaves no visible rim.
  for (int i = 0; i < 14; ++i) {
    const double x = 500 + rng.Gauss() * 9, y = 84 + rng.Gauss() * 14;
    const double rad = rng.Uniform(6, 15);
    PatternPtr g(cairo_pattern_create_radial(x, y, 0, x, y, rad));
    cairo_pattern_add_color_stop_rgba(g.get(), 0, 0.08, 0.05, 0.05, 0.22);
    cairo_pattern_add_color_stop_rgba(g.get(), 1, 0.08, 0.05, 0.05, 0);
    cairo_set_source(c, g.get());
    cairo_arc(c, x, y, rad, 0, kTau);
    cairo_fill(c);
  }
  // a few streaks run down from it
  for (int i = 0; i < 4; ++i) {
    const double x = 492 + i * 6 + rng.Uniform(-2, 2);
    // The fade is tied to picture rows 90–130, not to the streak. The longest streak ends near row
    // 128, where almost no colour is left, while a short one ends while still faintly visible.
    PatternPtr g(cairo_pattern_create_linear(0, 90, 0, 130));
    cairo_pattern_add_color_stop_rgba(g.get(), 0, 0.08, 0.05, 0.05, 0.25);
    cairo_pattern_add_color_stop_rgba(g.get(), 1, 0.08, 0.05, 0.05, 0);
    cairo_set_source(c, g.get());
    cairo_set_line_width(c, rng.Uniform(1.2, 2.4));
    cairo_move_to(c, x, 88);
    cairo_curve_to(c, x + 0.5, 100, x - 0.5, 112, x + rng.Uniform(-1, 1), 88 + rng.Uniform(22, 40));
    cairo_stroke(c);
  }
}

// Turns the word into an outline once, then reuses that outline for the halos, the unsteady core
// and the solid letters. The drips are located while the outline is still the current path but
// painted after the letters.
void Lettering(cairo_t* c, Rng& rng) {
  constexpr Rgb kPaint{36, 76, 196};
  const char* kWord = "ZDAR!";
  cairo_save(c);
  cairo_set_font_face(c, BoldFont());
  cairo_set_font_size(c, 50);
  cairo_text_extents_t ext;
  cairo_text_extents(c, kWord, &ext);
  // fit the word into x 92–253, y 37–76, slanted and a little rising like a quick hand
  const double sx = 158 / ext.width, sy = 38 / ext.height;
  cairo_matrix_t m;
  // Scales the measured word to 158 by 38. The negative third value leans the letters to the
  // right, since points above the baseline have negative y, and the -0.06 lifts the baseline as
  // the word advances.
  cairo_matrix_init(&m, sx, -0.06, -0.22 * sy, sy, 0, 0);
  // Subtracting the scaled bearing puts the left edge of the ink, not the text origin, at x = 100
  // on the baseline.
  cairo_translate(c, 100 - ext.x_bearing * sx, 76);
  cairo_transform(c, &m);
  cairo_move_to(c, 0, 0);
  cairo_text_path(c, kWord);
  cairo_restore(c);
  // Copied after the restore, so the outline is held in plain picture coordinates and can be
  // appended again without the slant being applied twice. The copy belongs to this function and is
  // freed below.
  cairo_path_t* path = cairo_copy_path(c);
  cairo_new_path(c);
  // overspray: soft wide halos, then the dense core
  for (double w : {10.0, 7.0, 4.5}) {
    cairo_append_path(c, path);
    Source(c, kPaint, 0.07);
    cairo_set_line_width(c, w);
    // Set outside any save, so round joins stay in force for the later painters too.
    cairo_set_line_join(c, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(c);
  }
  for (int k = 0; k < 6; ++k) {
    cairo_save(c);
    cairo_translate(c, rng.Uniform(-1.2, 1.2), rng.Uniform(-1.2, 1.2));
    // The random shift applies only while the outline is appended. The pen itself is unchanged,
    // and six slightly displaced passes blur the edge.
    cairo_append_path(c, path);
    cairo_restore(c);
    Source(c, kPaint, 0.12);
    cairo_set_line_width(c, 2.2);
    cairo_stroke(c);
  }
  // The outline has to be the current path here, because cairo_in_fill below tests points against
  // it. The test leaves the path in place for the fill that follows.
  cairo_append_path(c, path);
  // paint runs down from the letters' lowest edges
  std::vector<std::pair<double, double>> drips;
  for (double x = 104; x < 250; x += rng.Uniform(9, 19)) {
    // Scans each column upwards from row 90 and takes the first point inside a letter, which is
    // the lowest ink there. A column that falls between letters gives no drip.
    for (double y = 90; y > 40; y -= 0.5)
      if (cairo_in_fill(c, x, y)) {
        drips.emplace_back(x, y);
        break;
      }
  }
  Source(c, kPaint, 0.8);
  cairo_fill_preserve(c);
  cairo_set_line_width(c, 1.2);
  Source(c, Shade(kPaint, 0.8), 0.8);
  cairo_stroke(c);
  cairo_path_destroy(path);
  for (const auto& [x, y] : drips) {
    const double length = rng.Uniform(3, 14);
    Source(c, kPaint, 0.75);
    cairo_set_line_width(c, rng.Uniform(1.0, 1.6));
    cairo_set_line_cap(c, CAIRO_LINE_CAP_ROUND);
    // Starts one pixel inside the letter so that no gap shows; the small disc at the other end
    // forms a bead.
    cairo_move_to(c, x, y - 1);
    cairo_line_to(c, x + 0.2, y + length);
    cairo_stroke(c);
    cairo_arc(c, x + 0.2, y + length, 1.2, 0, kTau);
    cairo_fill(c);
  }
  // loose droplets of overspray around the letters
  for (int i = 0; i < 260; ++i) {
    Source(c, kPaint, rng.Uniform(0.3, 0.8));
    cairo_arc(c, rng.Uniform(88, 258), rng.Uniform(30, 84), rng.Uniform(0.3, 0.9), 0, kTau);
    cairo_fill(c);
  }
}

void SmallBottle(cairo_t* c) {
  // a dark brown bottle standing on the kerb against the wall, x 165–175
  const auto body = [&] {
    cairo_move_to(c, 165.5, 152);
    cairo_line_to(c, 165.5, 134);
    cairo_curve_to(c, 165.5, 129, 168.2, 128, 168.4, 124);
    cairo_line_to(c, 168.4, 117);
    cairo_line_to(c, 171.6, 117);
    cairo_line_to(c, 171.6, 124);
    cairo_curve_to(c, 171.8, 128, 174.5, 129, 174.5, 134);
    cairo_line_to(c, 174.5, 152);
    cairo_close_path(c);
  };
  // its shadow on the wall
  Source(c, {0, 0, 0}, 0.3);
  cairo_save(c);
  // The outline is built while shifted and filled after the restore, which puts the shadow 3
  // pixels right of the bottle and 1 above it. The bottle is then drawn over most of it.
  cairo_translate(c, 3, -1);
  body();
  cairo_restore(c);
  cairo_fill(c);
  body();
  PatternPtr glass(cairo_pattern_create_linear(165, 0, 175, 0));
  cairo_pattern_add_color_stop_rgb(glass.get(), 0, 0.10, 0.06, 0.03);
  cairo_pattern_add_color_stop_rgb(glass.get(), 0.35, 0.30, 0.18, 0.08);
  cairo_pattern_add_color_stop_rgb(glass.get(), 1, 0.07, 0.04, 0.02);
  cairo_set_source(c, glass.get());
  cairo_fill(c);
  Source(c, {230, 210, 170}, 0.7);
  cairo_rectangle(c, 166.8, 131, 1.2, 17);
  cairo_fill(c);
  Source(c, {200, 170, 80});
  cairo_rectangle(c, 167.9, 116, 4.2, 2);
  cairo_fill(c);
  Source(c, {214, 196, 150});
  cairo_rectangle(c, 165.6, 138, 8.8, 7);
  cairo_fill(c);
  Source(c, {150, 40, 30});
  cairo_rectangle(c, 166.5, 140, 7, 3);
  cairo_fill(c);
}

// One crumpled sheet: an irregular pale polygon with creases.
void Paper(cairo_t* c, Rng& rng, double x, double y, double size) {
  const int n = 9;
  cairo_new_path(c);
  for (int k = 0; k < n; ++k) {
    // Nine corners are about 0.70 radians apart and move by at most 0.2, so they keep their order
    // around the centre and the outline never crosses itself.
    const double a = kTau * k / n + rng.Uniform(-0.2, 0.2);
    const double d = size * rng.Uniform(0.65, 1.0);
    const double px = x + std::cos(a) * d, py = y + std::sin(a) * d * 0.8;
    k == 0 ? cairo_move_to(c, px, py) : cairo_line_to(c, px, py);
  }
  cairo_close_path(c);
  const double tone = rng.Uniform(0.9, 1.0);
  Source(c, Shade({244, 244, 238}, tone));
  cairo_fill_preserve(c);
  Source(c, {150, 150, 146});
  cairo_set_line_width(c, 0.8);
  cairo_stroke(c);
  for (int k = 0; k < 3; ++k) {
    const double a = rng.Uniform(0, kTau);
    Source(c, {176, 176, 170});
    cairo_set_line_width(c, 0.7);
    cairo_move_to(c, x, y);
    cairo_line_to(c, x + std::cos(a) * size * 0.8, y + std::sin(a) * size * 0.6);
    cairo_stroke(c);
  }
  // its shaded underside
  Source(c, {0, 0, 0}, 0.15);
  // With y growing downwards, the arc from 0 to pi is the lower half of the circle.
  cairo_arc(c, x + size * 0.2, y + size * 0.35, size * 0.5, 0, std::numbers::pi);
  cairo_fill(c);
}

// Built from back to front: shadows, body, rim, heap, lid, then the paper on the ground. The body
// tapers from 54 pixels at the rim to 48 at the base, and its clip is lifted before anything that
// sticks out is drawn.
void Dustbin(cairo_t* c, Rng& rng) {
  constexpr double kTopY = 86, kBottomY = 166;
  constexpr double kTopL = 12, kTopR = 66, kBottomL = 15, kBottomR = 63;
  // its shadow on the pavement and wall
  Source(c, {0, 0, 0}, 0.35);
  cairo_save(c);
  cairo_translate(c, 42, 168);
  cairo_scale(c, 34, 5);
  cairo_arc(c, 0, 0, 1, 0, kTau);
  cairo_restore(c);
  cairo_fill(c);
  PatternPtr wallShadow(cairo_pattern_create_linear(kTopR, 0, kTopR + 12, 0));
  cairo_pattern_add_color_stop_rgba(wallShadow.get(), 0, 0, 0, 0, 0.35);
  cairo_pattern_add_color_stop_rgba(wallShadow.get(), 1, 0, 0, 0, 0);
  cairo_set_source(c, wallShadow.get());
  // Covers rows 80–149, so this shadow stops where the wall does; the ellipse above handles the
  // ground.
  cairo_rectangle(c, kTopR - 2, kTopY - 6, 14, kWallBottom - kTopY + 6);
  cairo_fill(c);
  // the galvanised body with its ridges
  const auto body = [&] {
    cairo_move_to(c, kTopL, kTopY);
    cairo_line_to(c, kBottomL, kBottomY);
    cairo_curve_to(c, kBottomL + 10, kBottomY + 4, kBottomR - 10, kBottomY + 4, kBottomR, kBottomY);
    cairo_line_to(c, kTopR, kTopY);
    cairo_close_path(c);
  };
  body();
  PatternPtr metal(cairo_pattern_create_linear(kTopL, 0, kTopR, 0));
  cairo_pattern_add_color_stop_rgb(metal.get(), 0, 0.30, 0.32, 0.34);
  cairo_pattern_add_color_stop_rgb(metal.get(), 0.35, 0.72, 0.74, 0.75);
  cairo_pattern_add_color_stop_rgb(metal.get(), 0.5, 0.62, 0.64, 0.66);
  cairo_pattern_add_color_stop_rgb(metal.get(), 1, 0.26, 0.27, 0.29);
  cairo_set_source(c, metal.get());
  cairo_fill(c);
  cairo_save(c);
  body();
  cairo_clip(c);
  for (int k = 1; k < 12; ++k) {
    const double t = k / 12.0;
    // Uses the same fraction along the rim and the base, so the ridges follow the taper: the first
    // runs from x = 16.5 to 19, the middle one straight down at 39.
    const double xt = kTopL + (kTopR - kTopL) * t, xb = kBottomL + (kBottomR - kBottomL) * t;
    Source(c, {40, 42, 46}, 0.35);
    cairo_set_line_width(c, 1.2);
    cairo_move_to(c, xt, kTopY);
    cairo_line_to(c, xb, kBottomY + 3);
    cairo_stroke(c);
    Source(c, {230, 232, 234}, 0.22);
    cairo_set_line_width(c, 0.8);
    cairo_move_to(c, xt + 1.3, kTopY);
    cairo_line_to(c, xb + 1.3, kBottomY + 3);
    cairo_stroke(c);
  }
  // two hoops and a dent, and rust near the ground
  for (double y : {104.0, 146.0}) {
    Source(c, {50, 52, 56}, 0.6);
    // Wider than the bin on purpose; the clip cuts the hoops to the tapered sides.
    cairo_rectangle(c, 0, y, 80, 3);
    cairo_fill(c);
    Source(c, {220, 222, 224}, 0.5);
    cairo_rectangle(c, 0, y - 1, 80, 1);
    cairo_fill(c);
  }
  PatternPtr dent(cairo_pattern_create_radial(30, 126, 0, 30, 126, 9));
  cairo_pattern_add_color_stop_rgba(dent.get(), 0, 0, 0, 0, 0.3);
  cairo_pattern_add_color_stop_rgba(dent.get(), 1, 0, 0, 0, 0);
  cairo_set_source(c, dent.get());
  cairo_paint(c);
  for (int i = 0; i < 120; ++i) {
    Source(c, rng.Uniform() < 0.5 ? Rgb{120, 74, 40} : Rgb{92, 56, 34}, 0.5);
    // The absolute value keeps rust above the base line, thickest near the ground and thinning out
    // upwards.
    cairo_arc(c, rng.Uniform(12, 66), kBottomY - std::abs(rng.Gauss()) * 7, rng.Uniform(0.5, 1.5),
              0, kTau);
    cairo_fill(c);
  }
  cairo_restore(c);
  body();
  Source(c, {30, 30, 34});
  cairo_set_line_width(c, 1.2);
  cairo_stroke(c);
  // handles on both sides
  for (double x : {kTopL - 1.5, kTopR + 1.5}) {
    Source(c, {40, 40, 44});
    cairo_set_line_width(c, 2);
    // The left handle's half circle opens to the right and the right one's to the left, so both
    // bulge away from the bin. Comparing x with 40 tells the two sides apart.
    cairo_arc(c, x, 96, 4, x < 40 ? std::numbers::pi / 2 : -std::numbers::pi / 2,
              x < 40 ? 3 * std::numbers::pi / 2 : std::numbers::pi / 2);
    cairo_stroke(c);
  }
  // rubbish heaped high over the rim: a dark mound, a rag, a can, a bottle neck and papers,
  // some hanging over the edge
  Source(c, {22, 22, 24});
  cairo_save(c);
  cairo_translate(c, 39, kTopY);
  cairo_scale(c, 28, 4);
  cairo_arc(c, 0, 0, 1, 0, kTau);
  cairo_restore(c);
  cairo_fill(c);
  Source(c, {44, 40, 36});
  cairo_move_to(c, 12, kTopY);
  cairo_curve_to(c, 16, 74, 30, 68, 40, 70);
  cairo_curve_to(c, 52, 68, 62, 74, 66, kTopY);
  cairo_close_path(c);
  cairo_fill(c);
  Source(c, {86, 98, 60});
  cairo_move_to(c, 15, 88);
  cairo_curve_to(c, 16, 78, 27, 77, 31, 84);
  cairo_curve_to(c, 26, 86, 20, 95, 17, 99);
  cairo_close_path(c);
  cairo_fill_preserve(c);
  Source(c, {50, 58, 34});
  cairo_set_line_width(c, 0.8);
  cairo_stroke(c);
  // a can on its side
  cairo_save(c);
  cairo_translate(c, 50, 74);
  cairo_rotate(c, -0.5);
  Source(c, {170, 36, 36});
  cairo_rectangle(c, -5, -3.5, 10, 7);
  cairo_fill(c);
  Source(c, {214, 214, 218});
  cairo_rectangle(c, 4, -3.5, 1.5, 7);
  cairo_fill(c);
  Source(c, {240, 220, 220}, 0.8);
  cairo_rectangle(c, -4, -2.5, 7, 1);
  cairo_fill(c);
  cairo_restore(c);
  // a bottle neck sticking out
  Source(c, {30, 80, 40});
  cairo_save(c);
  cairo_translate(c, 22, 68);
  cairo_rotate(c, -0.6);
  cairo_rectangle(c, -1.8, -8, 3.6, 12);
  cairo_fill(c);
  Source(c, {160, 220, 170}, 0.6);
  cairo_rectangle(c, -1, -7, 0.8, 9);
  cairo_fill(c);
  cairo_restore(c);
  Paper(c, rng, 30, 75, 8);
  Paper(c, rng, 41, 67, 7);
  Paper(c, rng, 60, 81, 6.5);
  Paper(c, rng, 36, 82, 6);
  Paper(c, rng, 14, 80, 5.5);
  Paper(c, rng, 66, 90, 5);  // hanging over the edge
  // the lid, pushed up and knocked askew by the heap, resting on its right side
  cairo_save(c);
  cairo_translate(c, 52, 67);
  // A positive angle turns clockwise on screen, so the right side of the lid hangs lower.
  cairo_rotate(c, 0.42);
  PatternPtr lid(cairo_pattern_create_linear(-22, 0, 22, 0));
  cairo_pattern_add_color_stop_rgb(lid.get(), 0, 0.42, 0.44, 0.46);
  cairo_pattern_add_color_stop_rgb(lid.get(), 0.4, 0.82, 0.84, 0.85);
  cairo_pattern_add_color_stop_rgb(lid.get(), 1, 0.36, 0.37, 0.39);
  cairo_save(c);
  cairo_scale(c, 22, 4.5);
  cairo_arc(c, 0, 0, 1, 0, kTau);
  cairo_restore(c);
  // The source is set after the inner restore, so the gradient spans the lid's 44 pixels. Set
  // under the scale, it would be stretched 22 times across.
  cairo_set_source(c, lid.get());
  cairo_fill_preserve(c);
  Source(c, {30, 30, 34});
  cairo_set_line_width(c, 1);
  cairo_stroke(c);
  Source(c, {40, 40, 44});
  cairo_rectangle(c, -5, -6.5, 10, 3);
  cairo_fill(c);
  cairo_restore(c);
  // crumpled paper at its foot
  Paper(c, rng, 70, 166, 6);
  Paper(c, rng, 80, 171, 4.5);
  Paper(c, rng, 8, 170, 5);
  Paper(c, rng, 60, 173, 4);
}

// --- on the asphalt ----------------------------------------------------------------------------

void Stain(cairo_t* c, Rng& rng) {
  for (int i = 0; i < 18; ++i) {
    const double x = 372 + rng.Gauss() * 16, y = 262 + rng.Gauss() * 7;
    const double rad = rng.Uniform(6, 16);
    cairo_save(c);
    cairo_translate(c, x, y);
    cairo_scale(c, 1.6, 0.7);
    // Made while the scale is active, so the gradient is flattened together with the circle and
    // still reaches zero at the rim. This is why the fill comes before the restore here.
    PatternPtr g(cairo_pattern_create_radial(0, 0, 0, 0, 0, rad));
    cairo_pattern_add_color_stop_rgba(g.get(), 0, 0.45, 0.14, 0.12, 0.12);
    cairo_pattern_add_color_stop_rgba(g.get(), 1, 0.45, 0.14, 0.12, 0);
    cairo_set_source(c, g.get());
    cairo_arc(c, 0, 0, rad, 0, kTau);
    cairo_fill(c);
    cairo_restore(c);
  }
}

void Manhole(cairo_t* c, Rng& rng) {
  constexpr double kX = 525, kY = 327.5, kRx = 55, kRy = 22.5;
  // Leaves an ellipse of k times the cover's size as the current path, for the caller to fill,
  // stroke or clip. The scale is undone first, so line widths are not distorted.
  const auto ellipse = [&](double k) {
    cairo_save(c);
    cairo_translate(c, kX, kY);
    cairo_scale(c, kRx * k, kRy * k);
    cairo_arc(c, 0, 0, 1, 0, kTau);
    cairo_restore(c);
  };
  // the dark seat ring around the cover
  ellipse(1.0);
  Source(c, {44, 40, 38});
  cairo_fill(c);
  ellipse(0.95);
  PatternPtr iron(cairo_pattern_create_linear(kX - kRx, kY - kRy, kX + kRx, kY + kRy));
  cairo_pattern_add_color_stop_rgb(iron.get(), 0, 0.74, 0.60, 0.44);
  cairo_pattern_add_color_stop_rgb(iron.get(), 1, 0.56, 0.43, 0.30);
  cairo_set_source(c, iron.get());
  cairo_fill(c);
  // concentric grooves, the grid of raised bars, two lifting holes
  for (double k : {0.86, 0.62}) {
    ellipse(k);
    Source(c, {90, 70, 50});
    cairo_set_line_width(c, 1.4);
    cairo_stroke(c);
    // A thin light line just inside each dark groove makes it look cut into the metal.
    ellipse(k - 0.025);
    Source(c, {214, 184, 140}, 0.6);
    cairo_set_line_width(c, 0.8);
    cairo_stroke(c);
  }
  cairo_save(c);
  // The grid lines overshoot and are trimmed to this ellipse, which ends just inside the inner
  // groove at 0.62.
  ellipse(0.6);
  cairo_clip(c);
  for (double d = -60; d <= 60; d += 8) {
    Source(c, {104, 80, 56}, 0.8);
    cairo_set_line_width(c, 1.2);
    cairo_move_to(c, kX + d, kY - kRy);
    cairo_line_to(c, kX + d, kY + kRy);
    cairo_stroke(c);
  }
  for (double d = -24; d <= 24; d += 4.5) {
    Source(c, {104, 80, 56}, 0.8);
    cairo_set_line_width(c, 1.0);
    cairo_move_to(c, kX - kRx, kY + d);
    cairo_line_to(c, kX + kRx, kY + d);
    cairo_stroke(c);
  }
  cairo_restore(c);
  for (double side : {-1.0, 1.0}) {
    Source(c, {30, 24, 20});
    cairo_save(c);
    // At 0.74 of the radius, about 41 pixels from the centre, each hole sits in the plain band
    // between the two grooves.
    cairo_translate(c, kX + side * kRx * 0.74, kY);
    cairo_scale(c, 3, 1.4);
    cairo_arc(c, 0, 0, 1, 0, kTau);
    cairo_restore(c);
    cairo_fill(c);
  }
  // rust and wear
  for (int i = 0; i < 260; ++i) {
    // The square root spreads the specks evenly over the area; without it they would crowd at the
    // centre. The factor 0.93 keeps them on the cover, which ends at 0.95.
    const double a = rng.Uniform(0, kTau), d = std::sqrt(rng.Uniform()) * 0.93;
    Source(c, rng.Uniform() < 0.5 ? Rgb{130, 80, 44} : Rgb{200, 168, 120}, 0.5);
    cairo_rectangle(c, std::floor(kX + std::cos(a) * d * kRx),
                    std::floor(kY + std::sin(a) * d * kRy), 1, 1);
    cairo_fill(c);
  }
}

void GreenBottle(cairo_t* c) {
  // lying on its side to the right of the cover, its neck towards the viewer's right
  cairo_save(c);
  cairo_translate(c, 594, 334);
  // Everything below uses the bottle's own coordinates, with its length along x and the neck at
  // positive x. The turn tips the neck down to the right.
  cairo_rotate(c, 0.35);
  Source(c, {0, 0, 0}, 0.35);
  cairo_save(c);
  cairo_translate(c, 1, 4.5);
  cairo_scale(c, 12, 2.5);
  cairo_arc(c, 0, 0, 1, 0, kTau);
  cairo_restore(c);
  cairo_fill(c);
  const auto shape = [&] {
    cairo_move_to(c, -10, -4);
    cairo_line_to(c, 2, -4);
    cairo_curve_to(c, 5, -4, 6, -1.8, 9, -1.8);
    cairo_line_to(c, 13, -1.8);
    cairo_line_to(c, 13, 1.8);
    cairo_line_to(c, 9, 1.8);
    cairo_curve_to(c, 6, 1.8, 5, 4, 2, 4);
    cairo_line_to(c, -10, 4);
    cairo_curve_to(c, -11.5, 4, -11.5, -4, -10, -4);
    cairo_close_path(c);
  };
  shape();
  PatternPtr glass(cairo_pattern_create_linear(0, -4, 0, 4));
  cairo_pattern_add_color_stop_rgb(glass.get(), 0, 0.30, 0.72, 0.36);
  cairo_pattern_add_color_stop_rgb(glass.get(), 0.3, 0.16, 0.52, 0.22);
  cairo_pattern_add_color_stop_rgb(glass.get(), 1, 0.05, 0.25, 0.09);
  cairo_set_source(c, glass.get());
  cairo_fill_preserve(c);
  Source(c, {10, 40, 16});
  cairo_set_line_width(c, 0.8);
  cairo_stroke(c);
  Source(c, {220, 255, 220}, 0.8);
  cairo_rectangle(c, -8, -2.8, 9, 0.9);
  cairo_fill(c);
  cairo_restore(c);
}

// A last, very fine grain over everything, so that gradients do not band.
void Grain(Raster& r) {
  for (int y = 0; y < r.Height; ++y)
    for (int x = 0; x < r.Width; ++x) {
      // One noise value is added to all three channels, so the grain alters brightness and not
      // hue, apart from channels that reach 0 or 255.
      const double n = HashNoise(x, y, 99) * 1.5;
      Rgb& p = r.At(x, y);
      p = {Clamp8(p.R + n), Clamp8(p.G + n), Clamp8(p.B + n)};
    }
}

}  // namespace

// The ground layers write raw pixels and must be finished before the surface is made from them.
// The yard has to come before the door and the door before its frame, and the bin goes last over
// wall, kerb and asphalt. Grain works on a Raster, so it runs after the conversion back and covers
// the drawn objects as well.
Raster DrawBackground() {
  Raster base(kWidth, kHeight);
  PaintWall(base);
  PaintGround(base);
  SurfacePtr s = FromRaster(base);
  CairoPtr cr = NewContext(s.get());
  cairo_t* c = cr.get();
  // All the cairo painters that take a generator draw from this one in turn, so moving a call or
  // changing its number of draws alters the random details of those after it.
  Rng rng(0x6261636BULL);
  Smudge(c, rng);
  Lettering(c, rng);
  Yard(c, rng);
  Door(c, rng);
  DoorFrame(c, rng);
  SmallBottle(c);
  Crack(c, rng, 120, 300, 90, 0.1);
  Crack(c, rng, 250, 200, 60, -0.2);
  Crack(c, rng, 540, 230, 50, 2.8);
  Stain(c, rng);
  Manhole(c, rng);
  GreenBottle(c);
  Dustbin(c, rng);
  Raster out = ToRaster(s.get(), {0, 0, 0});
  Grain(out);
  return out;
}

}  // namespace kvondaci::make
