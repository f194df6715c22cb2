// The program in the browser: start-up as on the desktop, then the loop's passes from the
// browser's main loop instead of a blocking loop.
#pragma once

#include "window/application.h"

#include <memory>

namespace kvondaci {

// Starts `application` up and returns at once, its clock held: the page hears that it is ready
// (Module.onReady, its first picture on the canvas) and lets it go with the player's gesture
// (kvondaci_release); the browser then runs it until the window closes. The page hears of every
// drawn frame (Module.onFrame) and of the end (Module.onEnd, called while the last frame is
// still on the canvas).
int RunInBrowser(std::unique_ptr<Application> application);

// The program started by RunInBrowser, from its start-up until it ends; null before and after.
const Application* RunningProgram();

}  // namespace kvondaci
