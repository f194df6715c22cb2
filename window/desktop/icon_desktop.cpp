// The window's icon, handed to SDL from the decoded built-in icon.
#include "assets/catalogue.h"
#include "media/icon_decoder.h"
#include "media/sdl_handles.h"
#include "window/icon.h"

namespace kvondaci {

void SetWindowIcon(SDL_Window* window) {
  const IconImage icon = DecodeIcon(assets::Icon());
  // SDL reads the pixels in place and copies them into the window's icon property.
  const SurfacePtr surface(SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<std::uint32_t*>(icon.Argb.data()), icon.Width, icon.Height, 32, icon.Width * 4,
      SDL_PIXELFORMAT_ARGB8888));
  if (surface) SDL_SetWindowIcon(window, surface.get());
}

}  // namespace kvondaci
