// SDL's video objects the program makes (window, renderer, texture), owned, and the video
// subsystem itself.
#pragma once

#include "media/sdl_handles.h"

#include <SDL.h>

namespace kvondaci {

using WindowPtr = SdlHandle<SDL_Window, SDL_DestroyWindow>;
using RendererPtr = SdlHandle<SDL_Renderer, SDL_DestroyRenderer>;
using TexturePtr = SdlHandle<SDL_Texture, SDL_DestroyTexture>;

// SDL's video subsystem from a successful SDL_Init until the end of the program.
class SdlVideo {
 public:
  SdlVideo() = default;
  SdlVideo(const SdlVideo&) = delete;
  SdlVideo& operator=(const SdlVideo&) = delete;
  ~SdlVideo() {
    if (started_) SDL_Quit();
  }
  // False with SDL_GetError() telling why, when there is no display to open.
  bool Start() {
    started_ = SDL_Init(SDL_INIT_VIDEO) == 0;
    return started_;
  }

 private:
  bool started_ = false;
};

}  // namespace kvondaci
