// Windows: a caption bar with the title alone (no system menu, so no icon and no close, minimise
// or maximise button), the pointer asked of the system, a GPU taken for granted, and the window's
// own DPI. The program declares itself DPI-aware in its manifest (kvondaci.manifest), so window
// coordinates are physical pixels and the program scales its scene itself, by whole numbers;
// when the window moves to a monitor of another DPI it is sized anew for the new scale.
#include "game/geometry.h"
#include "window/desktop/window_system_desktop.h"
#include "window/display_scale.h"
#include "window/window_system.h"

#include <SDL_syswm.h>
#include <windows.h>

namespace kvondaci {

namespace {
// The caption buttons and the system menu; a close from the task bar still reaches the window.
constexpr LONG_PTR kCaptionButtons = WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
#ifndef WM_DPICHANGED
constexpr UINT WM_DPICHANGED = 0x02E0;
#endif

HWND WindowHandle(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WINDOWS) return nullptr;
  return info.info.win.window;
}

// A function of user32 that older Windows (before 10 version 1607) and older Wine lack: looked up
// when first needed, null where it is missing, so that the program still starts there.
template <typename Function> Function User32Function(const char* name) {
  const HMODULE user32 = GetModuleHandleW(L"user32.dll");
  if (user32 == nullptr) return nullptr;
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(user32, name)));
}

using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
using AdjustWindowRectExForDpiFunction = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);

// The system DPI: the one every window has where Windows keeps no DPI per window.
int SystemDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSX) : 0;
  if (screen != nullptr) ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : kBaseDpi;
}

// The game's one window, whose messages pass through FollowDpi before SDL's own window
// procedure. SDL's message hook (SDL_SetWindowsMessageHook) sees only the messages posted to
// the queue, and Windows sends WM_DPICHANGED straight to the window procedure.
struct DpiFollower {
  SDL_Window* Window = nullptr;
  HWND Handle = nullptr;
  WNDPROC SdlProcedure = nullptr;
  // The DPI of the last WM_DPICHANGED; none came while it is 0.
  int AnnouncedDpi = 0;
};
DpiFollower follower;

// The frame around a client area of `width` × `height` at `dpi`, as offsets from the client
// area's corner.
RECT FrameAround(HWND hwnd, int width, int height, int dpi) {
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE));
  const auto exStyle = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_EXSTYLE));
  RECT frame{0, 0, width, height};
  static const auto adjustForDpi =
      User32Function<AdjustWindowRectExForDpiFunction>("AdjustWindowRectExForDpi");
  // SDL's windows have no menu bar.
  if (adjustForDpi == nullptr ||
      !adjustForDpi(&frame, style, FALSE, exStyle, static_cast<UINT>(dpi))) {
    AdjustWindowRectEx(&frame, style, FALSE, exStyle);
  }
  return frame;
}

// The window at a new DPI: the scale rule on the work area of the monitor that Windows'
// suggested rectangle lies on, the client area 613 s × 360 s, the frame's outer corner where
// Windows suggests, moved in as little as it must to stay on that work area. (The suggested
// size is Windows' own linear scaling of the window, or with SDL's answer to
// WM_GETDPISCALEDSIZE the client area unchanged: neither is a whole scale.) Kept on that work
// area, the window has its centre on that monitor, where SDL then finds it: the program reckons
// the same scale when it sees the new size. The size goes through SDL, which otherwise holds a
// window without a resizing border at the size it last gave it.
void ScaleForDpi(const DpiFollower& window, int dpi, const RECT& suggested) {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (!GetMonitorInfoW(MonitorFromRect(&suggested, MONITOR_DEFAULTTONEAREST), &monitor)) {
    monitor.rcWork = suggested;
  }
  const RECT& work = monitor.rcWork;
  DesktopScaleInputs desktop;
  desktop.WindowDpi = dpi;
  desktop.UsableWidth = work.right - work.left;
  desktop.UsableHeight = work.bottom - work.top;
  const int scale = DesktopScale(desktop);
  const int width = kSceneWidth * scale, height = kSceneHeight * scale;
  const RECT frame = FrameAround(window.Handle, width, height, dpi);
  const PlacedWindow placed = PlaceOnWorkArea(
      scale, {-frame.top, -frame.left, frame.bottom - height, frame.right - width},
      {suggested.left, suggested.top}, {work.left, work.top, work.right, work.bottom});
  SDL_SetWindowSize(window.Window, placed.Width, placed.Height);
  // SDL places the client area.
  SDL_SetWindowPosition(window.Window, placed.Client.X, placed.Client.Y);
}

LRESULT CALLBACK FollowDpi(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const WNDPROC sdlProcedure = follower.SdlProcedure;
  // The window's last message: a window made later (perhaps under the same handle) is followed
  // afresh.
  if (message == WM_NCDESTROY && hwnd == follower.Handle) {
    SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(sdlProcedure));
    follower = {};
    return CallWindowProcW(sdlProcedure, hwnd, message, wParam, lParam);
  }
  // SDL would only move the window to the suggested rectangle, keeping its client area.
  if (message == WM_DPICHANGED && hwnd == follower.Handle && lParam != 0) {
    follower.AnnouncedDpi = HIWORD(wParam);
    ScaleForDpi(follower, follower.AnnouncedDpi, *reinterpret_cast<const RECT*>(lParam));
    return 0;
  }
  return CallWindowProcW(sdlProcedure, hwnd, message, wParam, lParam);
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

void FollowDpiChanges(SDL_Window* window) {
  HWND hwnd = WindowHandle(window);
  if (hwnd == nullptr || hwnd == follower.Handle) return;
  follower = {window, hwnd, nullptr, 0};
  follower.SdlProcedure = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&FollowDpi)));
  if (follower.SdlProcedure == nullptr) follower = {};
}

std::optional<int> WindowDpi(SDL_Window* window) {
  HWND hwnd = WindowHandle(window);
  if (hwnd == nullptr) return std::nullopt;
  if (hwnd == follower.Handle && follower.AnnouncedDpi > 0) return follower.AnnouncedDpi;
  static const auto getDpiForWindow = User32Function<GetDpiForWindowFunction>("GetDpiForWindow");
  if (getDpiForWindow != nullptr) {
    if (const UINT dpi = getDpiForWindow(hwnd); dpi > 0) return static_cast<int>(dpi);
  }
  return SystemDpi();
}

std::optional<TPoint> PointerInWindow(SDL_Window* window) {
  HWND hwnd = WindowHandle(window);
  POINT p{};
  if (hwnd == nullptr || !GetCursorPos(&p) || !ScreenToClient(hwnd, &p)) return std::nullopt;
  return TPoint{static_cast<std::int32_t>(p.x), static_cast<std::int32_t>(p.y)};
}

// The desktop's scale comes from the window's DPI (WindowDpi), not from resources.
std::optional<std::string> DesktopResource(SDL_Window* /*window*/, std::string_view /*name*/) {
  return std::nullopt;
}

// A window is on the screen once it is shown, drawn into or not.
bool ShowsWithoutDrawing(SDL_Window* /*window*/) { return true; }

// A Windows desktop draws through its GPU driver (Direct3D); there are no device nodes to look
// for, and a machine without one still has Direct3D's own software rasteriser behind the renderer.
bool HasGpuDevice() { return true; }

// Windows makes every window fullscreen that asks, and SDL learns its size from Windows itself.
bool WindowSystemGrantsFullscreen(SDL_Window* /*window*/) { return true; }
std::optional<SDL_Point> GrantedSizeInPixels(SDL_Window* /*window*/) { return std::nullopt; }

// SDL's message box is the system's own MessageBox.
bool ShowPlatformErrorBox(const std::string&, const std::string&) { return false; }

// SDL's wait serves: its pads' notices come as window messages.
std::vector<int> FindPadMonitors() { return {}; }
std::optional<WindowSystemWake> WaitOnWindowSystem(SDL_Window*, std::span<const int>,
                                                   std::optional<std::uint64_t>) {
  return std::nullopt;
}

}  // namespace kvondaci
