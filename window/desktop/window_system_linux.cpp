// Linux: the X11 window's class and Motif hints, the pointer and the resource database asked
// of the X server, what Wayland shows, and the GPU device nodes.
#include "window/display_scale.h"
#include "window/window_system.h"

#include <SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xproto.h>
#include <X11/Xutil.h>
#endif
#include <array>
#include <cstdlib>
#include <filesystem>

namespace kvondaci {

namespace {
// The Motif hints record: flags, functions, decorations, input mode, status.
constexpr long kHintsFunctions = 1L << 0;
constexpr long kHintsDecorations = 1L << 1;
constexpr long kFunctionMove = 1L << 2;
constexpr long kFunctionClose = 1L << 5;
constexpr long kDecorBorder = 1L << 1;
constexpr long kDecorTitle = 1L << 3;
constexpr int kHintsFields = 5;

#if defined(SDL_VIDEO_DRIVER_X11)
XErrorHandler previousErrorHandler = nullptr;

int OnXError(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  return previousErrorHandler != nullptr ? previousErrorHandler(display, error) : 0;
}
#endif
}  // namespace

void PrepareWindowSystem(const char* windowClass) {
  // SDL 2.26 reads the X11 class from the environment when it opens the display.
  setenv("SDL_VIDEO_X11_WMCLASS", windowClass, 1);
#if defined(SDL_VIDEO_DRIVER_X11)
  // SDL wakes its event wait with a message to the window over a second connection; one still
  // on its way when the window is destroyed comes back as an error when SDL closes that
  // connection, and Xlib's own handler would end the program with code 1. Such an error is
  // dropped; every other goes to the handler that was there before. SDL keeps the handler it
  // finds at start-up and puts it back before it closes its connections, so this one stays in
  // place to the end.
  previousErrorHandler = XSetErrorHandler(OnXError);
#endif
}

void SetFixedFrameHints(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  Display* display = info.info.x11.display;
  const Atom hintsAtom = XInternAtom(display, "_MOTIF_WM_HINTS", False);
  if (hintsAtom == None) return;
  // A close stays possible, so the window manager and the task bar can still end the game.
  const std::array<long, kHintsFields> hints = {kHintsFunctions | kHintsDecorations,
                                                kFunctionMove | kFunctionClose,
                                                kDecorBorder | kDecorTitle, 0, 0};
  XChangeProperty(display, info.info.x11.window, hintsAtom, hintsAtom, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(hints.data()), kHintsFields);
  // SDL 2.26 stores the title's UTF-8 bytes in WM_NAME under the Latin-1 type STRING, so tools
  // that read WM_NAME show "KvondÃ¡ci". Xlib converts it properly: Latin-1 where that holds
  // every character, as "Kvondáci" does, compound text otherwise.
  const char* title = SDL_GetWindowTitle(window);
  Xutf8SetWMProperties(display, info.info.x11.window, title, title, nullptr, 0, nullptr, nullptr,
                       nullptr);
  XFlush(display);
#else
  (void)window;
#endif
}

std::optional<TPoint> PointerInWindow(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info)) return std::nullopt;
  // Wayland tells no client where its window lies: SDL's window position is only what it was
  // asked for, never where the compositor put the window (nor the fullscreen's corner). The
  // pointer comes in the window's own coordinates, last where it left the window.
  if (info.subsystem == SDL_SYSWM_WAYLAND) {
    int x = 0, y = 0;
    SDL_GetMouseState(&x, &y);
    return TPoint{x, y};
  }
#if defined(SDL_VIDEO_DRIVER_X11)
  if (info.subsystem != SDL_SYSWM_X11) return std::nullopt;
  Window root = 0, child = 0;
  int rootX = 0, rootY = 0, windowX = 0, windowY = 0;
  unsigned int buttons = 0;
  if (!XQueryPointer(info.info.x11.display, info.info.x11.window, &root, &child, &rootX, &rootY,
                     &windowX, &windowY, &buttons)) {
    return std::nullopt;
  }
  return TPoint{windowX, windowY};
#else
  return std::nullopt;
#endif
}

std::optional<std::string> DesktopResource(SDL_Window* window, std::string_view name) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return std::nullopt;
  // The root window's RESOURCE_MANAGER as it stood when SDL opened the display.
  const char* database = XResourceManagerString(info.info.x11.display);
  if (database == nullptr) return std::nullopt;
  if (const std::optional<std::string_view> value = ResourceValue(database, name)) {
    return std::string(*value);
  }
  return std::nullopt;
#else
  (void)window;
  (void)name;
  return std::nullopt;
#endif
}

// The desktop's scale comes from its resources (DesktopResource) or the compositor; a window's
// DPI never changes on its own.
void FollowDpiChanges(SDL_Window*) {}
std::optional<int> WindowDpi(SDL_Window*) { return std::nullopt; }

bool ShowsWithoutDrawing(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  return !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WAYLAND;
}

bool HasGpuDevice() {
  std::error_code ec;
  if (std::filesystem::exists("/dev/nvidia0", ec)) return true;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
    if (entry.path().filename().string().starts_with("renderD")) return true;
  }
  return false;
}

bool ShowPlatformErrorBox(const std::string&, const std::string&) { return false; }

}  // namespace kvondaci
