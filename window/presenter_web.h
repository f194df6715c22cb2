// The drawing device in the browser: the back surface turned into the canvas's RGBA bytes in
// one pass, and one putImageData from a view of the program's memory. No loop in JavaScript
// over the pixels, nothing allocated a frame.
//
// The page decides the canvas's backing size and the presenter fills it:
//   canvas.width × canvas.height == 613 × 360   the bytes go straight in;
//   larger, data-scaling absent or "pixelated"  the scene in whole s × s blocks at the top-left,
//                                               s = min(width / 613, height / 360) rounded down;
//   data-scaling="smooth"                       the scene stretched over the whole canvas,
//                                               filtered.
#pragma once

#include "media/draw_area.h"
#include "window/sdl_video.h"

#include <cstdint>
#include <vector>

namespace kvondaci {

class WebPresenter final : public Presenter {
 public:
  // The canvas is the page's; the window only names it. `scale` is unused: the canvas's size
  // says what to fill.
  WebPresenter(SDL_Window* window, int scale);

  void Present(const BackSurface& surface, bool waitVBlank) override;

  // A canvas is never lost.
  void DeviceReset() {}
  // Frames presented by the frame step, repaints not counted.
  std::uint64_t FramesPresented() const { return frames_; }
  const char* Way() const { return "canvas putImageData"; }
  void SetScale(int) {}

 private:
  std::vector<std::uint32_t> rgba_;  // R, G, B, A bytes of every pixel, as ImageData holds them
  std::uint64_t frames_ = 0;
};

}  // namespace kvondaci
