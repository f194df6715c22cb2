// The application's error handler: the message of an error that escaped a handler, shown in an
// error box under the program's title; the program then goes on.
#pragma once

#include <SDL.h>
#include <string>
#include <string_view>

namespace kvondaci {

// The message, with a full stop added when its last character sorts after ".".
std::string ErrorText(std::string_view message);

// The program file's name without its folder, cut before its first ".", every letter after the
// first in lower case: "/usr/games/KVONDACI.bin" gives "Kvondaci".
std::string ApplicationTitle(std::string_view programPath);

// A modal box with the error icon and an OK button; returns when it is closed. Presses and keys
// made on the program's windows while it is up are dropped.
void ShowErrorBox(SDL_Window* parent, const std::string& title, std::string_view message);

}  // namespace kvondaci
