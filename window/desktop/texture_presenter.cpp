// The renderer's texture and its copy onto the window.
#include "window/desktop/texture_presenter.h"

#include <string>
#include <utility>

namespace kvondaci {

TexturePresenter::TexturePresenter(RendererPtr renderer, int scale)
    : WindowPresenter(scale), renderer_(std::move(renderer)) {
  if (!MakeTexture()) {
    // Copied before the renderer is released, since SDL calls made while destroying it may replace
    // the error text.
    const std::string error = SDL_GetError();
    renderer_.reset();
    throw DrawDeviceError("Surface cannot be made: " + error);
  }
  // Black where the window is larger than the scene's blocks.
  SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, SDL_ALPHA_OPAQUE);
}

// Serves the constructor and Remake alike. The new texture is created before reset lets go of the
// old one, and the scale mode belongs to the texture, so it is set again each time.
bool TexturePresenter::MakeTexture() {
  texture_.reset(SDL_CreateTexture(renderer_.get(), kBackSurfaceFormat, SDL_TEXTUREACCESS_STREAMING,
                                   kSceneWidth, kSceneHeight));
  if (texture_ == nullptr) return false;
  SDL_SetTextureScaleMode(texture_.get(), SDL_ScaleModeNearest);
  return true;
}

bool TexturePresenter::Show(const BackSurface& surface) {
  // The texture keeps the scene's own size and the copy stretches it: at scale 2 the target is
  // 1226 × 720.
  const SDL_Rect blocks{Corner().x, Corner().y, kSceneWidth * Scale(), kSceneHeight * Scale()};
  int outputWidth = 0, outputHeight = 0;
  // The border needs clearing on every present, as SDL does not promise that the last frame's
  // pixels survive one. An output whose size cannot be read is cleared too.
  if (SDL_GetRendererOutputSize(renderer_.get(), &outputWidth, &outputHeight) != 0 ||
      outputWidth > blocks.w || outputHeight > blocks.h) {
    SDL_RenderClear(renderer_.get());
  }
  // A failed upload or copy returns before the present, so no half-made frame is shown.
  if (SDL_UpdateTexture(texture_.get(), nullptr, surface.Pixels().data(),
                        kSceneWidth * kBackSurfaceBytesPerPixel) != 0 ||
      SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, &blocks) != 0) {
    return false;
  }
  SDL_RenderPresent(renderer_.get());
  return true;
}

const char* TexturePresenter::Way() const {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer_.get(), &info) != 0) return "renderer";
  // The name points to SDL's own string, not into the local `info`, so it outlives this call.
  return info.name;
}

}  // namespace kvondaci
