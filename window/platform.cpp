// The platform calls over SDL, asking the window system itself for the pointer where it can.
#include "window/platform.h"

#include "window/window_system.h"

#include <optional>

namespace kvondaci {

void SdlPlatform::ShowCursor(bool show) {
  displayCounter_ += show ? 1 : -1;
  SDL_ShowCursor(displayCounter_ >= 0 ? SDL_ENABLE : SDL_DISABLE);
}

TPoint SdlPlatform::CursorPos() {
  if (window_ == nullptr) return {};
  TPoint p;
  if (const std::optional<TPoint> asked = PointerInWindow(window_)) {
    p = *asked;
  } else {
    // Other window systems: the global pointer less the client origin on the screen.
    int screenX = 0, screenY = 0, originX = 0, originY = 0;
    SDL_GetGlobalMouseState(&screenX, &screenY);
    SDL_GetWindowPosition(window_, &originX, &originY);
    p = {screenX - originX, screenY - originY};
  }
  const TPoint pointer{scale_.ToScene(p.X), scale_.ToScene(p.Y)};
  return pads_ != nullptr ? pads_->Aim(pointer, SDL_GetTicks64()) : pointer;
}

}  // namespace kvondaci
