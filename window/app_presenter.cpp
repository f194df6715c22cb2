// The renderer and its texture, and the copy of the back surface onto the window.
#include "window/app_presenter.h"

#include <string>

namespace kvondaci {

namespace {
// 0x00RRGGBB words, the back surface's own layout: the upload is a plain copy.
constexpr Uint32 kTextureFormat = SDL_PIXELFORMAT_RGB888;
constexpr int kBytesPerPixel = 4;
}  // namespace

RendererPresenter::RendererPresenter(SDL_Window* window)
    : renderer_(SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC)) {
  if (!renderer_) throw DrawDeviceError(std::string("Renderer cannot be made: ") + SDL_GetError());
  if (!MakeTexture()) {
    const std::string error = SDL_GetError();
    renderer_.reset();
    throw DrawDeviceError("Surface cannot be made: " + error);
  }
}

bool RendererPresenter::MakeTexture() {
  texture_.reset(SDL_CreateTexture(renderer_.get(), kTextureFormat, SDL_TEXTUREACCESS_STREAMING,
                                   kSurfaceWidth, kSurfaceHeight));
  return texture_ != nullptr;
}

void RendererPresenter::Present(const BackSurface& surface, bool waitVBlank) {
  if (lost_ || surface.Width() != kSurfaceWidth || surface.Height() != kSurfaceHeight) return;
  const SDL_Rect whole{0, 0, kSurfaceWidth, kSurfaceHeight};
  // A failed upload or copy means the device has gone away; the next can-draw test restores it.
  if (SDL_UpdateTexture(texture_.get(), nullptr, surface.Pixels().data(),
                        kSurfaceWidth * kBytesPerPixel) != 0 ||
      SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, &whole) != 0) {
    lost_ = true;
    return;
  }
  SDL_RenderPresent(renderer_.get());
  if (waitVBlank) ++frames_;
}

bool RendererPresenter::Restore() {
  if (!lost_) return true;
  lost_ = !MakeTexture();
  return !lost_;
}

}  // namespace kvondaci
