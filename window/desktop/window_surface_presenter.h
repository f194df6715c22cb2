// The way without a renderer: each frame copied straight into the window's own surface, which
// costs a fraction of a renderer's upload where SDL would only rasterise on the processor. It
// never waits for the vertical blank. Where the window surface is the back surface's very layout
// (scene size, 0x00RRGGBB, rows packed, scale 1 at the corner), the back surface moves into it
// after one copy and is drawn there: each frame is then shown with no copy at all. It moves back
// into its own memory before SDL can drop that surface (the window's size changed), when the
// layout no longer fits, and when the drawing area stops.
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
  WindowSurfacePresenter(SDL_Window* window, int scale);
  ~WindowSurfacePresenter() override;
  WindowSurfacePresenter(const WindowSurfacePresenter&) = delete;
  WindowSurfacePresenter& operator=(const WindowSurfacePresenter&) = delete;

  const char* Way() const override { return "window surface"; }
  void Attach(BackSurface* back) override;
  // The back surface lives in the window surface: frames are shown without a copy.
  bool Shared() const { return shared_ != nullptr; }

 private:
  bool Show(const BackSurface& surface) override;
  bool Remake() override;
  // Whether the back surface can live in `target` as it is shown at the present scale and corner.
  bool CanLiveIn(const SDL_Surface* target) const;
  void MoveHome();
  // SDL drops the window surface at the next SDL_GetWindowSurface once the size has changed;
  // this watch sees the change as SDL reports it, before anything else can ask for the surface.
  static int OnEvent(void* self, SDL_Event* event);

  SDL_Window* window_;
  BackSurface* back_ = nullptr;
  // The window surface's pixels while the back surface lives there.
  void* shared_ = nullptr;
  // The black around the blocks was written on the window surface of now, for these blocks.
  bool borderBlack_ = false;
  SDL_Rect borderBlocks_{};
  // The back surface whose pixels the blocks hold, at this scale, but for its changes since.
  const BackSurface* blocksOf_ = nullptr;
  int blocksScale_ = 0;
  // The back surface in the window surface's pixel format, when that is another.
  std::vector<std::uint8_t> converted_;
};

}  // namespace kvondaci
