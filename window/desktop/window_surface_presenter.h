// The way without a renderer: each frame copied straight into the window's own surface, which
// costs a fraction of a renderer's upload where SDL would only rasterise on the processor. It
// never waits for the vertical blank.
#pragma once

#include "window/presenter.h"

#include <cstdint>
#include <vector>

namespace kvondaci {

// SDL converts into any window surface of packed pixels; palette screens it cannot serve.
bool CanPresentInto(const SDL_Surface* target);

class WindowSurfacePresenter final : public WindowPresenter {
 public:
  // The window's surface must already have been taken and found fit (CanPresentInto).
  WindowSurfacePresenter(SDL_Window* window, int scale) : WindowPresenter(scale), window_(window) {}

  const char* Way() const override { return "window surface"; }

 private:
  bool Show(const BackSurface& surface) override;
  bool Remake() override { return CanPresentInto(SDL_GetWindowSurface(window_)); }

  SDL_Window* window_;
  // The back surface in the window surface's pixel format, when that is another.
  std::vector<std::uint8_t> converted_;
};

}  // namespace kvondaci
