// Fuzzes the replay script parser: a script is read whole into commands in their ranges, or
// refused with the number of a line that it has.
#include "tests/fuzz/fuzz_check.h"
#include "tools/replay_script.h"

#include <algorithm>
#include <string_view>

using kvondaci::fuzz::Require;
using kvondaci::replay::CommandKind;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  try {
    for (const auto& c : kvondaci::replay::ParseScript(text)) {
      switch (c.Kind) {
      case CommandKind::Frames:
      case CommandKind::Lost:
        Require(c.A >= 1, "counts are at least 1");
        break;
      case CommandKind::Key:
        Require(c.A >= 0 && c.A <= 255, "key codes are single bytes");
        break;
      case CommandKind::Press:
      case CommandKind::Cursor:
        break;
      }
    }
  } catch (const kvondaci::replay::ScriptError& e) {
    Require(e.Line() >= 1 && e.Line() <= lines, "the error names a line of the script");
    Require(*e.what() != '\0', "the error has a message");
  }
  return 0;
}
