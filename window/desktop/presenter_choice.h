// The order in which the drawing device's ways are tried, as a pure rule over what is known of
// the machine and what each attempt found. The caller makes the attempt the rule asks for, notes
// its outcome and asks again, until the rule names the way to keep or finds none: so each
// attempt is made only when the ones before it have failed, and in this order only.
#pragma once

#include <optional>

namespace kvondaci {

// The attempts, each made at most once.
enum class PresenterAttempt {
  WindowSurface,       // the window's own surface, in a format that can be copied into
  SoftwareRenderer,    // SDL's software renderer (only where SDL has it)
  VsyncRenderer,       // the first renderer SDL offers, with vsync
  VsyncOnSoftwareGl,   // whether that renderer's OpenGL rasterises on the processor (then released)
  VsyncRendererAgain,  // a renderer with vsync once more, kept whatever it runs on
  AnyRenderer,         // any renderer at all, also one that cannot wait for the vertical blank
};

// The way kept: the window surface, or the renderer the named attempt made.
enum class PresenterWay {
  WindowSurface,
  SoftwareRenderer,
  VsyncRenderer,
  VsyncRendererAgain,
  AnyRenderer
};

struct PresenterChoiceInputs {
  // SDL_HINT_RENDER_DRIVER names a renderer.
  bool RendererAsked = false;
  // A GPU device node exists (not looked for when a renderer is asked).
  bool HasGpu = false;
  // SDL has its software render driver.
  bool HasSoftwareDriver = false;
  // What each attempt made so far found: true when it succeeded.
  std::optional<bool> WindowSurface;
  std::optional<bool> SoftwareRenderer;
  std::optional<bool> VsyncRenderer;
  std::optional<bool> VsyncOnSoftwareGl;
  std::optional<bool> VsyncRendererAgain;
  std::optional<bool> AnyRenderer;
};

// Either an attempt to make next, or the way to keep; neither when nothing can draw.
struct PresenterChoice {
  std::optional<PresenterAttempt> Attempt;
  std::optional<PresenterWay> Way;
};

PresenterChoice NextPresenterChoice(const PresenterChoiceInputs& inputs);

}  // namespace kvondaci
