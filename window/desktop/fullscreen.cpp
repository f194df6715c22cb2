// SDL's desktop fullscreen: the window covers its monitor at the monitor's own mode; the screen
// saver waits while it does, as for any fullscreen game. Without a window manager that grants it,
// SDL's request would change nothing but SDL's own idea of the window's size, so the window is
// moved over the monitor instead: with no window manager nothing stands between the program and
// the window's place.
#include "window/fullscreen.h"

#include "window/desktop/window_system_desktop.h"
#include "window/window_placement.h"

namespace kvondaci {

namespace {

// The window over the whole of the monitor that holds it, above every other window; false, with
// the window left as it was, when SDL cannot tell that monitor.
bool CoverMonitor(SDL_Window* window) {
  SDL_Rect monitor{};
  const int display = SDL_GetWindowDisplayIndex(window);
  if (display < 0 || SDL_GetDisplayBounds(display, &monitor) != 0) return false;
  SDL_SetWindowPosition(window, monitor.x, monitor.y);
  SDL_SetWindowSize(window, monitor.w, monitor.h);
  SDL_RaiseWindow(window);
  return true;
}

}  // namespace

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
    byHand_ = !WindowSystemGrantsFullscreen(window);
    if (byHand_ ? !CoverMonitor(window)
                : SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
      return false;
    }
    on_ = true;
    SDL_DisableScreenSaver();
    return true;
  }
  if (!byHand_ && SDL_SetWindowFullscreen(window, 0) != 0) return false;
  on_ = false;
  SDL_EnableScreenSaver();
  // Window managers give back the last geometry they knew, which need not be the window's; by
  // hand the window goes back where it was.
  int width = 0, height = 0, x = 0, y = 0;
  SDL_GetWindowSize(window, &width, &height);
  if (width != windowed_.w || height != windowed_.h) {
    SDL_SetWindowSize(window, windowed_.w, windowed_.h);
  }
  SDL_GetWindowPosition(window, &x, &y);
  if (x != windowed_.x || y != windowed_.y) SDL_SetWindowPosition(window, windowed_.x, windowed_.y);
  return true;
}

// SDL takes the size it asked for as the window's (X11 without a window manager, or one that
// refuses): the scene follows the size the window system reports.
SceneScale FullscreenSwitch::Scene(SDL_Window* window) const {
  SDL_Point size{};
  SDL_GetWindowSizeInPixels(window, &size.x, &size.y);
  if (const std::optional<SDL_Point> granted = GrantedSizeInPixels(window)) size = *granted;
  return FullscreenScale(size.x, size.y, PixelRatioOf(window));
}

}  // namespace kvondaci
