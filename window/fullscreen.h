// Fullscreen by key: F11, and Enter with Alt held, switch the window between its place on the
// desktop and SDL's desktop fullscreen on the monitor that holds it, the display's mode left as
// it is; where no window manager grants a fullscreen (a kiosk, a cabinet, bare X), the window
// itself is moved over the whole monitor. In the browser the page's own button does it, and the
// keys do nothing. desktop/fullscreen.cpp and web/fullscreen_web.cpp hold the two.
#pragma once

#include "window/display_scale.h"

#include <SDL.h>

namespace kvondaci {

// F11, or Enter (also the keypad's) with Alt and neither Ctrl nor the system key held; never an
// automatic repeat, so a held key switches once. Always false in the browser.
bool IsFullscreenKey(const SDL_KeyboardEvent& event);

class FullscreenSwitch {
 public:
  // Into fullscreen, or back to the window at the place and size it had before; false when the
  // window stays as it was (SDL_GetError says why, when SDL refused).
  bool Switch(SDL_Window* window);
  bool On() const { return on_; }
  // The scene's place in `window` as it is now, while fullscreen: the largest whole scale that
  // fits the physical pixels the window system has really given it, centred.
  SceneScale Scene(SDL_Window* window) const;

 private:
  bool on_ = false;
  // This fullscreen is the window moved over its monitor, not the window system's.
  bool byHand_ = false;
  // The window's client area on the desktop before the switch.
  SDL_Rect windowed_{};
};

}  // namespace kvondaci
