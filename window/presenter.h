// The drawing device of the window: the back surface copied straight into the window's own
// surface when SDL would only rasterise on the processor, otherwise an SDL renderer with vsync
// and a 613 × 360 streaming texture that each present fills and copies onto the window. Either
// way every scene pixel becomes a scale × scale block at the window's top-left, never smoothed.
#pragma once

#include "media/draw_area.h"
#include "window/sdl_video.h"

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace kvondaci {

class DrawDeviceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class RendererPresenter final : public Presenter {
 public:
  // Takes the window surface, or makes the renderer and the texture, once; throws
  // DrawDeviceError, having released what it had made, when neither can be had. `scale` is
  // physical pixels per scene pixel.
  RendererPresenter(SDL_Window* window, int scale);

  // With vsync on the renderer every present waits for the vertical blank; an expose repaint
  // waits too, which is at most one refresh. The window surface never waits.
  void Present(const BackSurface& surface, bool waitVBlank) override;
  bool Lost() override { return lost_; }
  bool Restore() override;

  // The render device was reset: the texture is gone until the next restore.
  void DeviceReset() { lost_ = true; }
  // Frames presented by the frame step, repaints not counted.
  std::uint64_t FramesPresented() const { return frames_; }
  // True when frames go into the window surface, without a renderer.
  bool OnWindowSurface() const { return onWindowSurface_; }
  // "window surface", or the renderer's driver name.
  const char* Way() const;
  // The scale changed, say on a display of another compositor scale; the next present uses it.
  void SetScale(int scale) { scale_ = scale > 0 ? scale : 1; }

 private:
  bool MakeTexture();
  bool PresentToTexture(const BackSurface& surface);
  bool PresentToWindowSurface(const BackSurface& surface);
  bool TakeRenderer(RendererPtr renderer);

  SDL_Window* window_;
  RendererPtr renderer_;
  TexturePtr texture_;
  int scale_ = 1;
  // The back surface in the window surface's pixel format, when that is another.
  std::vector<std::uint8_t> converted_;
  bool onWindowSurface_ = false;
  bool lost_ = false;
  std::uint64_t frames_ = 0;
};

}  // namespace kvondaci
