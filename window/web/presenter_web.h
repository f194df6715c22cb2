// The drawing device in the browser: the back surface turned into the canvas's RGBA bytes in
// one pass, and one putImageData from a view of the program's memory. No loop in JavaScript
// over the pixels, nothing allocated a frame.
//
// The page decides the canvas's backing size and the presenter fills it:
//   613 × 360                   the scene itself (the browser enlarges the canvas);
//   613·s × 360·s, s 2 to 6     the scene in s × s blocks, made in wasm (the page filters it
//                               down for a box that is no whole multiple);
//   any other size              the scene at its own size in the top-left corner.
#pragma once

#include "window/presenter.h"

#include <cstdint>
#include <vector>

namespace kvondaci {

class WebPresenter final : public WindowPresenter {
 public:
  // The canvas is the page's: its size says what to fill, so the scale is not used.
  WebPresenter();
  ~WebPresenter() override;
  WebPresenter(const WebPresenter&) = delete;
  WebPresenter& operator=(const WebPresenter&) = delete;

  // The last frame once more, at the canvas's present size.
  void ShowLast();

  const char* Way() const override { return "canvas putImageData"; }

 private:
  bool Show(const BackSurface& surface) override;
  // A canvas is never lost.
  bool Remake() override { return true; }

  std::vector<std::uint32_t> rgba_;    // R, G, B, A bytes of every pixel, as ImageData holds them
  std::vector<std::uint32_t> scaled_;  // the same in s × s blocks, at the canvas's whole scale
};

}  // namespace kvondaci
