// The way through an SDL renderer: a 613 × 360 streaming texture that each present fills from
// the back surface and copies onto the window in blocks of the scale. With vsync on the renderer
// every present waits for the vertical blank; an expose repaint waits too, which is at most one
// refresh.
#pragma once

#include "window/presenter.h"
#include "window/sdl_video.h"

namespace kvondaci {

class TexturePresenter final : public WindowPresenter {
 public:
  // Takes `renderer` and makes its texture; throws DrawDeviceError, having released the
  // renderer, when the texture cannot be made.
  TexturePresenter(RendererPtr renderer, int scale);

  const char* Way() const override;

 private:
  bool Show(const BackSurface& surface) override;
  bool Remake() override { return MakeTexture(); }
  bool MakeTexture();

  RendererPtr renderer_;
  TexturePtr texture_;
};

}  // namespace kvondaci
