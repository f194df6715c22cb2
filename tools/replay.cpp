// kvondaci-replay [--png DIR] [--last-png FILE] SCRIPT: runs the real game headless from a script
// and prints a JSON Lines trace of every tick, press and key. --png writes every drawn tick's
// picture into DIR; --last-png writes only the picture the run ends on (the last drawn tick's),
// which is what the build's store pictures need without a thousand files on the way.
#include "tools/headless_game.h"
#include "tools/png_writer.h"
#include "tools/replay_script.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

namespace {

// Plays a script against the headless game and prints what happened. The script is read and parsed
// whole before the game is built, so a malformed one prints no trace. Commands then run in order:
// cursor and lost only set up what later commands meet, while frames, press and key print lines.
// The exit code is 2 for bad arguments or a bad script, 1 for a failure while running, and 0
// otherwise.
constexpr int kUsageError = 2;

int Usage() {
  std::cerr << "usage: kvondaci-replay [--png DIR] [--last-png FILE] SCRIPT"
               "   (SCRIPT may be - for standard input)\n";
  return kUsageError;
}

// Tick 7 gives DIR/tick-00007.png; the padding keeps names in tick order up to 99999.
std::string TickPngPath(const std::string& dir, std::int64_t tick) {
  char name[32];
  std::snprintf(name, sizeof name, "/tick-%05lld.png", static_cast<long long>(tick));
  return dir + name;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace kvondaci;
#if defined(_WIN32)
  // The trace is the same bytes on every platform: no carriage returns before the line feeds.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stdin), _O_BINARY);
#endif
  std::string pngDir;
  std::string lastPng;
  std::string scriptPath;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--png") {
      if (++i >= argc) return Usage();
      pngDir = argv[i];
    } else if (arg == "--last-png") {
      if (++i >= argc) return Usage();
      lastPng = argv[i];
    } else if (scriptPath.empty() && (arg == "-" || arg.rfind("-", 0) != 0)) {
      scriptPath = arg;
    } else {
      return Usage();
    }
  }
  if (scriptPath.empty()) return Usage();
  if (!pngDir.empty() && !std::filesystem::is_directory(pngDir)) {
    std::cerr << pngDir << ": not a directory\n";
    return kUsageError;
  }

  std::string text;
  if (scriptPath == "-") {
    text.assign(std::istreambuf_iterator<char>(std::cin), {});
  } else {
    std::ifstream in(scriptPath, std::ios::binary);
    if (!in) {
      std::cerr << scriptPath << ": cannot read the script\n";
      return kUsageError;
    }
    text.assign(std::istreambuf_iterator<char>(in), {});
  }

  std::vector<replay::Command> commands;
  try {
    commands = replay::ParseScript(text);
  } catch (const replay::ScriptError& e) {
    std::cerr << scriptPath << ':' << e.Line() << ": " << e.what() << '\n';
    return kUsageError;
  }

  try {
    HeadlessGame game;
    std::ostream& out = std::cout;
    bool anyDrawn = false;
    // The run's last picture, once the script or Esc has ended it.
    const auto writeLast = [&] {
      if (lastPng.empty()) return true;
      if (!anyDrawn) {
        std::cerr << "kvondaci-replay: " << scriptPath << " draws no tick for --last-png\n";
        return false;
      }
      WritePng(lastPng, game.Surface());
      return true;
    };
    out << TraceLine(game, "create", false, game.TakeSounds()) << '\n';
    for (const replay::Command& c : commands) {
      switch (c.Kind) {
      case replay::CommandKind::Cursor:
        game.SetCursor({c.A, c.B});
        break;
      case replay::CommandKind::Lost:
        game.Lose(c.A);
        break;
      case replay::CommandKind::Frames:
        for (std::int32_t n = 0; n < c.A; ++n) {
          const bool drawn = game.Tick();
          out << TraceLine(game, "tick", drawn, game.TakeSounds()) << '\n';
          anyDrawn = anyDrawn || drawn;
          if (drawn && !pngDir.empty()) WritePng(TickPngPath(pngDir, game.Ticks()), game.Surface());
        }
        break;
      case replay::CommandKind::Press:
        game.Press(c.Button);
        out << TraceLine(game, "press", false, game.TakeSounds()) << '\n';
        break;
      case replay::CommandKind::Key:
        game.Key(c.A);
        out << TraceLine(game, "key", false, game.TakeSounds()) << '\n';
        if (c.A == kKeyEsc) return writeLast() ? 0 : 1;
        break;
      }
    }
    out.flush();
    if (!writeLast()) return 1;
    return out ? 0 : 1;
  } catch (const std::exception& e) {
    std::cerr << "kvondaci-replay: " << e.what() << '\n';
    return 1;
  }
}
