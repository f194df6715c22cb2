// The drawing device of the window, one of two ways: the back surface copied straight into the
// window's own surface (window_surface_presenter), or an SDL renderer with a 613 × 360 streaming
// texture that each present fills and copies onto the window (texture_presenter). Either way
// every scene pixel becomes a scale × scale block, never smoothed, with the blocks' corner at
// the window's top-left or, in fullscreen, where the scene is centred, and black around them.
// Which way a window gets is decided by presenter_choice. The browser has a way of its own,
// the page's canvas (presenter_web).
#pragma once

#include "media/draw_area.h"

#include <SDL.h>
#include <cstdint>
#include <memory>
#include <stdexcept>

namespace kvondaci {

// 0x00RRGGBB words, the back surface's own layout: an upload in it is a plain copy.
inline constexpr Uint32 kBackSurfaceFormat = SDL_PIXELFORMAT_RGB888;
inline constexpr int kBackSurfaceBytesPerPixel = 4;

class DrawDeviceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What the drawing area and the application ask of either way.
class WindowPresenter : public Presenter {
 public:
  // A frame of another size than the scene's, or one while the surface is lost, shows nothing.
  void Present(const BackSurface& surface, bool waitVBlank) final {
    if (lost_ || surface.Width() != kSceneWidth || surface.Height() != kSceneHeight) return;
    // A failed copy means the window's surface or the device has gone away; the next can-draw
    // test restores it.
    if (!Show(surface)) {
      lost_ = true;
      return;
    }
    if (waitVBlank) ++frames_;
  }
  bool Lost() final { return lost_; }
  bool Restore() final {
    if (!lost_) return true;
    lost_ = !Remake();
    return !lost_;
  }

  // The render device was reset: the texture is gone until the next restore.
  void DeviceReset() { lost_ = true; }
  // Frames presented by the frame step, repaints not counted.
  std::uint64_t FramesPresented() const { return frames_; }
  // The scale changed, say on a display of another compositor scale; the next present uses it.
  void SetScale(int scale) { scale_ = scale > 0 ? scale : 1; }
  // The blocks' top-left corner in physical pixels moved (into or out of fullscreen); the next
  // present draws there.
  void SetCorner(SDL_Point corner) { corner_ = corner; }
  // "window surface", or the renderer's driver name.
  virtual const char* Way() const = 0;

 protected:
  // `scale` is physical pixels per scene pixel.
  explicit WindowPresenter(int scale) { SetScale(scale); }
  int Scale() const { return scale_; }
  SDL_Point Corner() const { return corner_; }

 private:
  // One copy of the frame onto the window; false when the window's surface or the device has
  // gone away.
  virtual bool Show(const BackSurface& surface) = 0;
  // Makes what was lost anew; false when it cannot be yet.
  virtual bool Remake() = 0;

  int scale_ = 1;
  SDL_Point corner_{0, 0};
  bool lost_ = false;
  std::uint64_t frames_ = 0;
};

// Chooses the way for `window` and starts it; throws DrawDeviceError, having released what it
// had made, when nothing can draw into the window. In the browser there is one way, the page's
// canvas (presenter_web).
std::unique_ptr<WindowPresenter> MakePresenter(SDL_Window* window, int scale);

}  // namespace kvondaci
