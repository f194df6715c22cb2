// Owning handles for SDL objects: a unique_ptr whose deleter is the SDL function that frees the
// object. The media layer names its surfaces, audio streams, chunks and fonts with it, the
// program its window, renderer and texture (window/sdl_video.h).
#pragma once

#include <SDL.h>
#include <memory>

namespace kvondaci {

template <auto Free> struct SdlFree {
  template <typename T> void operator()(T* object) const { Free(object); }
};

template <typename T, auto Free> using SdlHandle = std::unique_ptr<T, SdlFree<Free>>;

using SurfacePtr = SdlHandle<SDL_Surface, SDL_FreeSurface>;
using AudioStreamPtr = SdlHandle<SDL_AudioStream, SDL_FreeAudioStream>;

}  // namespace kvondaci
