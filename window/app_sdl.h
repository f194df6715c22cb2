// Owning handles for the SDL objects the program makes: window, renderer, texture, surface.
#pragma once

#include <SDL.h>
#include <memory>

namespace kvondaci {

struct SdlDeleter {
  void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
  void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
  void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};

using WindowPtr = std::unique_ptr<SDL_Window, SdlDeleter>;
using RendererPtr = std::unique_ptr<SDL_Renderer, SdlDeleter>;
using TexturePtr = std::unique_ptr<SDL_Texture, SdlDeleter>;
using SurfacePtr = std::unique_ptr<SDL_Surface, SdlDeleter>;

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
