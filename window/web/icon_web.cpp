// The page's window has no icon of its own: the tab's and the installed game's are the page's
// and its manifest's (web/index.html, web/manifest.webmanifest).
#include "window/icon.h"

namespace kvondaci {

void SetWindowIcon(SDL_Window*) {}

}  // namespace kvondaci
