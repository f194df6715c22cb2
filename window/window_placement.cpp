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

// The frame as SDL knows it; nothing where SDL cannot tell (Wayland).
std::optional<FrameBorders> FrameOf(SDL_Window* window) {
  FrameBorders frame;
  if (SDL_GetWindowBordersSize(window, &frame.Top, &frame.Left, &frame.Bottom, &frame.Right) != 0) {
    return std::nullopt;
  }
  return frame;
}

// The window at `scale` with `frame` around it, its frame's corner wanted at `wanted`, kept on
// the usable part of its display; nothing when SDL cannot tell that part.
std::optional<PlacedWindow> PlacedOnScreen(SDL_Window* window, int scale, const FrameBorders& frame,
                                           SDL_Point wanted) {
  const std::optional<SDL_Rect> usable = UsableBoundsOf(window);
  if (!usable) return std::nullopt;
  return PlaceOnWorkArea(scale, frame, {wanted.x, wanted.y},
                         {usable->x, usable->y, usable->x + usable->w, usable->y + usable->h});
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
  SDL_SetWindowSize(window, scale.ToWindow(kSceneWidth), scale.ToWindow(kSceneHeight));
  placement.Position = {scale.ToWindow(designed.x), scale.ToWindow(designed.y)};
  // The frame counts where the window system knows it before the window is shown (Windows; on
  // X11 the window manager tells it only once the window is mapped, and PlaceFrame keeps it on
  // the screen then).
  const std::optional<FrameBorders> frame = FrameOf(window);
  if (const std::optional<PlacedWindow> placed =
          PlacedOnScreen(window, scale.Scale, frame.value_or(FrameBorders{}), placement.Position)) {
    placement.Position = {placed->Frame.X, placed->Frame.Y};
  }
  SDL_SetWindowPosition(window, placement.Position.x, placement.Position.y);
  return placement;
}

bool PlaceFrame(SDL_Window* window, int scale, SDL_Point& position) {
  const std::optional<FrameBorders> frame = FrameOf(window);
  if (!frame || (frame->Top == 0 && frame->Left == 0)) return false;
  // At scale 1 the window opens at its designed position, wherever that is.
  const std::optional<PlacedWindow> placed =
      scale > 1 ? PlacedOnScreen(window, scale, *frame, position) : std::nullopt;
  if (placed) position = {placed->Frame.X, placed->Frame.Y};
  SDL_SetWindowPosition(window, position.x + frame->Left, position.y + frame->Top);
  return true;
}

std::optional<SceneScale> FollowPixelRatio(SDL_Window* window, const SceneScale& current) {
  // Where the window has a DPI of its own (Windows), the window system has sized the window for
  // a new DPI: the scale follows that DPI.
  if (PixelRatioOf(window) == current.PixelRatio && !WindowDpi(window)) return std::nullopt;
  const DesktopScaleInputs desktop = DesktopOf(window, std::nullopt);
  return SceneScale{DesktopScale(desktop), desktop.PixelRatio};
}

}  // namespace kvondaci
