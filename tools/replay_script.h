// The replay script: one command a line, read and checked whole before anything runs.
#pragma once

#include "game/services.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kvondaci::replay {

enum class CommandKind { Cursor, Frames, Press, Key, Lost };

struct Command {
  CommandKind Kind = CommandKind::Frames;
  std::int32_t A = 0;  // cursor X, frame count, key code, lost count
  std::int32_t B = 0;  // cursor Y
  TMouseButton Button = TMouseButton::Left;
};

// A malformed line: "LINE: message" is prefixed with the script's name by the caller.
class ScriptError : public std::runtime_error {
 public:
  ScriptError(int line, const std::string& message) : std::runtime_error(message), line_(line) {}
  int Line() const { return line_; }

 private:
  int line_;
};

// Throws ScriptError for the first malformed line.
std::vector<Command> ParseScript(std::string_view text);

}  // namespace kvondaci::replay
