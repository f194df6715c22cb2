// The yardstick for the program's CPU: a bare SDL program that presents one frame every 40 ms
// into a window of the game's size (613 × 360) or, with --fullscreen, into SDL's desktop
// fullscreen, through the window surface as the game does where there is no GPU. Each frame is
// a picture made once, copied whole into the window surface and shown; nothing else runs.
// scripts/measure_fullscreen.sh runs it beside the game.
//
//   kvondaci-bare-present [--fullscreen]
#include <SDL.h>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

constexpr int kFrameIntervalMs = 40;
constexpr int kWidth = 613;
constexpr int kHeight = 360;
constexpr int kLeft = 194;
constexpr int kTop = 108;

// A picture of the surface's size that is not one colour, so that no copy can be skipped.
std::vector<std::uint8_t> Picture(const SDL_Surface* surface) {
  std::vector<std::uint8_t> picture(static_cast<std::size_t>(surface->pitch) * surface->h);
  for (std::size_t i = 0; i < picture.size(); ++i)
    picture[i] = static_cast<std::uint8_t>(i * 7 / 5);
  return picture;
}

}  // namespace

int main(int argc, char** argv) {
  const bool fullscreen = argc > 1 && std::string_view(argv[1]) == "--fullscreen";
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "kvondaci-bare-present: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window =
      SDL_CreateWindow("bare present", kLeft, kTop, kWidth, kHeight,
                       fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : SDL_WindowFlags{});
  if (window == nullptr) {
    std::fprintf(stderr, "kvondaci-bare-present: %s\n", SDL_GetError());
    return 1;
  }
  std::vector<std::uint8_t> picture;
  Uint64 next = SDL_GetTicks64();
  bool running = true;
  while (running) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface != nullptr) {
      if (picture.size() != static_cast<std::size_t>(surface->pitch) * surface->h)
        picture = Picture(surface);
      std::memcpy(surface->pixels, picture.data(), picture.size());
      SDL_UpdateWindowSurface(window);
    }
    next += kFrameIntervalMs;
    for (;;) {
      const Uint64 now = SDL_GetTicks64();
      if (now >= next) break;
      SDL_Event event;
      if (SDL_WaitEventTimeout(&event, static_cast<int>(next - now)) != 0 &&
          event.type == SDL_QUIT) {
        running = false;
        break;
      }
    }
  }
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
