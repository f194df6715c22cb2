// What SDL does not do for an X11 window: a frame with a caption and no minimise or maximise
// button, a fresh pointer position, and calm about its own wake-up messages at the end.
// All of it does nothing under any other window system.
#pragma once

#include "game/media.h"

#include <SDL.h>
#include <optional>

namespace kvondaci {

// Call before SDL opens the display. SDL wakes its event wait with a message to the window over
// a second connection; one still on its way when the window is destroyed comes back as an error
// when SDL closes that connection, and Xlib's own handler would end the program with code 1.
// Such an error is dropped; every other goes to the handler that was there before.
void DropErrorsOfLateWakeUps();

// Call before the window is first shown: window managers read the hints when it is mapped.
void SetFixedFrameHints(SDL_Window* window);

// The pointer in the window's client coordinates, asked of the X server; nothing when the window
// is not an X11 one or the pointer is on another screen. SDL 2.26 keeps its global pointer
// position until XInput reports a move, and XTest moves are never reported.
std::optional<TPoint> PointerInWindow(SDL_Window* window);

}  // namespace kvondaci
