// Browser: fullscreen is the page's button (web/), which the browser lets only a page gesture
// start; the keys stay the browser's own.
#include "window/fullscreen.h"

namespace kvondaci {

bool IsFullscreenKey(const SDL_KeyboardEvent&) { return false; }

bool FullscreenSwitch::Switch(SDL_Window*) { return false; }

SceneScale FullscreenSwitch::Scene(SDL_Window*) const { return {}; }

}  // namespace kvondaci
