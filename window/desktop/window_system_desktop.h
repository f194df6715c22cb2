// What only the Linux and Windows builds ask of their window system, beside what every target
// asks (window/window_system.h): whether there is a GPU to draw with, whether the window system
// itself grants a fullscreen, and the size it has really given the window. Defined in
// window_system_linux.cpp and window_system_windows.cpp.
#pragma once

#include <SDL.h>
#include <optional>

namespace kvondaci {

// True when the machine has a GPU to draw with; without one every OpenGL rasterises on the
// processor.
bool HasGpuDevice();

// False where asking the window system for a fullscreen changes nothing: on an X11 display
// without a window manager that knows fullscreen (a kiosk, an arcade cabinet, bare Xvfb), where
// SDL would take the screen's size as granted while the window stays as it was.
bool WindowSystemGrantsFullscreen(SDL_Window* window);

// The window's client area in physical pixels as the window system has it now, where SDL may
// hold a size it asked for and never got (X11); nothing where SDL's own size is the real one.
std::optional<SDL_Point> GrantedSizeInPixels(SDL_Window* window);

}  // namespace kvondaci
