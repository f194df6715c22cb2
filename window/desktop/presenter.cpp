// The attempts that the choice of a way asks for, made on the real window.
#include "window/presenter.h"

#include "window/desktop/presenter_choice.h"
#include "window/desktop/texture_presenter.h"
#include "window/desktop/window_surface_presenter.h"
#include "window/desktop/window_system_desktop.h"
#include "window/sdl_video.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>

namespace kvondaci {

namespace {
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

bool TakeWindowSurface(SDL_Window* window) {
  KeepWindowSurfaceOffOpenGl();
  return CanPresentInto(SDL_GetWindowSurface(window));
}

RendererPtr MakeSoftwareRenderer(SDL_Window* window, int software) {
  KeepWindowSurfaceOffOpenGl();
  return RendererPtr(SDL_CreateRenderer(window, software, 0));
}
}  // namespace

std::unique_ptr<WindowPresenter> MakePresenter(SDL_Window* window, int scale) {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, kNearest);
  const int software = SoftwareDriverIndex();
  PresenterChoiceInputs known;
  known.RendererAsked = SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr;
  known.HasGpu = !known.RendererAsked && HasGpuDevice();
  known.HasSoftwareDriver = software >= 0;
  // The renderer the last attempt made, until it is kept or released.
  RendererPtr made;
  const auto make = [&](RendererPtr renderer) {
    made = std::move(renderer);
    return made != nullptr;
  };
  const auto makeRenderer = [&](Uint32 flags) {
    return make(RendererPtr(SDL_CreateRenderer(window, -1, flags)));
  };
  for (;;) {
    const PresenterChoice choice = NextPresenterChoice(known);
    if (choice.Way) {
      if (*choice.Way == PresenterWay::WindowSurface) {
        return std::make_unique<WindowSurfacePresenter>(window, scale);
      }
      return std::make_unique<TexturePresenter>(std::move(made), scale);
    }
    if (!choice.Attempt) break;
    switch (*choice.Attempt) {
    case PresenterAttempt::WindowSurface:
      known.WindowSurface = TakeWindowSurface(window);
      break;
    case PresenterAttempt::SoftwareRenderer:
      known.SoftwareRenderer = make(MakeSoftwareRenderer(window, software));
      break;
    case PresenterAttempt::VsyncRenderer:
    case PresenterAttempt::VsyncRendererAgain:
      // The same renderer both times; the second, after the first was put aside for its OpenGL on
      // the processor, is kept whatever it runs on.
      (*choice.Attempt == PresenterAttempt::VsyncRenderer ? known.VsyncRenderer
                                                          : known.VsyncRendererAgain) =
          makeRenderer(SDL_RENDERER_PRESENTVSYNC);
      break;
    case PresenterAttempt::VsyncOnSoftwareGl:
      known.VsyncOnSoftwareGl = RunsOnSoftwareGl(made.get());
      if (*known.VsyncOnSoftwareGl) made.reset();
      break;
    case PresenterAttempt::AnyRenderer:
      known.AnyRenderer = makeRenderer(0);
      break;
    }
  }
  const char* reason = SDL_GetError();
  throw DrawDeviceError(std::string("Renderer cannot be made: ") +
                        (reason != nullptr && *reason != '\0' ? reason : kNoRendererReason));
}

}  // namespace kvondaci
