// The window's events as the game sees them: the press filter in scene coordinates, and the
// characters that keys type.
#include "game/game_window.h"
#include "window/display_scale.h"
#include "window/input.h"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace kvondaci {
namespace {

SDL_MouseButtonEvent PressAt(int x, int y) {
  SDL_MouseButtonEvent event{};
  event.type = SDL_MOUSEBUTTONDOWN;
  event.button = SDL_BUTTON_LEFT;
  event.clicks = 1;
  event.x = x;
  event.y = y;
  return event;
}

// The filter that drops presses outside the scene sees scene coordinates.
TEST(PressOf, MapsWindowCoordinatesToTheScene) {
  struct Case {
    int Scale;
    int X, Y;
    std::optional<TPoint> Scene;
  };
  const Case cases[] = {
      {1, 612, 359, TPoint{612, 359}},
      {1, 613, 10, std::nullopt},
      {2, 612, 359, TPoint{306, 179}},  // outside 613 × 360 at scale 1, inside the scene at 2
      {2, 1225, 719, TPoint{612, 359}},
      {2, 1226, 10, std::nullopt},
      {2, 10, 720, std::nullopt},
      {2, -1, 10, std::nullopt},  // truncation would make this 0, inside
  };
  for (const Case& c : cases) {
    const std::optional<MousePress> press =
        PressOf(PressAt(c.X, c.Y), KMOD_NONE, SDL_BUTTON_LMASK, SceneScale{c.Scale, 1});
    ASSERT_EQ(press.has_value(), c.Scene.has_value()) << c.X << "," << c.Y << " at " << c.Scale;
    if (press) {
      EXPECT_EQ((TPoint{press->X, press->Y}), *c.Scene) << c.X << "," << c.Y;
    }
  }
}

// In fullscreen the scene sits centred on black: a press is measured from its corner, and one on
// the black around it is no shot.
TEST(PressOf, InFullscreenMeasuresFromTheScenesCornerAndDropsTheBorder) {
  const SceneScale full = FullscreenScale(1920, 1080, 1);  // 3, corner (40, 0)
  struct Case {
    int X, Y;
    std::optional<TPoint> Scene;
  };
  const Case cases[] = {
      {40, 0, TPoint{0, 0}},      {1878, 1079, TPoint{612, 359}}, {970, 540, TPoint{310, 180}},
      {39, 540, std::nullopt},    {1879, 540, std::nullopt},      {0, 0, std::nullopt},
      {1919, 1079, std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<MousePress> press =
        PressOf(PressAt(c.X, c.Y), KMOD_NONE, SDL_BUTTON_LMASK, full);
    ASSERT_EQ(press.has_value(), c.Scene.has_value()) << c.X << "," << c.Y;
    if (press) {
      EXPECT_EQ((TPoint{press->X, press->Y}), *c.Scene) << c.X << "," << c.Y;
    }
  }
}

// Enter, keypad Enter and Esc type 13 and 27 with or without Shift, also as automatic repeats;
// with Ctrl or Alt (either side) held they type nothing, nor do other keys.
TEST(CharacterOfKey, EnterAndEscTypeTheirCharactersUnlessCtrlOrAltIsHeld) {
  struct Case {
    SDL_Keycode Key;
    Uint16 Mods;
    std::optional<char> Typed;
  };
  const std::vector<Case> cases = {
      {SDLK_RETURN, KMOD_NONE, kKeyEnter},
      {SDLK_KP_ENTER, KMOD_NONE, kKeyEnter},
      {SDLK_ESCAPE, KMOD_NONE, kKeyEsc},
      {SDLK_RETURN, KMOD_LSHIFT, kKeyEnter},
      {SDLK_ESCAPE, KMOD_RSHIFT, kKeyEsc},
      {SDLK_RETURN, KMOD_NUM | KMOD_CAPS, kKeyEnter},
      {SDLK_RETURN, KMOD_LCTRL, std::nullopt},
      {SDLK_RETURN, KMOD_RCTRL, std::nullopt},
      {SDLK_KP_ENTER, KMOD_LALT, std::nullopt},
      {SDLK_RETURN, KMOD_RALT, std::nullopt},
      {SDLK_RETURN, KMOD_LSHIFT | KMOD_LCTRL, std::nullopt},
      {SDLK_ESCAPE, KMOD_LCTRL, std::nullopt},
      {SDLK_ESCAPE, KMOD_LALT, std::nullopt},
      {SDLK_a, KMOD_NONE, std::nullopt},
      {SDLK_TAB, KMOD_NONE, std::nullopt},
  };
  for (const Case& c : cases) {
    for (const Uint8 repeat : {0, 1}) {
      SDL_KeyboardEvent event{};
      event.type = SDL_KEYDOWN;
      event.state = SDL_PRESSED;
      event.repeat = repeat;
      event.keysym.sym = c.Key;
      event.keysym.mod = c.Mods;
      EXPECT_EQ(CharacterOfKey(event), c.Typed)
          << SDL_GetKeyName(c.Key) << " with modifiers " << c.Mods << ", repeat " << int{repeat};
    }
  }
}

}  // namespace
}  // namespace kvondaci
