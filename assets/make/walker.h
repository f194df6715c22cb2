// The walker figure: a small bearded man in a red suit and a tall floppy red cap, in profile
// facing right, drawn with cairo in the coordinates of one 46 × 78 frame.
#pragma once

#include "assets/make/common.h"

namespace kvondaci::make {

struct Pose {
  double NearLeg = 0;  // radians, positive swings the foot forward (to the right)
  double FarLeg = 0;
  double NearArm = 0;  // positive swings the hand forward
  double FarArm = 0;
  double CapSway = 0;  // pixels the cap's tip hangs lower
};

// The pose of walking frame 0–11: two strides of six frames, the near leg leading the first.
Pose WalkPose(int frame);

enum class FigurePart { Whole, Legs, UpperBody };

// Draws the figure (or a part of it) in frame coordinates; the feet stand on row 76.
void DrawFigure(cairo_t* cr, const Pose& pose, FigurePart part = FigurePart::Whole);

}  // namespace kvondaci::make
