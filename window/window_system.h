// What differs between platforms and SDL does not cover, one file per platform chosen by the
// build: desktop/window_system_linux.cpp, desktop/window_system_windows.cpp and
// web/window_system_web.cpp; what only the desktop asks is in desktop/window_system_desktop.h.
// On Linux: the X11 window's class, a frame with a caption and no minimise or maximise button, a
// fresh pointer position and the desktop's resources asked of the X server, calm about SDL's own
// wake-up messages at the end, and whether Wayland shows a window before its first picture. A
// call that has nothing to do on a window system does nothing there.
#pragma once

#include "game/geometry.h"

#include <SDL.h>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kvondaci {

// Call before SDL opens the display; `windowClass` is the class the desktop entry names.
void PrepareWindowSystem(const char* windowClass);

// Call before the window is first shown: window managers read the hints when it is mapped.
void SetFixedFrameHints(SDL_Window* window);

// From now on, when the window system gives the window another DPI (on Windows as it moves to a
// monitor of another scale), the window is sized anew for the scale at that DPI, at the place
// the window system suggests, and the program sees a size change. Elsewhere nothing.
void FollowDpiChanges(SDL_Window* window);

// The window's resolution in dots per inch where the window system keeps one per window
// (Windows: the DPI last announced for the window, else the window's, else the system's);
// nothing where the desktop's scale comes from elsewhere.
std::optional<int> WindowDpi(SDL_Window* window);

// The pointer in the window's client coordinates, asked of the X server (SDL 2.26 keeps its
// global pointer position until XInput reports a move, and XTest moves are never reported), or
// on Wayland the last one the compositor sent the window; nothing on other window systems or
// when the pointer is on another screen.
std::optional<TPoint> PointerInWindow(SDL_Window* window);

// A value of the X resource database the desktop set on the window's screen (such as
// "Xft.dpi"); nothing when the window is not an X11 one or the database does not name it.
std::optional<std::string> DesktopResource(SDL_Window* window, std::string_view name);

// False where a window into which nothing was ever drawn never reaches the screen: a Wayland
// compositor shows a surface only once it has a picture.
bool ShowsWithoutDrawing(SDL_Window* window);

// The pads' device monitors that the loop's own wait can watch in SDL's place: on Linux the udev
// sockets through which SDL's joystick and HID drivers hear of pads plugged in and out, found
// among the process's sockets once the game-controller subsystem runs. None elsewhere, nor where
// SDL hears of pads another way (no udev, as in a sandbox) or more sockets than SDL's are there.
std::vector<int> FindPadMonitors();

// How the loop's own wait ended.
struct WindowSystemWake {
  // The window system sent something, or a signal broke the wait: SDL's queue is to be read.
  bool Events = false;
  // A pad monitor has something to read: SDL is to look at the pads.
  bool Pads = false;
};

// Sleeps until the window system sends the program something, one of `padMonitors` has something
// to read, or `timeoutMs` has passed (nothing: no limit; 0 only looks), without a read of SDL's
// queue, each of which reads the connection several times over. Nothing where the platform has
// no such wait (Wayland, Windows, the page): SDL's own serves there.
std::optional<WindowSystemWake> WaitOnWindowSystem(SDL_Window* window,
                                                   std::span<const int> padMonitors,
                                                   std::optional<std::uint64_t> timeoutMs);

// Shows an error box of the platform's own where SDL's would not do (in the browser SDL's is an
// alert() that stops the page); false when SDL's message box is the one to show.
bool ShowPlatformErrorBox(const std::string& title, const std::string& text);

}  // namespace kvondaci
