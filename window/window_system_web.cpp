// Browser (Emscripten): no window manager and no frame; the pointer as SDL has it, already in
// the canvas's scene coordinates at any scale; the error box is an element of the page.
#include "window/window_system.h"

#include <emscripten.h>

namespace {
// clang-format off
EM_JS(void, ShowOnPage, (const char* title, const char* text), {
  if (Module["showError"]) Module["showError"](UTF8ToString(title), UTF8ToString(text));
  else console.error(UTF8ToString(title) + ": " + UTF8ToString(text));
});
// clang-format on
}  // namespace

namespace kvondaci {

void PrepareWindowSystem(const char*) {}

void SetFixedFrameHints(SDL_Window*) {}

// SDL scales the pointer from the canvas's size on the page to the scene's, so this is the
// scene pixel under the pointer; its "global" position is the same one, not a screen position.
std::optional<TPoint> PointerInWindow(SDL_Window*) {
  int x = 0, y = 0;
  SDL_GetMouseState(&x, &y);
  return TPoint{x, y};
}

// No desktop resources in a page: the page scales the canvas itself, by whole numbers.
std::optional<std::string> DesktopResource(SDL_Window*, std::string_view) { return std::nullopt; }

void FollowDpiChanges(SDL_Window*) {}
std::optional<int> WindowDpi(SDL_Window*) { return std::nullopt; }

// The canvas is on the page from the start, drawn into or not.
bool ShowsWithoutDrawing(SDL_Window*) { return true; }

// Frames go through the canvas's 2D context (the window surface): one copy a frame, and the
// page can read back what was shown.
bool HasGpuDevice() { return false; }

// The page shows the box (Module.showError) and the game goes on at once: a browser box would
// stop the page until it was closed.
bool ShowPlatformErrorBox(const std::string& title, const std::string& text) {
  ShowOnPage(title.c_str(), text.c_str());
  return true;
}

}  // namespace kvondaci
