// The fullscreen keys: F11, and Enter with Alt, once a press; Enter alone stays a new game.
#include "window/fullscreen.h"
#include "window/input.h"

#include <gtest/gtest.h>
#include <optional>

namespace kvondaci {
namespace {

TEST(IsFullscreenKey, F11AndAltEnterOnceAPressAndNeverAlsoEnter) {
  struct Case {
    SDL_Keycode Key;
    Uint16 Mods;
    bool Switches;
  };
  const Case cases[] = {
      {SDLK_F11, KMOD_NONE, true},
      {SDLK_F11, KMOD_LSHIFT | KMOD_NUM, true},
      {SDLK_RETURN, KMOD_LALT, true},
      {SDLK_RETURN, KMOD_RALT | KMOD_CAPS, true},
      {SDLK_KP_ENTER, KMOD_LALT, true},
      {SDLK_RETURN, KMOD_LALT | KMOD_LSHIFT, true},
      {SDLK_RETURN, KMOD_NONE, false},
      {SDLK_RETURN, KMOD_LCTRL | KMOD_LALT, false},
      {SDLK_RETURN, KMOD_LGUI | KMOD_LALT, false},
      {SDLK_ESCAPE, KMOD_LALT, false},
      {SDLK_F10, KMOD_NONE, false},
      {SDLK_f, KMOD_LALT, false},
  };
  for (const Case& c : cases) {
    SDL_KeyboardEvent event{};
    event.type = SDL_KEYDOWN;
    event.state = SDL_PRESSED;
    event.keysym.sym = c.Key;
    event.keysym.mod = c.Mods;
    EXPECT_EQ(IsFullscreenKey(event), c.Switches) << SDL_GetKeyName(c.Key) << " with " << c.Mods;
    // A key that switches is no typed character: Alt+Enter is not also a new game.
    if (c.Switches) {
      EXPECT_EQ(CharacterOfKey(event), std::nullopt) << SDL_GetKeyName(c.Key) << " with " << c.Mods;
    }
    // A held key switches once.
    event.repeat = 1;
    EXPECT_FALSE(IsFullscreenKey(event)) << SDL_GetKeyName(c.Key) << " repeated";
  }
}

}  // namespace
}  // namespace kvondaci
