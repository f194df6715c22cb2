// Parses replay scripts: cursor X Y, frames N, frame, press [left|right|middle], key CODE, lost N.
#include "tools/replay_script.h"

#include <charconv>
#include <limits>

namespace kvondaci::replay {

namespace {

// Turns script text into a list of commands, or throws at the first malformed line and returns
// nothing. ParseScript cuts the text into lines, drops comments and has Words split the rest;
// ExpectWords checks the word count before arguments are indexed, and Integer checks each number.
// The words are views into the caller's text, but the commands hold plain values and can outlive
// it.
constexpr int kMaxKeyCode = 255;

std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < line.size()) {
    // A carriage return counts as a blank, so scripts with Windows line ends parse the same.
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
      ++i;
    std::size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r')
      ++j;
    // Trailing blanks leave j equal to i, and no empty word is added.
    if (j > i) words.push_back(line.substr(i, j - i));
    i = j;
  }
  return words;
}

std::int32_t Integer(std::string_view word, int line, std::string_view what, std::int64_t min,
                     std::int64_t max) {
  std::int64_t value = 0;
  const char* first = word.data();
  const char* last = word.data() + word.size();
  // from_chars does not accept a leading plus, so it is stepped over: "+5" reads as 5, and a lone
  // "+" is refused below.
  if (!word.empty() && word.front() == '+') ++first;
  const auto [end, ec] = std::from_chars(first, last, value);
  // Stopping before the end means trailing characters, so "12x" is refused rather than read as 12.
  if (ec != std::errc() || end != last || first == last) {
    throw ScriptError(line,
                      std::string(what) + " must be an integer, got '" + std::string(word) + "'");
  }
  if (value < min || value > max) {
    throw ScriptError(line, std::string(what) + " " + std::string(word) + " is out of range " +
                                std::to_string(min) + ".." + std::to_string(max));
  }
  // Nothing is lost here as long as callers pass bounds that fit 32 bits, as those below do.
  return static_cast<std::int32_t>(value);
}

void ExpectWords(const std::vector<std::string_view>& w, std::size_t min, std::size_t max,
                 int line) {
  if (w.size() < min || w.size() > max) {
    // Needs at least one word. The last branch catches the rest, so a new command needs its own
    // entry or its error would show "lost N".
    const std::string usage = w[0] == "cursor"   ? "cursor X Y"
                              : w[0] == "frames" ? "frames N"
                              : w[0] == "frame"  ? "frame"
                              : w[0] == "press"  ? "press [left|right|middle]"
                              : w[0] == "key"    ? "key CODE"
                                                 : "lost N";
    throw ScriptError(line, "expected '" + usage + "'");
  }
}

}  // namespace

std::vector<Command> ParseScript(std::string_view text) {
  constexpr std::int64_t kIntMin = std::numeric_limits<std::int32_t>::min();
  constexpr std::int64_t kIntMax = std::numeric_limits<std::int32_t>::max();
  std::vector<Command> commands;
  int lineNo = 0;
  std::size_t pos = 0;
  // The end position is still allowed, and size + 1 ends the loop. "frame\n" has 6 characters: the
  // first pass sets pos to 6, the second reads an empty line and sets it to 7.
  while (pos <= text.size()) {
    const std::size_t nl = text.find('\n', pos);
    std::string_view line = text.substr(pos, nl == std::string_view::npos ? text.npos : nl - pos);
    pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
    // Counted before blank and comment lines are skipped, so error messages give the line's true
    // number in the script.
    ++lineNo;
    // The mark cuts anywhere, even inside a word: "frames 3#x" reads as "frames 3".
    if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) {
      line = line.substr(0, hash);
    }
    const auto w = Words(line);
    if (w.empty()) continue;
    Command c;
    if (w[0] == "cursor") {
      ExpectWords(w, 3, 3, lineNo);
      c.Kind = CommandKind::Cursor;
      c.A = Integer(w[1], lineNo, "X", kIntMin, kIntMax);
      c.B = Integer(w[2], lineNo, "Y", kIntMin, kIntMax);
    } else if (w[0] == "frames") {
      ExpectWords(w, 2, 2, lineNo);
      c.Kind = CommandKind::Frames;
      c.A = Integer(w[1], lineNo, "frame count", 1, kIntMax);
    } else if (w[0] == "frame") {
      ExpectWords(w, 1, 1, lineNo);
      c.Kind = CommandKind::Frames;
      // A single frame is stored as a count of 1, so the replay needs no separate case for it.
      c.A = 1;
    } else if (w[0] == "press") {
      ExpectWords(w, 1, 2, lineNo);
      c.Kind = CommandKind::Press;
      // Without a button word, the command keeps its default, Left.
      if (w.size() == 2) {
        if (w[1] == "left") {
          c.Button = TMouseButton::Left;
        } else if (w[1] == "right") {
          c.Button = TMouseButton::Right;
        } else if (w[1] == "middle") {
          c.Button = TMouseButton::Middle;
        } else {
          throw ScriptError(lineNo,
                            "unknown button '" + std::string(w[1]) + "' (left, right or middle)");
        }
      }
    } else if (w[0] == "key") {
      ExpectWords(w, 2, 2, lineNo);
      c.Kind = CommandKind::Key;
      // The limit keeps the code within one byte, since HeadlessGame::Key narrows it to a char.
      c.A = Integer(w[1], lineNo, "key code", 0, kMaxKeyCode);
    } else if (w[0] == "lost") {
      ExpectWords(w, 2, 2, lineNo);
      c.Kind = CommandKind::Lost;
      c.A = Integer(w[1], lineNo, "tick count", 1, kIntMax);
    } else {
      throw ScriptError(lineNo, "unknown command '" + std::string(w[0]) + "'");
    }
    commands.push_back(c);
  }
  return commands;
}

}  // namespace kvondaci::replay
