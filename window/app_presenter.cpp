// The renderer and its texture, and the copy of the back surface onto the window.
#include "window/app_presenter.h"

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

namespace kvondaci {

namespace {
// 0x00RRGGBB words, the back surface's own layout: the upload is a plain copy.
constexpr Uint32 kTextureFormat = SDL_PIXELFORMAT_RGB888;
constexpr int kBytesPerPixel = 4;
constexpr unsigned kGlRendererString = 0x1F01;  // GL_RENDERER
// OpenGL drivers that rasterise on the processor: they spend a tenth of a core and more on one
// textured quad per frame, where SDL's software renderer copies the pixels for next to nothing.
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

// Without a GPU device node every OpenGL of the machine rasterises on the processor.
bool HasGpuDevice() {
  std::error_code ec;
  if (std::filesystem::exists("/dev/nvidia0", ec)) return true;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
    if (entry.path().filename().string().starts_with("renderD")) return true;
  }
  return false;
}

RendererPtr MakeSoftwareRenderer(SDL_Window* window, int software) {
  // Without this SDL would put the software renderer's window surface on OpenGL again.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  return RendererPtr(SDL_CreateRenderer(window, software, 0));
}

// A renderer with vsync; on a processor-rasterised OpenGL, SDL's software renderer instead,
// which presents straight into the window without a vertical-blank wait. Without a GPU at all
// the software renderer comes first: loading OpenGL only to put it aside costs some 200 ms of
// start-up and tens of megabytes.
RendererPtr MakeRenderer(SDL_Window* window) {
  const int software = SoftwareDriverIndex();
  if (software >= 0 && SDL_GetHint(SDL_HINT_RENDER_DRIVER) == nullptr && !HasGpuDevice()) {
    if (RendererPtr renderer = MakeSoftwareRenderer(window, software)) return renderer;
  }
  RendererPtr renderer(SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC));
  if (!renderer || software < 0 || !RunsOnSoftwareGl(renderer.get())) return renderer;
  renderer.reset();
  return MakeSoftwareRenderer(window, software);
}
}  // namespace

RendererPresenter::RendererPresenter(SDL_Window* window) : renderer_(MakeRenderer(window)) {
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
