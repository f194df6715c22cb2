// The window on the desktop: how many physical pixels the desktop gives a scene pixel, and where
// on the usable part of the screen a window of that scale goes. display_scale holds the pure
// rule; this file asks SDL and the window system for its inputs and moves the window.
#pragma once

#include "window/display_scale.h"

#include <SDL.h>
#include <optional>

namespace kvondaci {

// Drawable size over window size: how many physical pixels one window coordinate holds.
int PixelRatioOf(SDL_Window* window);

// The usable part of the window's display, in window coordinates; nothing when SDL cannot tell.
std::optional<SDL_Rect> UsableBoundsOf(SDL_Window* window);

struct WindowPlacement {
  SceneScale Scale;
  // The frame's outer corner.
  SDL_Point Position;
};

// Where window coordinates are physical pixels (X11), the window grows to 613 s × 360 s and its
// designed position with it, kept on the usable part of the screen; a compositor that scales
// (Wayland) keeps the window at 613 × 360 of its own units and gives the physical pixels.
// Resizes and moves the window as it says; `designed` is the position at scale 1.
WindowPlacement ScaleToDesktop(SDL_Window* window, SDL_Point designed);

// Once the window system tells the frame (on X11 only after the window is mapped): the frame's
// outer corner at `position`, at a scale above 1 moved in as little as it must for the whole
// frame to lie on the usable part of the screen, and the client area inside it. `position`
// becomes where the frame now is. False, with nothing moved, while the frame is unknown.
bool PlaceFrame(SDL_Window* window, int scale, SDL_Point& position);

// A compositor's scale can change once the window is on a display (or moves to another), and on
// Windows the window's DPI: the scale for the new number of physical pixels per window
// coordinate or the new DPI, nothing while the compositor's is the one `current` was made for
// and the window has no DPI of its own.
std::optional<SceneScale> FollowPixelRatio(SDL_Window* window, const SceneScale& current);

}  // namespace kvondaci
