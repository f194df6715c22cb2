// Windows: a caption bar with the title alone (no system menu, so no icon and no close, minimise
// or maximise button), the pointer asked of the system, and a GPU taken for granted. The program
// does not declare itself DPI-aware: on a desktop with larger text Windows scales the whole
// window, so it has no desktop resources to read for a scale of its own.
#include "window/window_system.h"

#include <SDL_syswm.h>
#include <windows.h>

namespace kvondaci {

namespace {
// The caption buttons and the system menu; a close from the task bar still reaches the window.
constexpr LONG_PTR kCaptionButtons = WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

HWND WindowHandle(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WINDOWS) return nullptr;
  return info.info.win.window;
}
}  // namespace

// Windows has no window class to name for the desktop: the program file is the application.
void PrepareWindowSystem(const char* /*windowClass*/) {}

void SetFixedFrameHints(SDL_Window* window) {
  HWND hwnd = WindowHandle(window);
  if (hwnd == nullptr) return;
  const LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
  SetWindowLongPtrW(hwnd, GWL_STYLE, style & ~kCaptionButtons);
  // The frame is drawn anew with the changed style; size, place and order stay.
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
               SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

std::optional<TPoint> PointerInWindow(SDL_Window* window) {
  HWND hwnd = WindowHandle(window);
  POINT p{};
  if (hwnd == nullptr || !GetCursorPos(&p) || !ScreenToClient(hwnd, &p)) return std::nullopt;
  return TPoint{static_cast<std::int32_t>(p.x), static_cast<std::int32_t>(p.y)};
}

std::optional<std::string> DesktopResource(SDL_Window* /*window*/, std::string_view /*name*/) {
  return std::nullopt;
}

// A window is on the screen once it is shown, drawn into or not.
bool ShowsWithoutDrawing(SDL_Window* /*window*/) { return true; }

// A Windows desktop draws through its GPU driver (Direct3D); there are no device nodes to look
// for, and a machine without one still has Direct3D's own software rasteriser behind the renderer.
bool HasGpuDevice() { return true; }

// SDL's message box is the system's own MessageBox.
bool ShowPlatformErrorBox(const std::string&, const std::string&) { return false; }

}  // namespace kvondaci
