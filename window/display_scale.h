// The window's integer scale: every scene pixel an s × s block of physical pixels, s taken from
// the desktop's own scale, and the game's 613 × 360 coordinates kept everywhere; and where on the
// usable part of the screen a window of that scale goes, frame and all. The rules are pure, so
// that tables of desktops can check them; what they read comes from the window system.
#pragma once

#include "game/geometry.h"

#include <optional>
#include <string_view>

namespace kvondaci {

// The resolution a desktop of scale 1 has.
constexpr int kBaseDpi = 96;

struct DesktopScaleInputs {
  // The X resource Xft.dpi as written there ("192", "144.5"); unset when there is none.
  std::optional<std::string_view> XftDpi;
  // The environment's GDK_SCALE; an integer of 1 or more counts, anything else is ignored.
  std::optional<std::string_view> GdkScale;
  // Drawable size over window size for a high-DPI window: the compositor's buffer scale on
  // Wayland, 1 where window coordinates are physical pixels (X11).
  int PixelRatio = 1;
  // The usable part of the window's display in window coordinates; 0 when SDL cannot tell.
  int UsableWidth = 0;
  int UsableHeight = 0;
  // The window's own resolution where the window system keeps one per window (Windows, in
  // physical pixels); unset elsewhere. Where it is set, GDK_SCALE and Xft.dpi do not count.
  std::optional<int> WindowDpi;
};

// The scale s: the compositor's when it scales (PixelRatio > 1), else the window's DPI / 96
// rounded down where the window system gives one, else GDK_SCALE, else Xft.dpi / 96 rounded
// down; at least 1, and no larger than lets the window fit the usable bounds.
int DesktopScale(const DesktopScaleInputs& inputs);

// Where a window `length` long on one axis starts so that it lies within [first, first + room):
// at `wanted` when it lies within there, else moved in as little as it must; at `first` when it
// is longer than the room.
int KeptWithin(int wanted, int length, int first, int room);

// The window system's frame around the client area: how far it reaches out on each side.
struct FrameBorders {
  int Top = 0;
  int Left = 0;
  int Bottom = 0;
  int Right = 0;
};

// A window of scale s on the desktop: the client area 613 s × 360 s, and the frame's outer
// corner.
struct PlacedWindow {
  int Width = 0;
  int Height = 0;
  TPoint Frame;
  // The client area's corner: inside the frame by its left and top.
  TPoint Client;
};

// The one placement rule of every desktop: the window at `scale` with `frame` around it, its
// frame's outer corner at `wanted` when the whole frame lies on `workArea` (the usable part of
// the screen, in window coordinates), else moved in as little as it must; at the work area's
// top left on an axis where the frame is longer than the work area.
PlacedWindow PlaceOnWorkArea(int scale, const FrameBorders& frame, TPoint wanted,
                             const TRect& workArea);

// The value of `name` in an X resource database as xrdb writes it ("Xft.dpi:\t192" lines);
// nothing when no line names it exactly.
std::optional<std::string_view> ResourceValue(std::string_view database, std::string_view name);

// Between window coordinates (what SDL's events and the pointer give) and scene coordinates.
struct SceneScale {
  int Scale = 1;       // physical pixels per scene pixel
  int PixelRatio = 1;  // physical pixels per window coordinate
  // The scene's top-left corner in physical pixels: the window's own corner in the window, the
  // corner of the centred scene in fullscreen.
  int Left = 0;
  int Top = 0;
  // In fullscreen the black border is no part of the game: a pointer there holds the crosshair
  // at the scene's nearest edge. In the window the crosshair follows the pointer out.
  bool HoldsPointerOnScene = false;

  // A point measured from the scene's corner. Rounds towards minus infinity, so that a pointer
  // just left of or above the scene is at -1, and a press outside the scene lies outside
  // 613 × 360.
  TPoint ToScene(TPoint window) const;
  // Where the crosshair of a pointer at `window` stands.
  TPoint PointerOf(TPoint window) const;
  // The window length, in window coordinates, that holds `sceneLength` scene pixels.
  int ToWindow(int sceneLength) const;
};

// Fullscreen on `width` × `height` physical pixels: the largest whole scale at which the scene
// fits (at least 1), the scene centred, the pointer held on it.
SceneScale FullscreenScale(int width, int height, int pixelRatio);

}  // namespace kvondaci
