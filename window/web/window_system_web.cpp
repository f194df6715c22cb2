// Browser (Emscripten): no window manager and no frame; the pointer as the page maps it to
// scene pixels; the error box is an element of the page.
#include "window/window_system.h"

#include <emscripten.h>

namespace {
// clang-format off
EM_JS(void, ShowOnPage, (const char* title, const char* text), {
  if (Module["showError"]) Module["showError"](UTF8ToString(title), UTF8ToString(text));
  else console.error(UTF8ToString(title) + ": " + UTF8ToString(text));
});

// The page keeps Module.scenePointer = [x, y], the scene pixel under the pointer or the last
// finger, worked out from the event's fractional position and the canvas's box in device
// pixels. SDL's own mapping starts from whole CSS pixels and cannot be exact at a device pixel
// ratio such as 1.5.
EM_JS(int, PagePointer, (int* x, int* y), {
  var p = Module["scenePointer"];
  if (!p) return 0;
  HEAP32[x >> 2] = p[0];
  HEAP32[y >> 2] = p[1];
  return 1;
});
// clang-format on
}  // namespace

namespace kvondaci {

// The SDL window stays 613 × 360 in window coordinates, which are scene coordinates: the page,
// not SDL, sizes the canvas's backing store and box for the screen's device pixel ratio.
void PrepareWindowSystem(const char*) { SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "1"); }

void SetFixedFrameHints(SDL_Window*) {}

// The page's scene pixel; before the page has mapped one, SDL's. Its "global" position is the
// same one, not a screen position.
std::optional<TPoint> PointerInWindow(SDL_Window*) {
  int x = 0, y = 0;
  if (PagePointer(&x, &y) == 0) SDL_GetMouseState(&x, &y);
  return TPoint{x, y};
}

// No desktop resources in a page: the page chooses the scale itself.
std::optional<std::string> DesktopResource(SDL_Window*, std::string_view) { return std::nullopt; }

void FollowDpiChanges(SDL_Window*) {}
std::optional<int> WindowDpi(SDL_Window*) { return std::nullopt; }

// The canvas is on the page from the start, drawn into or not.
bool ShowsWithoutDrawing(SDL_Window*) { return true; }

// The page shows the box (Module.showError) and the game goes on at once: a browser box would
// stop the page until it was closed.
bool ShowPlatformErrorBox(const std::string& title, const std::string& text) {
  ShowOnPage(title.c_str(), text.c_str());
  return true;
}

// The browser's main loop calls each pass; the page never waits.
std::vector<int> FindPadMonitors() { return {}; }
std::optional<WindowSystemWake> WaitOnWindowSystem(SDL_Window*, std::span<const int>,
                                                   std::optional<std::uint64_t>) {
  return std::nullopt;
}

}  // namespace kvondaci
