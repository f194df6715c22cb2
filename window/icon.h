// The program's icon on its window.
#pragma once

#include <SDL.h>
#include <cstdint>
#include <span>

namespace kvondaci {

// Sets the built-in icon file `ico` on the window; SDL keeps its own copy. Throws
// std::runtime_error when the file cannot be decoded (the window then keeps the system's icon).
// The page's window shows none (its icons are the manifest's): there it does nothing.
void SetWindowIcon(SDL_Window* window, std::span<const std::uint8_t> ico);

}  // namespace kvondaci
