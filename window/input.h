// Input delivery: SDL's mouse and keyboard events turned into what the game's handlers take.
// Only presses on the client area are shots, and only Enter, Esc and printable characters of
// one byte are typed characters.
#pragma once

#include "game/services.h"
#include "window/display_scale.h"

#include <SDL.h>
#include <optional>

namespace kvondaci {

struct MousePress {
  TMouseButton Button = TMouseButton::Left;
  TShiftState Shift;
  int X = 0;
  int Y = 0;
};

// A press of the left, right or middle button inside the 613 × 360 scene; `mods` and `buttons`
// are the modifier keys and buttons held at the press, `scale` maps the event's window
// coordinates to the scene's.
std::optional<MousePress> PressOf(const SDL_MouseButtonEvent& event, SDL_Keymod mods,
                                  Uint32 buttons, SceneScale scale = {});

// Enter (also on the keypad) as 13 and Esc as 27, with every automatic repeat: SDL sends no
// text for them. With Ctrl or Alt held they type nothing.
std::optional<char> CharacterOfKey(const SDL_KeyboardEvent& event);

// Other characters typed as text, when they are one printable ASCII byte. Control characters
// never come as text: Enter and Esc have come as keys, and Tab reaches no handler.
std::optional<char> CharacterOfText(const SDL_TextInputEvent& event);

}  // namespace kvondaci
