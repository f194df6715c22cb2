// The walker figure and its walking poses.
#include "assets/make/walker.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace kvondaci::make {
namespace {

constexpr Rgb kOutline{14, 10, 12};
constexpr Rgb kSuit{206, 34, 30};
constexpr Rgb kSuitLight{238, 78, 58};
constexpr Rgb kSuitDark{148, 20, 22};
constexpr Rgb kFarSuit{158, 24, 24};
constexpr Rgb kSkin{244, 198, 166};
constexpr Rgb kNose{232, 148, 120};
constexpr Rgb kBeard{196, 196, 190};
constexpr Rgb kBeardLight{232, 232, 226};
constexpr Rgb kBeardDark{138, 138, 134};
constexpr Rgb kEyeWhite{252, 252, 248};
constexpr Rgb kShoe{34, 30, 34};
constexpr Rgb kShoeShine{96, 96, 104};
constexpr Rgb kBelt{44, 30, 24};
constexpr Rgb kBuckle{236, 196, 64};

constexpr double kOutlineWidth = 1.1;
constexpr double kLegLength = 14.5;  // hip to ankle
constexpr double kAnkleY = 73.4;
constexpr double kHipY = kAnkleY - kLegLength;
constexpr double kGroundY = 76.45;     // the shoe's sole; its outline ends on row 76
constexpr double kStrideAngle = 0.50;  // radians at the widest step
constexpr double kArmSwing = 0.85;     // arm swing relative to the leg swing
constexpr double kHeelLift = 0.45;     // heel lift of the trailing foot relative to its swing

void FillAndOutline(cairo_t* cr, Rgb fill, double width = kOutlineWidth) {
  SetRgb(cr, fill);
  cairo_fill_preserve(cr);
  SetRgb(cr, kOutline);
  cairo_set_line_width(cr, width);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
}

// The current path in the suit's red, lit from the right (dark from x0, full at `middle`, light
// at x 31), then outlined.
void FillSuitShaded(cairo_t* cr, double x0, double middle) {
  PatternPtr shade(cairo_pattern_create_linear(x0, 0, 31, 0));
  cairo_pattern_add_color_stop_rgb(shade.get(), 0, kSuitDark.R / 255.0, kSuitDark.G / 255.0,
                                   kSuitDark.B / 255.0);
  cairo_pattern_add_color_stop_rgb(shade.get(), middle, kSuit.R / 255.0, kSuit.G / 255.0,
                                   kSuit.B / 255.0);
  cairo_pattern_add_color_stop_rgb(shade.get(), 1, kSuitLight.R / 255.0, kSuitLight.G / 255.0,
                                   kSuitLight.B / 255.0);
  cairo_set_source(cr, shade.get());
  cairo_fill_preserve(cr);
  SetRgb(cr, kOutline);
  cairo_set_line_width(cr, kOutlineWidth);
  cairo_stroke(cr);
}

// A limb: a rounded bar with an outline, from (x0, y0) to (x1, y1).
void Limb(cairo_t* cr, double x0, double y0, double x1, double y1, double width, Rgb fill) {
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
  SetRgb(cr, kOutline);
  cairo_set_line_width(cr, width + 2 * kOutlineWidth);
  cairo_stroke(cr);
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
  SetRgb(cr, fill);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
}

// A shoe with a pointed, slightly upturned toe; `lift` raises the heel about the toe (radians).
void Shoe(cairo_t* cr, double ankleX, double lift) {
  const double pivotX = ankleX + 6.0, pivotY = kGroundY;
  cairo_save(cr);
  cairo_translate(cr, pivotX, pivotY);
  cairo_rotate(cr, lift);  // y grows downwards: a positive turn lifts the heel behind the toe
  cairo_translate(cr, -pivotX, -pivotY);
  const double heel = ankleX - 3.4;
  const double toe = ankleX + 8.0;
  cairo_move_to(cr, heel + 0.6, kGroundY);
  cairo_curve_to(cr, heel - 0.2, kGroundY, heel - 0.2, kAnkleY - 0.4, heel + 0.6, kAnkleY - 0.9);
  cairo_curve_to(cr, heel + 2.0, kAnkleY - 1.7, ankleX + 1.5, kAnkleY - 1.5, ankleX + 2.8,
                 kAnkleY - 0.5);
  cairo_curve_to(cr, ankleX + 5.0, kAnkleY + 0.6, toe - 1.0, kAnkleY + 0.4, toe, kAnkleY - 0.4);
  cairo_curve_to(cr, toe + 0.2, kAnkleY + 1.4, toe - 0.6, kGroundY, toe - 2.2, kGroundY);
  cairo_close_path(cr);
  FillAndOutline(cr, kShoe);
  // a glint on the toe cap
  cairo_move_to(cr, ankleX + 2.8, kAnkleY + 0.7);
  cairo_curve_to(cr, ankleX + 4.0, kAnkleY + 1.0, ankleX + 5.0, kAnkleY + 1.1, ankleX + 5.8,
                 kAnkleY + 0.9);
  SetRgb(cr, kShoeShine);
  cairo_set_line_width(cr, 0.9);
  cairo_stroke(cr);
  cairo_restore(cr);
}

// Where the ankle ends up when the shoe's heel is lifted about its toe.
std::pair<double, double> LiftedAnkle(double ankleX, double lift) {
  const double pivotX = ankleX + 6.0, pivotY = kGroundY;
  const double x = ankleX + 0.3 - pivotX, y = kAnkleY - 0.9 - pivotY;
  return {pivotX + x * std::cos(lift) - y * std::sin(lift),
          pivotY + x * std::sin(lift) + y * std::cos(lift)};
}

void Leg(cairo_t* cr, double hipX, double hipY, double angle, Rgb suit) {
  const double ankleX = hipX + kLegLength * std::sin(angle);
  // the trailing foot rolls onto its toe
  const double lift = angle < 0 ? -angle * kHeelLift : 0.0;
  const auto [ax, ay] = LiftedAnkle(ankleX, lift);
  Limb(cr, hipX, hipY, ax, ay, 5.0, suit);
  Shoe(cr, ankleX, lift);
}

void Arm(cairo_t* cr, double drop, double angle, Rgb suit) {
  const double shoulderX = 22.0, shoulderY = 40.5 + drop;
  constexpr double kArmLength = 10.5;
  const double handX = shoulderX + kArmLength * std::sin(angle);
  const double handY = shoulderY + kArmLength * std::cos(angle);
  Limb(cr, shoulderX, shoulderY, handX, handY, 4.6, suit);
  cairo_arc(cr, handX + 0.4 * std::sin(angle), handY + 1.2, 2.1, 0, 2 * std::numbers::pi);
  FillAndOutline(cr, kSkin, 0.9);
}

void Body(cairo_t* cr, double drop) {
  cairo_save(cr);
  cairo_translate(cr, 0, drop);
  cairo_move_to(cr, 16.0, 38.5);
  cairo_curve_to(cr, 13.4, 43.0, 12.0, 53.0, 11.4, 61.2);
  cairo_curve_to(cr, 17.0, 62.6, 26.0, 62.8, 32.2, 61.0);
  cairo_curve_to(cr, 31.6, 52.0, 30.6, 43.0, 28.0, 38.2);
  cairo_curve_to(cr, 25.0, 36.0, 19.0, 36.0, 16.0, 38.5);
  cairo_close_path(cr);
  FillSuitShaded(cr, 12, 0.55);
  // the darker hem, the belt and its buckle
  cairo_move_to(cr, 12.0, 59.6);
  cairo_curve_to(cr, 17.5, 61.0, 26.0, 61.2, 31.6, 59.4);
  SetRgb(cr, kSuitDark);
  cairo_set_line_width(cr, 1.4);
  cairo_stroke(cr);
  cairo_rectangle(cr, 12.6, 53.2, 18.6, 2.6);
  FillAndOutline(cr, kBelt, 0.7);
  cairo_rectangle(cr, 26.0, 52.9, 3.0, 3.2);
  FillAndOutline(cr, kBuckle, 0.7);
  cairo_restore(cr);
}

void Head(cairo_t* cr, double drop, double capSway) {
  cairo_save(cr);
  cairo_translate(cr, 0, drop);
  // face
  cairo_arc(cr, 24.5, 29.6, 7.1, 0, 2 * std::numbers::pi);
  FillAndOutline(cr, kSkin);
  // beard: from under the ear forward under the nose and down to a point on the chest
  cairo_move_to(cr, 18.6, 30.5);
  cairo_curve_to(cr, 21.0, 33.6, 27.0, 34.0, 32.8, 32.0);
  cairo_curve_to(cr, 33.6, 40.0, 31.4, 48.5, 27.6, 55.5);
  cairo_curve_to(cr, 24.0, 50.0, 19.6, 43.0, 18.2, 35.5);
  cairo_close_path(cr);
  FillAndOutline(cr, kBeard);
  SetRgb(cr, kBeardDark);
  cairo_set_line_width(cr, 0.8);
  cairo_move_to(cr, 23.0, 36.5);
  cairo_curve_to(cr, 24.0, 42.0, 25.5, 47.0, 27.0, 52.0);
  cairo_move_to(cr, 28.5, 35.5);
  cairo_curve_to(cr, 29.5, 40.0, 29.5, 45.0, 28.5, 49.0);
  cairo_stroke(cr);
  SetRgb(cr, kBeardLight);
  cairo_move_to(cr, 26.0, 35.0);
  cairo_curve_to(cr, 27.0, 40.0, 27.5, 45.0, 27.4, 50.0);
  cairo_stroke(cr);
  // nose
  cairo_arc(cr, 32.4, 30.4, 2.6, 0, 2 * std::numbers::pi);
  FillAndOutline(cr, kNose, 0.9);
  // a large eye looking ahead
  cairo_save(cr);
  cairo_translate(cr, 27.9, 28.0);
  cairo_scale(cr, 2.1, 2.7);
  cairo_arc(cr, 0, 0, 1, 0, 2 * std::numbers::pi);
  cairo_restore(cr);
  FillAndOutline(cr, kEyeWhite, 0.8);
  cairo_arc(cr, 28.8, 28.4, 1.2, 0, 2 * std::numbers::pi);
  SetRgb(cr, kOutline);
  cairo_fill(cr);
  // a bushy grey brow
  cairo_move_to(cr, 25.4, 26.0);
  cairo_curve_to(cr, 27.0, 24.9, 29.4, 24.9, 31.0, 25.9);
  SetRgb(cr, kBeardDark);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  // the cap: a brim band, then a tall cone that bends backwards and hangs its tip
  const double tipY = 14.0 + capSway;
  cairo_move_to(cr, 31.4, 22.6);
  cairo_curve_to(cr, 31.0, 14.0, 28.0, 6.0, 23.0, 3.4);
  cairo_curve_to(cr, 18.0, 1.2, 10.5, 5.0, 5.6, tipY);
  cairo_curve_to(cr, 9.5, 11.0, 14.0, 9.5, 17.2, 11.5);
  cairo_curve_to(cr, 16.8, 15.0, 16.5, 19.0, 16.8, 22.8);
  cairo_close_path(cr);
  FillSuitShaded(cr, 6, 0.6);
  cairo_move_to(cr, 16.2, 22.0);
  cairo_curve_to(cr, 21.0, 20.8, 27.0, 20.8, 32.4, 21.6);
  cairo_line_to(cr, 32.6, 25.0);
  cairo_curve_to(cr, 27.0, 24.2, 21.0, 24.4, 16.0, 25.8);
  cairo_close_path(cr);
  FillAndOutline(cr, kSuitDark);
  cairo_restore(cr);
}

}  // namespace

Pose WalkPose(int frame) {
  const int step = frame % 6;
  const double spread = std::sin(std::numbers::pi * step / 6.0);
  // rounded, so that frames with the same spread come out bit-identical
  const double s = std::round(spread * 1e6) / 1e6;
  const double lead = frame < 6 ? 1.0 : -1.0;
  Pose p;
  p.NearLeg = lead * kStrideAngle * s;
  p.FarLeg = -p.NearLeg;
  p.NearArm = -p.NearLeg * kArmSwing;
  p.FarArm = -p.FarLeg * kArmSwing;
  p.CapSway = 1.2 * s;
  return p;
}

void DrawFigure(cairo_t* cr, const Pose& pose, FigurePart part) {
  const double widest = std::max(std::abs(pose.NearLeg), std::abs(pose.FarLeg));
  const double drop = kLegLength * (1.0 - std::cos(widest));
  const double hipY = kHipY + drop;
  const bool legs = part != FigurePart::UpperBody;
  const bool upper = part != FigurePart::Legs;
  if (upper) Arm(cr, drop, pose.FarArm, kFarSuit);
  if (legs) {
    Leg(cr, 20.2, hipY, pose.FarLeg, kFarSuit);
    Leg(cr, 23.0, hipY, pose.NearLeg, kSuit);
  }
  if (upper) {
    Body(cr, drop);
    Head(cr, drop, pose.CapSway);
    Arm(cr, drop, pose.NearArm, kSuit);
  }
}

}  // namespace kvondaci::make
