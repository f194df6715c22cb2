// What SDL does not do for an X11 window: a frame with a caption and no minimise or maximise
// button, and a fresh pointer position. Both do nothing under any other window system.
#pragma once

#include "game/media.h"

#include <SDL.h>
#include <optional>

namespace kvondaci {

// Call before the window is first shown: window managers read the hints when it is mapped.
void SetFixedFrameHints(SDL_Window* window);

// The pointer in the window's client coordinates, asked of the X server; nothing when the window
// is not an X11 one or the pointer is on another screen. SDL 2.26 keeps its global pointer
// position until XInput reports a move, and XTest moves are never reported.
std::optional<TPoint> PointerInWindow(SDL_Window* window);

}  // namespace kvondaci
