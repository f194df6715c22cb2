// The replay tool as a program: its exit code and errors, and the trace it prints.
#include "tools/replay_script.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <string>
#include <vector>
#if defined(_WIN32)
#include <process.h>
#else
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace kvondaci::replay {
namespace {

struct ReplayRun {
  int exitCode = -1;
  std::vector<std::string> lines;
  std::string err;
};

// A shell command's standard output, read in binary, and its exit code. Windows runs the command
// through cmd /c, which drops the first and the last quote of the line: the whole line is quoted
// once more.
#if defined(_WIN32)
std::FILE* OpenCommand(const std::string& cmd) {
  return ::_popen(("\"" + cmd + "\"").c_str(), "rb");
}
int CloseCommand(std::FILE* pipe) { return ::_pclose(pipe); }
#else
std::FILE* OpenCommand(const std::string& cmd) { return ::popen(cmd.c_str(), "r"); }
int CloseCommand(std::FILE* pipe) { return WEXITSTATUS(::pclose(pipe)); }
#endif

constexpr int kLaunchAttempts = 3;
// cmd's exit code for a command it could not start; the tool itself never exits with it.
constexpr int kShellCouldNotStart = 9009;

std::string Quoted(const std::filesystem::path& path) {
  return "\"" + std::filesystem::path(path).make_preferred().string() + "\"";
}

// Runs the real tool on a script written to a temporary file.
ReplayRun Replay(const std::string& script, const std::string& extraArgs = "") {
  const auto dir = std::filesystem::temp_directory_path() /
                   ("kvd-replay-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::create_directories(dir);
  const auto scriptPath = dir / "s.script";
  std::ofstream(scriptPath) << script;
  const std::string cmd = Quoted(KVONDACI_REPLAY) + " " + extraArgs + " " + Quoted(scriptPath) +
                          " 2>" + Quoted(dir / "err");
  ReplayRun run;
  std::string out;
  // A shell that could not start the tool at all (no pipe, or cmd's 9009 "not recognised",
  // which Wine's cmd gives now and then on a loaded machine) says nothing of the tool: the run
  // is tried again, a few times.
  for (int attempt = 1;; ++attempt) {
    std::FILE* pipe = OpenCommand(cmd);
    if (pipe == nullptr) {
      if (attempt < kLaunchAttempts) continue;
      ADD_FAILURE() << "could not run " << cmd;
      return run;
    }
    out.clear();
    char buf[65536];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;)
      out.append(buf, n);
    run.exitCode = CloseCommand(pipe);
    if (run.exitCode != kShellCouldNotStart || attempt == kLaunchAttempts) break;
  }
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);)
    run.lines.push_back(line);
  std::ifstream errIn(dir / "err");
  run.err.assign(std::istreambuf_iterator<char>(errIn), {});
  return run;
}

std::string Field(const std::string& line, const std::string& key) {
  const std::regex re("\"" + key + "\":(\"[^\"]*\"|\\[[^\\]]*\\]|[^,}]+)");
  std::smatch m;
  return std::regex_search(line, m, re) ? m[1].str() : "<missing>";
}

TEST(ReplayTool, AMalformedScriptPrintsNoTraceAndExitsWith2) {
  const ReplayRun run = Replay("frames 5\npress left\nkey x\n");
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_TRUE(run.lines.empty());
  EXPECT_NE(run.err.find("s.script:3: key code must be an integer, got 'x'"), std::string::npos)
      << run.err;
}

TEST(ReplayTool, TraceLinesHaveTheirKeysInOrder) {
  const ReplayRun run = Replay("frame\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  ASSERT_EQ(run.lines.size(), 2u);
  std::vector<std::string> keys;
  const std::regex key("\"([A-Za-z]+)\":");
  for (std::sregex_iterator it(run.lines[0].begin(), run.lines[0].end(), key), end; it != end; ++it)
    keys.push_back((*it)[1].str());
  const std::vector<std::string> walker = {"X",         "Y",          "LastFrame",  "Frame",
                                           "ImageName", "FrameDelay", "DelayCount", "HitRect",
                                           "Speed",     "Active"};
  const std::vector<std::string> effect = {"X", "Y", "Alpha", "HalfWidth", "HalfHeight"};
  std::vector<std::string> expected = {
      "Tick",      "Event",      "Drawn",     "Closed",  "Score",   "TimeLeft",    "IsGameOver",
      "OverAlpha", "OverRising", "HoleIndex", "CursorX", "CursorY", "RandomState", "Walkers"};
  for (int i = 0; i < 7; ++i)
    expected.insert(expected.end(), walker.begin(), walker.end());
  expected.push_back("AddEffects");
  for (int i = 0; i < 7; ++i)
    expected.insert(expected.end(), effect.begin(), effect.end());
  expected.insert(expected.end(), {"Sounds", "Surface"});
  EXPECT_EQ(keys, expected);
  EXPECT_EQ(Field(run.lines[0], "Event"), "\"create\"");
  EXPECT_EQ(Field(run.lines[0], "Sounds"),
            "[\"magie\",\"magie\",\"magie\",\"magie\",\"magie\",\"magie\",\"magie\"]");
  EXPECT_EQ(Field(run.lines[1], "Tick"), "1");
  EXPECT_EQ(Field(run.lines[1], "TimeLeft"), "999");
  EXPECT_EQ(Field(run.lines[1], "Drawn"), "true");
  EXPECT_TRUE(std::regex_match(Field(run.lines[1], "Surface"), std::regex("\"[0-9a-f]{16}\"")));
}

TEST(ReplayTool, AGameIsExactly1000DrawnFramesAndLostTicksDoNotCount) {
  const ReplayRun run = Replay("frames 400\nlost 3\nframes 603\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  ASSERT_EQ(run.lines.size(), 1u + 1003u);  // 1000 drawn and 3 lost ticks
  for (int tick = 401; tick <= 403; ++tick) {
    EXPECT_EQ(Field(run.lines[tick], "Drawn"), "false");
    EXPECT_EQ(Field(run.lines[tick], "TimeLeft"), "600");
    EXPECT_EQ(Field(run.lines[tick], "Tick"), std::to_string(tick));
  }
  EXPECT_EQ(Field(run.lines[1002], "IsGameOver"), "false");
  EXPECT_EQ(Field(run.lines[1003], "IsGameOver"), "true");
  EXPECT_EQ(Field(run.lines[1003], "OverAlpha"), "-10");
  EXPECT_EQ(Field(run.lines[1003], "TimeLeft"), "0");
}

TEST(ReplayTool, PressAndKeyLinesAndEscEndsTheRun) {
  const ReplayRun run = Replay("cursor 300 320\nframe\npress right\nkey 13\nkey 27\nframes 5\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  ASSERT_EQ(run.lines.size(), 5u);
  EXPECT_EQ(Field(run.lines[2], "Event"), "\"press\"");
  EXPECT_EQ(Field(run.lines[2], "Drawn"), "false");
  EXPECT_EQ(Field(run.lines[2], "Sounds"), "[\"9mm\"]");
  EXPECT_EQ(Field(run.lines[2], "HoleIndex"), "1");
  EXPECT_EQ(Field(run.lines[3], "Event"), "\"key\"");
  EXPECT_EQ(Field(run.lines[3], "RandomState"), Field(run.lines[3], "RandomState"));
  EXPECT_EQ(Field(run.lines[4], "Closed"), "true");
  EXPECT_EQ(Field(run.lines[4], "Tick"), "1");
}

TEST(ReplayTool, CursorsAtTheEndsOfTheIntegerRangeRunCleanly) {
  // The last two leave marks a few pixels wide and high far off the surface to the left and top.
  const ReplayRun run = Replay("cursor -2147483648 2147483647\nframe\npress\n"
                               "cursor 2147483647 -2147483648\nframe\npress\nframe\n"
                               "cursor -2147483648 50\nframe\npress\nframe\n"
                               "cursor 50 -2147483648\nframe\npress\nframe\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.lines.size(), 12u);
  EXPECT_TRUE(run.err.empty()) << run.err;  // sanitizer builds report here
}

TEST(ReplayTool, WritesAPngOfEveryDrawnTick) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("kvd-png-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const ReplayRun run = Replay("frame\nlost 1\nframes 2\n", "--png " + dir.string());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(std::filesystem::exists(dir / "tick-00001.png"));
  EXPECT_FALSE(std::filesystem::exists(dir / "tick-00002.png"));
  EXPECT_TRUE(std::filesystem::exists(dir / "tick-00003.png"));
  {
    // Closed before the folder goes: Windows removes no file that is still open.
    std::ifstream png(dir / "tick-00001.png", std::ios::binary);
    char magic[8] = {};
    png.read(magic, 8);
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
  }
  std::filesystem::remove_all(dir);
}

std::string FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// --last-png is the picture of the last drawn tick, the same bytes as --png's file of it (a tick
// lost at the end draws nothing new), or an error when nothing was drawn.
TEST(ReplayTool, LastPngIsTheLastDrawnTicksPictureOrAnError) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("kvd-last-png-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const auto last = dir / "last.png";
  const std::string args = "--png " + Quoted(dir) + " --last-png " + Quoted(last);

  ReplayRun run = Replay("cursor 300 200\nframes 30\npress\nframes 3\nlost 1\nframe\n", args);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string picture = FileBytes(last);
  EXPECT_EQ(picture.substr(1, 3), "PNG");
  EXPECT_EQ(picture, FileBytes(dir / "tick-00033.png"));
  EXPECT_NE(picture, FileBytes(dir / "tick-00030.png"));
  EXPECT_FALSE(std::filesystem::exists(dir / "tick-00034.png"));

  run = Replay("cursor 300 200\nframes 2\nkey 27\n",
               "--last-png " + Quoted(last));  // Esc ends it: written too
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(FileBytes(last), FileBytes(dir / "tick-00002.png"));

  std::filesystem::remove(last);
  run = Replay("lost 3\nframes 3\n", "--last-png " + Quoted(last));
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("draws no tick"), std::string::npos) << run.err;
  EXPECT_FALSE(std::filesystem::exists(last));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace kvondaci::replay

namespace kvondaci::replay {
namespace {

std::string Spawns(const std::string& line) {
  std::string out;
  const std::regex re("\"X\":(-?\\d+),\"Y\":(\\d+),\"LastFrame\":11,\"Frame\":0,\"ImageName\":"
                      "\"kvondak01\"[^}]*\"Speed\":(\\d+)");
  for (std::sregex_iterator it(line.begin(), line.end(), re), end; it != end; ++it)
    out += "(" + (*it)[1].str() + "," + (*it)[2].str() + "," + (*it)[3].str() + ")";
  return out;
}

TEST(ReplayTool, TraceShowsBothWavesTheFirstBimAndThePulseAcrossANewGame) {
  // Game over at tick 1000; the 28th game-over frame is tick 1027.
  const ReplayRun run = Replay("frames 1026\nframe\nframes 14\nkey 13\nframes 1000\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Spawns(run.lines[0]),
            "(0,110,4)(527,126,5)(411,145,4)(228,167,4)(291,179,8)(36,197,8)(225,230,5)");
  for (int tick = 1000; tick < 1027; ++tick)
    EXPECT_EQ(Field(run.lines[tick], "Sounds").find("bim"), std::string::npos) << tick;
  EXPECT_EQ(Field(run.lines[1027], "Sounds"), "[\"bim\"]");
  EXPECT_EQ(Field(run.lines[1027], "OverAlpha"), "260");
  const std::string& enter = run.lines[1042];
  EXPECT_EQ(Field(enter, "Event"), "\"key\"");
  EXPECT_EQ(Field(enter, "OverAlpha"), "120");  // 260 then 14 frames down
  EXPECT_EQ(Spawns(enter),
            "(427,110,8)(440,129,4)(201,152,5)(506,170,6)(91,206,5)(473,245,6)(544,279,4)");
  // The next game over goes on from 120 falling.
  EXPECT_EQ(Field(run.lines.back(), "IsGameOver"), "true");
  EXPECT_EQ(Field(run.lines.back(), "OverAlpha"), "110");
}

}  // namespace
}  // namespace kvondaci::replay
