// The platform calls over SDL, asking the window system itself for the pointer where it can.
#include "window/platform.h"

#include "window/window_system.h"

#include <optional>

namespace kvondaci {

namespace {

// The pointer in the window's client coordinates, also outside the window.
TPoint PointerInClient(SDL_Window* window) {
  if (const std::optional<TPoint> asked = PointerInWindow(window)) return *asked;
  // Other window systems: the global pointer less the client origin on the screen.
  int screenX = 0, screenY = 0, originX = 0, originY = 0;
  SDL_GetGlobalMouseState(&screenX, &screenY);
  SDL_GetWindowPosition(window, &originX, &originY);
  return {screenX - originX, screenY - originY};
}

}  // namespace

void SdlPlatform::SetWindow(SDL_Window* window) {
  pointer_ = nullptr;
  if (window != nullptr) pointer_ = [window] { return PointerInClient(window); };
}

void SdlPlatform::ShowCursor(bool show) {
  displayCounter_ += show ? 1 : -1;
  SDL_ShowCursor(displayCounter_ >= 0 ? SDL_ENABLE : SDL_DISABLE);
}

TPoint SdlPlatform::CursorPos() {
  if (!pointer_) return {};
  const TPoint p = pointer_();
  const TPoint pointer = scale_.PointerOf(p);
  return pads_ != nullptr ? pads_->Aim(pointer, SDL_GetTicks64()) : pointer;
}

}  // namespace kvondaci
