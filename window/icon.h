// The program's icon on its window.
#pragma once

#include <SDL.h>

namespace kvondaci {

// Sets the built-in icon file on the window; SDL keeps its own copy. Throws std::runtime_error
// when the file cannot be decoded (the window then keeps the system's icon). The page's window
// shows none (its icons are the manifest's): there it does nothing, and the page's program holds
// no icon file.
void SetWindowIcon(SDL_Window* window);

}  // namespace kvondaci
