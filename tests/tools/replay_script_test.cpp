// The replay tool's script language: every command read, comments and blank lines skipped, and
// malformed lines named by their line.
#include "tools/replay_script.h"

#include <gtest/gtest.h>

namespace kvondaci::replay {
namespace {

TEST(ReplayScript, ReadsEveryCommandAndSkipsCommentsAndBlankLines) {
  // The last line holds only two spaces and a carriage return, and must give no command, just like
  // the empty line and the comment line. The comment after "700" follows a tab, so it must not end
  // up in the second number.
  const auto c =
      ParseScript("# a game\n\ncursor -5 700\t# outside\nframes 3\nframe\npress\npress right\n"
                  "press middle\nkey 13\nlost 2\n  \r\n");
  // An assertion that stops the test, since the checks below index up to c[7]. The eight are
  // cursor, frames, frame, three presses, key and lost.
  ASSERT_EQ(c.size(), 8u);
  EXPECT_EQ(c[0].Kind, CommandKind::Cursor);
  EXPECT_EQ(c[0].A, -5);
  EXPECT_EQ(c[0].B, 700);
  EXPECT_EQ(c[1].A, 3);
  // A bare "frame" has no kind of its own: it reads as Frames with a count of 1.
  EXPECT_EQ(c[2].Kind, CommandKind::Frames);
  EXPECT_EQ(c[2].A, 1);
  // "press" without a button means the left one.
  EXPECT_EQ(c[3].Button, TMouseButton::Left);
  EXPECT_EQ(c[4].Button, TMouseButton::Right);
  EXPECT_EQ(c[5].Button, TMouseButton::Middle);
  EXPECT_EQ(c[6].Kind, CommandKind::Key);
  EXPECT_EQ(c[7].Kind, CommandKind::Lost);
}

TEST(ReplayScript, MalformedLinesNameTheirLine) {
  struct Case {
    const char* script;
    int line;
    const char* message;
  };
  const Case cases[] = {
      {"jump 3", 1, "unknown command 'jump'"},
      {"frame\nframes 0", 2, "frame count 0 is out of range 1..2147483647"},
      {"frames", 1, "expected 'frames N'"},
      {"frames 2x", 1, "frame count must be an integer, got '2x'"},
      {"cursor 1", 1, "expected 'cursor X Y'"},
      {"cursor 1 2 3", 1, "expected 'cursor X Y'"},
      {"cursor 99999999999 0", 1, "X 99999999999 is out of range -2147483648..2147483647"},
      {"\n\npress up", 3, "unknown button 'up' (left, right or middle)"},
      {"key 256", 1, "key code 256 is out of range 0..255"},
      {"key -1", 1, "key code -1 is out of range 0..255"},
      {"lost", 1, "expected 'lost N'"},
      {"frame 2", 1, "expected 'frame'"},
      {"FRAMES 2", 1, "unknown command 'FRAMES'"},
  };
  for (const Case& c : cases) {
    try {
      ParseScript(c.script);
      // Reached only when the script was accepted. The failure is recorded without leaving the
      // loop, so the remaining cases still run.
      ADD_FAILURE() << "accepted: " << c.script;
    } catch (const ScriptError& e) {
      // The line number travels beside the message, not in it, so both are compared.
      EXPECT_EQ(e.Line(), c.line) << c.script;
      EXPECT_STREQ(e.what(), c.message) << c.script;
    }
  }
}

}  // namespace
}  // namespace kvondaci::replay
