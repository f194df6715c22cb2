// SDL's desktop fullscreen: the window covers its monitor at the monitor's own mode; the screen
// saver waits while it does, as for any fullscreen game.
#include "window/fullscreen.h"

#include "window/window_placement.h"

namespace kvondaci {

bool IsFullscreenKey(const SDL_KeyboardEvent& event) {
  if (event.repeat != 0) return false;
  const Uint16 mods = event.keysym.mod;
  switch (event.keysym.sym) {
  case SDLK_F11:
    return true;
  case SDLK_RETURN:
  case SDLK_KP_ENTER:
    return (mods & KMOD_ALT) != 0 && (mods & (KMOD_CTRL | KMOD_GUI)) == 0;
  default:
    return false;
  }
}

bool FullscreenSwitch::Switch(SDL_Window* window) {
  if (!on_) {
    SDL_GetWindowPosition(window, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window, &windowed_.w, &windowed_.h);
  }
  if (SDL_SetWindowFullscreen(window, on_ ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) return false;
  on_ = !on_;
  if (on_) {
    SDL_DisableScreenSaver();
    return true;
  }
  SDL_EnableScreenSaver();
  // Window managers give back the last geometry they knew, which need not be the window's.
  int width = 0, height = 0, x = 0, y = 0;
  SDL_GetWindowSize(window, &width, &height);
  if (width != windowed_.w || height != windowed_.h) {
    SDL_SetWindowSize(window, windowed_.w, windowed_.h);
  }
  SDL_GetWindowPosition(window, &x, &y);
  if (x != windowed_.x || y != windowed_.y) SDL_SetWindowPosition(window, windowed_.x, windowed_.y);
  return true;
}

SceneScale FullscreenSwitch::Scene(SDL_Window* window) const {
  int width = 0, height = 0;
  SDL_GetWindowSizeInPixels(window, &width, &height);
  return FullscreenScale(width, height, PixelRatioOf(window));
}

}  // namespace kvondaci
