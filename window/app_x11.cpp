// Motif window-manager hints on the game window's X11 window.
#include "window/app_x11.h"

#include <SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xproto.h>
#endif
#include <array>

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

void DropErrorsOfLateWakeUps() {
#if defined(SDL_VIDEO_DRIVER_X11)
  // SDL keeps the handler it finds at start-up and puts it back before it closes its
  // connections, so this one stays in place to the end.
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
  XFlush(display);
#else
  (void)window;
#endif
}

std::optional<TPoint> PointerInWindow(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return std::nullopt;
  Window root = 0, child = 0;
  int rootX = 0, rootY = 0, windowX = 0, windowY = 0;
  unsigned int buttons = 0;
  if (!XQueryPointer(info.info.x11.display, info.info.x11.window, &root, &child, &rootX, &rootY,
                     &windowX, &windowY, &buttons)) {
    return std::nullopt;
  }
  return TPoint{windowX, windowY};
#else
  (void)window;
  return std::nullopt;
#endif
}

}  // namespace kvondaci
