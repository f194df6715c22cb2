// The window surface, or the renderer and its texture, and the copy of the back surface onto
// the window.
#include "window/presenter.h"

#include "window/window_system.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>

namespace kvondaci {

namespace {
// 0x00RRGGBB words, the back surface's own layout: the upload is a plain copy.
constexpr Uint32 kTextureFormat = SDL_PIXELFORMAT_RGB888;
constexpr int kBytesPerPixel = 4;
constexpr unsigned kGlRendererString = 0x1F01;  // GL_RENDERER
// OpenGL drivers that rasterise on the processor: they spend a tenth of a core and more on one
// textured quad per frame, where a copy into the window surface costs next to nothing.
constexpr std::array<std::string_view, 3> kSoftwareGl = {"llvmpipe", "softpipe", "swrast"};
constexpr std::string_view kSoftwareDriver = "software";

bool RunsOnSoftwareGl(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
  const std::string_view name = info.name;
  if (name != "opengl" && name != "opengles2") return false;
  // The renderer's context is current on this thread once the renderer is made.
  using GetString = const unsigned char* (*)(unsigned);
  const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* glRenderer = getString != nullptr ? getString(kGlRendererString) : nullptr;
  if (glRenderer == nullptr) return false;
  const std::string_view gl = reinterpret_cast<const char*>(glRenderer);
  for (const std::string_view soft : kSoftwareGl) {
    if (gl.find(soft) != std::string_view::npos) return true;
  }
  return false;
}

int SoftwareDriverIndex() {
  for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
    SDL_RendererInfo info;
    if (SDL_GetRenderDriverInfo(i, &info) == 0 && info.name == kSoftwareDriver) return i;
  }
  return -1;
}

// Without this hint SDL would put the window surface, and the software renderer's with it, on
// OpenGL again.
void KeepWindowSurfaceOffOpenGl() { SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0"); }

RendererPtr MakeSoftwareRenderer(SDL_Window* window, int software) {
  KeepWindowSurfaceOffOpenGl();
  return RendererPtr(SDL_CreateRenderer(window, software, 0));
}

// SDL converts into any window surface of packed pixels; palette screens it cannot serve.
bool CanPresentInto(const SDL_Surface* target) {
  if (target == nullptr || target->pixels == nullptr) return false;
  const Uint32 format = target->format->format;
  return !SDL_ISPIXELFORMAT_INDEXED(format) && !SDL_ISPIXELFORMAT_FOURCC(format);
}

bool TakeWindowSurface(SDL_Window* window) {
  KeepWindowSurfaceOffOpenGl();
  return CanPresentInto(SDL_GetWindowSurface(window));
}

// Without a GPU device node, and with no renderer asked for by name, every way of drawing
// rasterises on the processor, and the cheapest is a copy straight into the window surface:
// no OpenGL loaded only to be put aside (some 200 ms of start-up and tens of megabytes), and
// none of the software renderer's two full copies a frame.
bool WindowSurfaceFirst() {
  return SDL_GetHint(SDL_HINT_RENDER_DRIVER) == nullptr && !HasGpuDevice();
}
}  // namespace

RendererPresenter::RendererPresenter(SDL_Window* window) : window_(window) {
  if (WindowSurfaceFirst() && TakeWindowSurface(window_)) {
    onWindowSurface_ = true;
    return;
  }
  // A renderer with vsync; on a processor-rasterised OpenGL the window surface instead, or
  // SDL's software renderer where that cannot be had. Neither waits for the vertical blank.
  const int software = SoftwareDriverIndex();
  if (WindowSurfaceFirst() && software >= 0) renderer_ = MakeSoftwareRenderer(window_, software);
  if (!renderer_) {
    renderer_.reset(SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC));
    if (renderer_ && RunsOnSoftwareGl(renderer_.get())) {
      renderer_.reset();
      if (TakeWindowSurface(window_)) {
        onWindowSurface_ = true;
        return;
      }
      if (software >= 0) renderer_ = MakeSoftwareRenderer(window_, software);
    }
  }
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
  // A failed copy means the window's surface or the device has gone away; the next can-draw
  // test restores it.
  const bool shown = onWindowSurface_ ? PresentToWindowSurface(surface) : PresentToTexture(surface);
  if (!shown) {
    lost_ = true;
    return;
  }
  if (waitVBlank) ++frames_;
}

bool RendererPresenter::PresentToTexture(const BackSurface& surface) {
  const SDL_Rect whole{0, 0, kSurfaceWidth, kSurfaceHeight};
  if (SDL_UpdateTexture(texture_.get(), nullptr, surface.Pixels().data(),
                        kSurfaceWidth * kBytesPerPixel) != 0 ||
      SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, &whole) != 0) {
    return false;
  }
  SDL_RenderPresent(renderer_.get());
  return true;
}

// One copy a frame: rows as they stand when the window surface has the back surface's layout,
// else SDL's conversion. The surface sits at the window's top-left corner, unscaled.
bool RendererPresenter::PresentToWindowSurface(const BackSurface& surface) {
  SDL_Surface* target = SDL_GetWindowSurface(window_);
  if (!CanPresentInto(target)) return false;
  const int width = std::min(target->w, surface.Width());
  const int height = std::min(target->h, surface.Height());
  if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return false;
  const Pixel* source = surface.Pixels().data();
  const int sourcePitch = surface.Width() * kBytesPerPixel;
  auto* into = static_cast<std::uint8_t*>(target->pixels);
  bool copied = true;
  if (target->format->format == kTextureFormat) {
    const auto rowBytes = static_cast<std::size_t>(width) * kBytesPerPixel;
    for (int y = 0; y < height; ++y) {
      std::memcpy(into + static_cast<std::ptrdiff_t>(y) * target->pitch,
                  source + static_cast<std::ptrdiff_t>(y) * surface.Width(), rowBytes);
    }
  } else {
    copied = SDL_ConvertPixels(width, height, kTextureFormat, source, sourcePitch,
                               target->format->format, into, target->pitch) == 0;
  }
  if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
  return copied && SDL_UpdateWindowSurface(window_) == 0;
}

bool RendererPresenter::Restore() {
  if (!lost_) return true;
  lost_ = onWindowSurface_ ? !CanPresentInto(SDL_GetWindowSurface(window_)) : !MakeTexture();
  return !lost_;
}

}  // namespace kvondaci
