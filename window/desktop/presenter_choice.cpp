// The order of the drawing device's ways. Without a GPU device node, and with no renderer asked
// for by name, every way of drawing rasterises on the processor, and the cheapest is a copy
// straight into the window surface: no OpenGL loaded only to be put aside (some 200 ms of
// start-up and tens of megabytes), and none of the software renderer's two full copies a frame.
// Otherwise a renderer with vsync comes first; on a processor-rasterised OpenGL the cheaper
// ways are tried instead, which do not wait for the vertical blank. Without a window surface
// nor the software renderer (native Wayland, where SDL makes the window surface on OpenGL alone;
// a 30-bit X11 screen, whose pixel format SDL's surfaces lack) a renderer on a
// processor-rasterised OpenGL is kept after all: it is slower, but it shows.
#include "window/desktop/presenter_choice.h"

namespace kvondaci {

namespace {

PresenterChoice Try(PresenterAttempt attempt) { return {attempt, std::nullopt}; }
PresenterChoice Keep(PresenterWay way) { return {std::nullopt, way}; }

// The window surface, else the software renderer; nothing when both have failed.
std::optional<PresenterChoice> Cheaper(const PresenterChoiceInputs& in) {
  if (!in.WindowSurface) return Try(PresenterAttempt::WindowSurface);
  if (*in.WindowSurface) return Keep(PresenterWay::WindowSurface);
  if (!in.HasSoftwareDriver) return std::nullopt;
  if (!in.SoftwareRenderer) return Try(PresenterAttempt::SoftwareRenderer);
  if (*in.SoftwareRenderer) return Keep(PresenterWay::SoftwareRenderer);
  return std::nullopt;
}

}  // namespace

PresenterChoice NextPresenterChoice(const PresenterChoiceInputs& in) {
  const bool cheaperFirst = !in.RendererAsked && !in.HasGpu;
  if (cheaperFirst) {
    if (const std::optional<PresenterChoice> cheaper = Cheaper(in)) return *cheaper;
  }
  if (!in.VsyncRenderer) return Try(PresenterAttempt::VsyncRenderer);
  if (*in.VsyncRenderer) {
    if (!in.VsyncOnSoftwareGl) return Try(PresenterAttempt::VsyncOnSoftwareGl);
    if (!*in.VsyncOnSoftwareGl) return Keep(PresenterWay::VsyncRenderer);
    if (!cheaperFirst) {
      if (const std::optional<PresenterChoice> cheaper = Cheaper(in)) return *cheaper;
    }
    if (!in.VsyncRendererAgain) return Try(PresenterAttempt::VsyncRendererAgain);
    if (*in.VsyncRendererAgain) return Keep(PresenterWay::VsyncRendererAgain);
  }
  if (!in.AnyRenderer) return Try(PresenterAttempt::AnyRenderer);
  if (*in.AnyRenderer) return Keep(PresenterWay::AnyRenderer);
  return {};
}

}  // namespace kvondaci
