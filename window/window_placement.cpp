// The desktop's scale as the window system gives it, and the window sized and kept on screen.
#include "window/window_placement.h"

#include "game/geometry.h"
#include "window/window_system.h"

#include <cstdlib>
#include <string>

namespace kvondaci {

namespace {

constexpr const char* kGdkScaleVariable = "GDK_SCALE";
constexpr const char* kXftDpi = "Xft.dpi";

DesktopScaleInputs DesktopOf(SDL_Window* window, const std::optional<std::string>& xftDpi) {
  DesktopScaleInputs desktop;
  desktop.PixelRatio = PixelRatioOf(window);
  // The desktop's X11 scale and the window's DPI count where window coordinates are the screen's
  // own pixels.
  if (desktop.PixelRatio == 1) {
    desktop.WindowDpi = WindowDpi(window);
    if (xftDpi) desktop.XftDpi = *xftDpi;
    if (const char* gdk = std::getenv(kGdkScaleVariable)) desktop.GdkScale = gdk;
  }
  if (const std::optional<SDL_Rect> usable = UsableBoundsOf(window)) {
    desktop.UsableWidth = usable->w;
    desktop.UsableHeight = usable->h;
  }
  return desktop;
}

}  // namespace

int PixelRatioOf(SDL_Window* window) {
  int width = 0, pixels = 0;
  SDL_GetWindowSize(window, &width, nullptr);
  SDL_GetWindowSizeInPixels(window, &pixels, nullptr);
  return width > 0 && pixels >= width ? pixels / width : 1;
}

std::optional<SDL_Rect> UsableBoundsOf(SDL_Window* window) {
  SDL_Rect usable{};
  const int display = SDL_GetWindowDisplayIndex(window);
  if (display < 0 || SDL_GetDisplayUsableBounds(display, &usable) != 0) return std::nullopt;
  return usable;
}

WindowPlacement ScaleToDesktop(SDL_Window* window, SDL_Point designed) {
  // The inputs view this text: it lives to the end of the function.
  const std::optional<std::string> xftDpi = DesktopResource(window, kXftDpi);
  const DesktopScaleInputs desktop = DesktopOf(window, xftDpi);
  WindowPlacement placement{{DesktopScale(desktop), desktop.PixelRatio}, designed};
  const SceneScale& scale = placement.Scale;
  if (scale.PixelRatio != 1 || scale.Scale == 1) return placement;
  const int width = scale.ToWindow(kSceneWidth);
  const int height = scale.ToWindow(kSceneHeight);
  SDL_SetWindowSize(window, width, height);
  const std::optional<SDL_Rect> usable = UsableBoundsOf(window);
  if (!usable) return placement;
  // The frame counts where the window system knows it before the window is shown (Windows; on
  // X11 the window manager tells it only once the window is mapped).
  int top = 0, left = 0, bottom = 0, right = 0;
  if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0) {
    top = left = bottom = right = 0;
  }
  placement.Position = {
      KeptWithin(scale.ToWindow(designed.x), width + left + right, usable->x, usable->w),
      KeptWithin(scale.ToWindow(designed.y), height + top + bottom, usable->y, usable->h)};
  SDL_SetWindowPosition(window, placement.Position.x, placement.Position.y);
  return placement;
}

std::optional<SceneScale> FollowPixelRatio(SDL_Window* window, const SceneScale& current) {
  // Where the window has a DPI of its own (Windows), the window system has sized the window for
  // a new DPI: the scale follows that DPI.
  if (PixelRatioOf(window) == current.PixelRatio && !WindowDpi(window)) return std::nullopt;
  const DesktopScaleInputs desktop = DesktopOf(window, std::nullopt);
  return SceneScale{DesktopScale(desktop), desktop.PixelRatio};
}

}  // namespace kvondaci
