// The program's icon on its window.
#pragma once

#include "media/icon_decoder.h"

#include <SDL.h>

namespace kvondaci {

// Sets the decoded icon on the window; SDL keeps its own copy.
void SetWindowIcon(SDL_Window* window, const IconImage& icon);

}  // namespace kvondaci
