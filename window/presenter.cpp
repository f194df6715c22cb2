// The window surface, or the renderer and its texture, and the copy of the back surface onto
// the window in blocks of the scale.
#include "window/presenter.h"

#include "window/pixel_blocks.h"
#include "window/window_system.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <utility>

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
constexpr const char* kNearest = "nearest";
// SDL leaves its error empty when every driver simply declined the window.
constexpr const char* kNoRendererReason = "no renderer can draw into this window";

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

// Without a window surface nor the software renderer (native Wayland, where SDL makes the window
// surface on OpenGL alone; a 30-bit X11 screen, whose pixel format SDL's surfaces lack) a
// renderer on a processor-rasterised OpenGL is kept after all: it is slower, but it shows.
RendererPresenter::RendererPresenter(SDL_Window* window, int scale) : window_(window) {
  SetScale(scale);
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, kNearest);
  const int software = SoftwareDriverIndex();
  bool cheaperTried = false;
  const auto takeCheaper = [&] {
    cheaperTried = true;
    if (TakeWindowSurface(window_)) {
      onWindowSurface_ = true;
      return true;
    }
    return software >= 0 && TakeRenderer(MakeSoftwareRenderer(window_, software));
  };
  if (WindowSurfaceFirst() && takeCheaper()) return;
  // A renderer with vsync; on a processor-rasterised OpenGL the cheaper ways instead, which
  // do not wait for the vertical blank.
  RendererPtr renderer(SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC));
  if (renderer && RunsOnSoftwareGl(renderer.get())) {
    renderer.reset();
    if (!cheaperTried && takeCheaper()) return;
    renderer.reset(SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC));
  }
  // Any renderer at all, also one that cannot wait for the vertical blank.
  if (!renderer) renderer.reset(SDL_CreateRenderer(window_, -1, 0));
  if (!TakeRenderer(std::move(renderer))) {
    const char* reason = SDL_GetError();
    throw DrawDeviceError(std::string("Renderer cannot be made: ") +
                          (reason != nullptr && *reason != '\0' ? reason : kNoRendererReason));
  }
}

// False, with nothing kept, when there is no renderer; a renderer without its texture is an
// error.
bool RendererPresenter::TakeRenderer(RendererPtr renderer) {
  if (!renderer) return false;
  renderer_ = std::move(renderer);
  if (!MakeTexture()) {
    const std::string error = SDL_GetError();
    renderer_.reset();
    throw DrawDeviceError("Surface cannot be made: " + error);
  }
  // Black where the window is larger than the scene's blocks.
  SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, SDL_ALPHA_OPAQUE);
  return true;
}

bool RendererPresenter::MakeTexture() {
  texture_.reset(SDL_CreateTexture(renderer_.get(), kTextureFormat, SDL_TEXTUREACCESS_STREAMING,
                                   kSurfaceWidth, kSurfaceHeight));
  if (texture_ == nullptr) return false;
  SDL_SetTextureScaleMode(texture_.get(), SDL_ScaleModeNearest);
  return true;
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
  const SDL_Rect blocks{0, 0, kSurfaceWidth * scale_, kSurfaceHeight * scale_};
  int outputWidth = 0, outputHeight = 0;
  if (SDL_GetRendererOutputSize(renderer_.get(), &outputWidth, &outputHeight) == 0 &&
      (outputWidth > blocks.w || outputHeight > blocks.h)) {
    SDL_RenderClear(renderer_.get());
  }
  if (SDL_UpdateTexture(texture_.get(), nullptr, surface.Pixels().data(),
                        kSurfaceWidth * kBytesPerPixel) != 0 ||
      SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, &blocks) != 0) {
    return false;
  }
  SDL_RenderPresent(renderer_.get());
  return true;
}

// One copy a frame, in blocks of the scale, from the back surface or, when the window surface
// has another pixel format, from its conversion. The blocks sit at the window's top-left; a
// window too small for them gets the scene unscaled, cut at its edges.
bool RendererPresenter::PresentToWindowSurface(const BackSurface& surface) {
  SDL_Surface* target = SDL_GetWindowSurface(window_);
  if (!CanPresentInto(target)) return false;
  const int scale =
      std::max(1, std::min({scale_, target->w / kSurfaceWidth, target->h / kSurfaceHeight}));
  const int width = std::min(target->w / scale, surface.Width());
  const int height = std::min(target->h / scale, surface.Height());
  const int bytesPerPixel = target->format->BytesPerPixel;
  PixelRows rows{reinterpret_cast<const std::uint8_t*>(surface.Pixels().data()), width, height,
                 surface.Width() * kBytesPerPixel};
  if (target->format->format != kTextureFormat) {
    const int pitch = width * bytesPerPixel;
    converted_.resize(static_cast<std::size_t>(pitch) * height);
    if (SDL_ConvertPixels(width, height, kTextureFormat, rows.Data, rows.Pitch,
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

const char* RendererPresenter::Way() const {
  SDL_RendererInfo info;
  if (onWindowSurface_ || SDL_GetRendererInfo(renderer_.get(), &info) != 0) return "window surface";
  return info.name;
}

bool RendererPresenter::Restore() {
  if (!lost_) return true;
  lost_ = onWindowSurface_ ? !CanPresentInto(SDL_GetWindowSurface(window_)) : !MakeTexture();
  return !lost_;
}

}  // namespace kvondaci
