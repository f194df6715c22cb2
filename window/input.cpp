// SDL events to the arguments of GameDrawMouseDown and FormKeyPress.
#include "window/input.h"

#include "game/geometry.h"

namespace kvondaci {

namespace {

constexpr unsigned char kFirstPrintable = 32;
constexpr unsigned char kFirstNonAscii = 128;

std::optional<TMouseButton> GameButton(Uint8 button) {
  switch (button) {
  case SDL_BUTTON_LEFT:
    return TMouseButton::Left;
  case SDL_BUTTON_RIGHT:
    return TMouseButton::Right;
  case SDL_BUTTON_MIDDLE:
    return TMouseButton::Middle;
  default:
    return std::nullopt;
  }
}

}  // namespace

std::optional<MousePress> PressOf(const SDL_MouseButtonEvent& event, SDL_Keymod mods,
                                  Uint32 buttons, SceneScale scale) {
  const std::optional<TMouseButton> button = GameButton(event.button);
  if (!button) return std::nullopt;
  // SDL reports only presses on the client area; a press captured outside it, or on the black
  // around the scene in fullscreen, is none.
  const TPoint scene = scale.ToScene(TPoint{event.x, event.y});
  const int x = scene.X;
  const int y = scene.Y;
  if (x < 0 || y < 0 || x >= kSceneWidth || y >= kSceneHeight) return std::nullopt;
  MousePress press{*button, {}, x, y};
  press.Shift.Shift = (mods & KMOD_SHIFT) != 0;
  press.Shift.Alt = (mods & KMOD_ALT) != 0;
  press.Shift.Ctrl = (mods & KMOD_CTRL) != 0;
  press.Shift.Left = (buttons & SDL_BUTTON_LMASK) != 0;
  press.Shift.Right = (buttons & SDL_BUTTON_RMASK) != 0;
  press.Shift.Middle = (buttons & SDL_BUTTON_MMASK) != 0;
  // Presses 2, 4, ... of a quick series are the second press of a double click.
  press.Shift.Double = event.clicks >= 2 && event.clicks % 2 == 0;
  return press;
}

std::optional<char> CharacterOfKey(const SDL_KeyboardEvent& event) {
  // Held Ctrl or Alt make the key a shortcut that types no character; Shift changes neither.
  if ((event.keysym.mod & (KMOD_CTRL | KMOD_ALT)) != 0) return std::nullopt;
  switch (event.keysym.sym) {
  case SDLK_RETURN:
  case SDLK_KP_ENTER:
    return kKeyEnter;
  case SDLK_ESCAPE:
    return kKeyEsc;
  default:
    return std::nullopt;
  }
}

std::optional<char> CharacterOfText(const SDL_TextInputEvent& event) {
  const auto first = static_cast<unsigned char>(event.text[0]);
  if (first < kFirstPrintable || first >= kFirstNonAscii || event.text[1] != '\0') {
    return std::nullopt;
  }
  return static_cast<char>(first);
}

}  // namespace kvondaci
