// The copy of the back surface into the window surface, in blocks of the scale.
#include "window/desktop/window_surface_presenter.h"

#include "window/desktop/pixel_blocks.h"

#include <algorithm>

namespace kvondaci {

bool CanPresentInto(const SDL_Surface* target) {
  if (target == nullptr || target->pixels == nullptr) return false;
  const Uint32 format = target->format->format;
  return !SDL_ISPIXELFORMAT_INDEXED(format) && !SDL_ISPIXELFORMAT_FOURCC(format);
}

// One copy a frame, in blocks of the scale, from the back surface or, when the window surface
// has another pixel format, from its conversion. The blocks sit at the window's top-left; a
// window too small for them gets the scene unscaled, cut at its edges.
bool WindowSurfacePresenter::Show(const BackSurface& surface) {
  SDL_Surface* target = SDL_GetWindowSurface(window_);
  if (!CanPresentInto(target)) return false;
  const int scale =
      std::max(1, std::min({Scale(), target->w / kSceneWidth, target->h / kSceneHeight}));
  const int width = std::min(target->w / scale, surface.Width());
  const int height = std::min(target->h / scale, surface.Height());
  const int bytesPerPixel = target->format->BytesPerPixel;
  PixelRows rows{reinterpret_cast<const std::uint8_t*>(surface.Pixels().data()), width, height,
                 surface.Width() * kBackSurfaceBytesPerPixel};
  if (target->format->format != kBackSurfaceFormat) {
    const int pitch = width * bytesPerPixel;
    converted_.resize(static_cast<std::size_t>(pitch) * height);
    if (SDL_ConvertPixels(width, height, kBackSurfaceFormat, rows.Data, rows.Pitch,
                          target->format->format, converted_.data(), pitch) != 0) {
      return false;
    }
    rows = {converted_.data(), width, height, pitch};
  }
  if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return false;
  CopyInBlocks(rows, bytesPerPixel, scale, static_cast<std::uint8_t*>(target->pixels),
               target->pitch);
  if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
  return SDL_UpdateWindowSurface(window_) == 0;
}

}  // namespace kvondaci
