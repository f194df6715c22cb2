// What the generator draws: every picture of the catalogue and the program icon.
#pragma once

#include "assets/make/common.h"
#include "assets/make/writers.h"

namespace kvondaci::make {

constexpr Rgb kFuchsia{255, 0, 255};
constexpr Rgb kBlackKey{0, 0, 0};
constexpr Rgb kBackgroundKey{149, 105, 92};

constexpr int kFrameWidth = 46;
constexpr int kFrameHeight = 78;
constexpr int kWalkFrames = 12;
constexpr int kDeathFrames = 8;

Raster DrawBackground();  // 613 × 360, before JPEG
Raster DrawCrosshair();   // 38 × 38 on fuchsia
Raster DrawWalkStrip();   // 552 × 78 on fuchsia
Raster DrawDeathStrip();  // 369 × 78 on fuchsia
Raster DrawGlow();        // 100 × 100 on black
Raster DrawGameOver();    // 194 × 59 on exact black
Raster DrawLogo();        // 52 × 42 on black

// The 32 × 32 program icon in the standard 16 colours, and a smooth rendering of the same
// figure at any size for the desktop.
IndexedIcon DrawIcon();
SurfacePtr DrawIconSmooth(int size);
// The installed page's icons, size × size: the same figure on the page's dark ground, as a
// rounded tile, or filling the square with the figure inside the central circle a launcher's
// mask keeps (maskable).
SurfacePtr DrawPageIcon(int size, bool maskable);

}  // namespace kvondaci::make
