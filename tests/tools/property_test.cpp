// Seeded random play, on the recording layer and on the real headless game: every invariant of
// the game state checked after every tick, press and key; a day of play with flat memory.
#include "tests/fake_components.h"
#include "tests/stand_ins.h"
#include "tools/headless_game.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace kvondaci {
namespace {

using testing::StandInSound;

constexpr int kGameFrames = 1000;
constexpr int kHoleWrites = kHoleCount;
constexpr int kFirstRowY = 110;
constexpr int kMinRowGap = 10;
constexpr int kMaxRowGap = 39;
constexpr int kMinSpeed = 4;
constexpr int kMaxSpeed = 8;
constexpr int kWrapToX = -20;
constexpr int kWrapRight = 640;
constexpr int kPulseLow = -10;
constexpr int kPulseFloor = 50;
constexpr int kPulseHigh = 260;
constexpr int kDrawsPerWave = 20;
// Far outside the window, but with room for the crosshair's and the marks' offsets.
constexpr std::int32_t kFarCursor = std::numeric_limits<std::int32_t>::max() - 64;

// Ticks of one run: a short default for every test run, KVONDACI_PROPERTY_TICKS for the long one.
std::int64_t EnvCount(const char* name, std::int64_t fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::strtoll(v, nullptr, 10) : fallback;
}

// ---------------------------------------------------------------------------------------------
// The two games the play runs on.

class Driver {
 public:
  virtual ~Driver() = default;
  virtual TGameState& State() = 0;
  virtual bool Tick() = 0;
  virtual void Press(TMouseButton button) = 0;
  virtual void Key(int code) = 0;
  virtual void Lose(int ticks) = 0;
  virtual void SetCursor(TPoint p) = 0;
  virtual std::vector<std::string> TakeSounds() = 0;
  virtual int CursorCounter() = 0;
  virtual bool Closed() = 0;
  // Image name and pattern of every plain walker draw of the last frame, where they can be seen.
  virtual std::vector<std::pair<std::string, int>> WalkerDraws() { return {}; }
};

class FakeDriver final : public Driver {
 public:
  TGameState& State() override { return g_.state; }
  bool Tick() override {
    g_.draw->canDraw = lostTicks_ == 0;
    if (lostTicks_ > 0) --lostTicks_;
    const int flips = g_.log.Flips;
    g_.Frame();
    return g_.log.Flips != flips;
  }
  void Press(TMouseButton button) override {
    g_.window->GameDrawMouseDown(button, {}, g_.platform.cursor.X, g_.platform.cursor.Y);
  }
  void Key(int code) override { g_.Key(static_cast<char>(code)); }
  void Lose(int ticks) override { lostTicks_ = ticks; }
  void SetCursor(TPoint p) override { g_.platform.cursor = p; }
  std::vector<std::string> TakeSounds() override {
    std::vector<std::string> out;
    out.swap(g_.log.Sounds);
    return out;
  }
  int CursorCounter() override { return g_.platform.cursorCounter; }
  bool Closed() override { return g_.window->Closed(); }
  std::vector<std::pair<std::string, int>> WalkerDraws() override {
    std::vector<std::pair<std::string, int>> out;
    for (const auto& d : g_.log.Draws)
      if (d.How == testing::DrawCall::Plain && (d.Image == "kvondak01" || d.Image == "kvsmrt"))
        out.emplace_back(d.Image, d.Pattern);
    return out;
  }

 private:
  testing::FakeGame g_;
  int lostTicks_ = 0;
};

class HeadlessDriver final : public Driver {
 public:
  TGameState& State() override { return g_.State(); }
  bool Tick() override { return g_.Tick(); }
  void Press(TMouseButton button) override { g_.Press(button); }
  void Key(int code) override { g_.Key(code); }
  void Lose(int ticks) override { g_.Lose(ticks); }
  void SetCursor(TPoint p) override { g_.SetCursor(p); }
  std::vector<std::string> TakeSounds() override { return g_.TakeSounds(); }
  int CursorCounter() override { return g_.Platform().cursorCounter; }
  bool Closed() override { return g_.Window().Closed(); }

 private:
  HeadlessGame g_;
};

// ---------------------------------------------------------------------------------------------
// The invariants.

std::uint32_t AdvanceWave(std::uint32_t state) {
  TGameState s;
  s.RandomState = state;
  for (int k = 0; k < kDrawsPerWave; ++k)
    NextRandom(s, 1);
  return s.RandomState;
}

bool SameWalker(const TWalker& a, const TWalker& b) {
  return a.X == b.X && a.Y == b.Y && a.LastFrame == b.LastFrame && a.Frame == b.Frame &&
         a.ImageName == b.ImageName && a.FrameDelay == b.FrameDelay &&
         a.DelayCount == b.DelayCount && a.HitRect == b.HitRect && a.Speed == b.Speed &&
         a.Active == b.Active;
}

bool SameEffect(const TAddEffect& a, const TAddEffect& b) {
  return a.X == b.X && a.Y == b.Y && a.Alpha == b.Alpha && a.HalfWidth == b.HalfWidth &&
         a.HalfHeight == b.HalfHeight;
}

bool SameState(const TGameState& a, const TGameState& b) {
  if (a.HoleIndex != b.HoleIndex || a.CursorX != b.CursorX || a.CursorY != b.CursorY ||
      a.Score != b.Score || a.TimeLeft != b.TimeLeft || a.OverAlpha != b.OverAlpha ||
      a.IsGameOver != b.IsGameOver || a.OverRising != b.OverRising || a.Holes != b.Holes ||
      a.RandomState != b.RandomState)
    return false;
  for (int i = 1; i <= kSlotCount; ++i)
    if (!SameWalker(a.Walkers[i], b.Walkers[i]) || !SameEffect(a.AddEffects[i], b.AddEffects[i]))
      return false;
  return true;
}

int Count(const std::vector<std::string>& v, std::string_view s) {
  return static_cast<int>(std::count(v.begin(), v.end(), s));
}

std::string Join(const std::vector<std::string>& v) {
  std::string out;
  for (const auto& s : v)
    out += (out.empty() ? "" : ",") + s;
  return "[" + out + "]";
}

// Watches one game from its creation and says what is wrong after each event.
class Checker {
 public:
  explicit Checker(const TGameState& created) : prev_(created) {}

  // After every event: the values and slots keep their ranges.
  std::string Invariants(const TGameState& s) {
    std::ostringstream e;
    if (s.Score < 0 || s.Score % 5 != 0) e << "Score " << s.Score << "; ";
    if (s.TimeLeft < 0 || s.TimeLeft > kGameFrames) e << "TimeLeft " << s.TimeLeft << "; ";
    if ((s.TimeLeft == 0) != s.IsGameOver)
      e << "TimeLeft " << s.TimeLeft << " with IsGameOver " << s.IsGameOver << "; ";
    if (s.OverAlpha == kPulseHigh) pulseTopped_ = true;
    if (s.OverAlpha < (pulseTopped_ ? kPulseFloor : kPulseLow) || s.OverAlpha > kPulseHigh ||
        s.OverAlpha % 10 != 0)
      e << "OverAlpha " << s.OverAlpha << (pulseTopped_ ? " after its top" : "") << "; ";
    if (s.HoleIndex < 0 || s.HoleIndex > kHoleWrites) e << "HoleIndex " << s.HoleIndex << "; ";
    for (int i = 1; i <= kSlotCount; ++i) {
      const TWalker& w = s.Walkers[i];
      const TAddEffect& fx = s.AddEffects[i];
      const std::string at = "walker " + std::to_string(i) + ": ";
      const int gap = i == 1 ? w.Y - kFirstRowY : w.Y - s.Walkers[i - 1].Y;
      if (i == 1 ? gap != 0 : (gap < kMinRowGap || gap > kMaxRowGap))
        e << at << "Y " << w.Y << " (gap " << gap << "); ";
      if (w.X < kWrapToX || w.X > kWrapRight) e << at << "X " << w.X << "; ";
      if (w.FrameDelay != 0 || w.DelayCount != 0) e << at << "delay fields; ";
      if (w.ImageName == "kvondak01") {
        if (w.Speed < kMinSpeed || w.Speed > kMaxSpeed)
          e << at << "alive, Speed " << w.Speed << "; ";
        // Frame is the pattern the next draw shows; 12 is wrapped to 0 before it is drawn.
        if (w.LastFrame != kWalkLastFrame || w.Frame < 0 || w.Frame > kWalkLastFrame + 1)
          e << at << "alive, Frame " << w.Frame << " LastFrame " << w.LastFrame << "; ";
      } else if (w.ImageName == "kvsmrt") {
        if (w.Speed != 0) e << at << "dead, Speed " << w.Speed << "; ";
        if (w.LastFrame != kDeathLastFrame || w.Frame < 0 || w.Frame > kDeathLastFrame)
          e << at << "dead, Frame " << w.Frame << " LastFrame " << w.LastFrame << "; ";
      } else {
        e << at << "ImageName '" << w.ImageName << "'; ";
      }
      if (!w.HitRect.Empty() && (w.HitRect.Width() != 46 || w.HitRect.Height() != 78))
        e << at << "HitRect of " << w.HitRect.Width() << "x" << w.HitRect.Height() << "; ";
      // The flash grows by 4 × 2 pixels and 10 in strength per draw from 10 × 4 at 10.
      if (fx.Alpha < 10 || fx.Alpha > kPulseHigh || fx.Alpha % 10 != 0 ||
          fx.HalfWidth != 3 + fx.Alpha / 5 || fx.HalfHeight != 1 + fx.Alpha / 10)
        e << "effect " << i << ": Alpha " << fx.Alpha << " half " << fx.HalfWidth << "x"
          << fx.HalfHeight << "; ";
    }
    return e.str();
  }

  // What one event may change, given the state before it.
  std::string AfterTick(const TGameState& s, bool drawn, TPoint cursor,
                        const std::vector<std::string>& sounds,
                        const std::vector<std::pair<std::string, int>>& draws) {
    std::ostringstream e;
    if (!drawn) {
      // A skipped frame is skipped whole: the clock and everything else stand still.
      if (!SameState(prev_, s)) e << "a skipped frame changed the state; ";
      if (!sounds.empty()) e << "a skipped frame played " << Join(sounds) << "; ";
      return Done(s, e.str());
    }
    ++drawnTicks_;
    const int expectTime = prev_.IsGameOver ? 0 : prev_.TimeLeft - 1;
    if (s.TimeLeft != expectTime)
      e << "TimeLeft " << prev_.TimeLeft << " -> " << s.TimeLeft << "; ";
    if (s.CursorX != cursor.X || s.CursorY != cursor.Y) e << "cursor not sampled; ";
    if (s.Score != prev_.Score || s.HoleIndex != prev_.HoleIndex || s.Holes != prev_.Holes)
      e << "a frame changed the score or the marks; ";
    const bool respawned = s.RandomState == AdvanceWave(prev_.RandomState);
    if (!respawned && s.RandomState != prev_.RandomState) e << "RandomState drawn outside a wave; ";
    if (respawned) ++waves_;
    if (Count(sounds, "magie") != (respawned ? kSlotCount : 0))
      e << "respawn " << respawned << " with sounds " << Join(sounds) << "; ";
    const bool topped = s.IsGameOver && prev_.OverAlpha < 255 && s.OverAlpha >= 255;
    if (Count(sounds, "bim") != (topped ? 1 : 0)) e << "bim with " << Join(sounds) << "; ";
    if (sounds.size() != static_cast<std::size_t>(Count(sounds, "magie") + Count(sounds, "bim")))
      e << "a frame played " << Join(sounds) << "; ";
    for (const auto& [image, pattern] : draws) {
      const int last = image == "kvsmrt" ? kDeathLastFrame : kWalkLastFrame;
      if (pattern < 0 || pattern > last) e << image << " drawn with pattern " << pattern << "; ";
    }
    if (s.IsGameOver && !prev_.IsGameOver) ++gameOvers_;
    return Done(s, e.str());
  }

  std::string AfterPress(const TGameState& s, const std::vector<std::string>& sounds) {
    std::ostringstream e;
    ++presses_;
    if (prev_.IsGameOver) {
      if (!SameState(prev_, s) || !sounds.empty()) e << "a press during game over acted; ";
      return Done(s, e.str());
    }
    const TPoint shot{prev_.CursorX, prev_.CursorY};
    const int slot = prev_.HoleIndex >= kHoleWrites ? 0 : prev_.HoleIndex;
    if (s.HoleIndex != slot + 1 || s.Holes[static_cast<std::size_t>(slot)] != shot)
      e << "mark " << prev_.HoleIndex << " -> " << s.HoleIndex << "; ";
    // The first living walker in slot order whose rectangle holds the point dies, and only it.
    int victim = 0;
    for (int i = 1; i <= kSlotCount && victim == 0; ++i)
      if (PtInRect(prev_.Walkers[i].HitRect, shot) && prev_.Walkers[i].ImageName != "kvsmrt")
        victim = i;
    for (int i = 1; i <= kSlotCount; ++i) {
      const bool died =
          prev_.Walkers[i].ImageName != "kvsmrt" && s.Walkers[i].ImageName == "kvsmrt";
      if (died != (i == victim)) e << "walker " << i << " died " << died << "; ";
      if (i == victim && (s.Walkers[i].Frame != 0 || !s.Walkers[i].Active)) e << "victim state; ";
      if (i != victim && !SameWalker(prev_.Walkers[i], s.Walkers[i])) e << "bystander changed; ";
    }
    const int charged = prev_.Score > 0 ? prev_.Score - 5 : prev_.Score;
    if (s.Score != charged + (victim ? 15 : 0))
      e << "Score " << prev_.Score << " -> " << s.Score << "; ";
    const std::vector<std::string> expect =
        victim ? std::vector<std::string>{"9mm", "smrt"} : std::vector<std::string>{"9mm"};
    if (sounds != expect) e << "press played " << Join(sounds) << "; ";
    if (victim) ++kills_;
    return Done(s, e.str());
  }

  std::string AfterKey(const TGameState& s, int code, const std::vector<std::string>& sounds) {
    std::ostringstream e;
    if (code != kKeyEnter) {
      ++otherKeys_;
      if (!SameState(prev_, s) || !sounds.empty()) e << "key " << code << " acted; ";
      return Done(s, e.str());
    }
    if (s.TimeLeft != kGameFrames || s.Score != 0 || s.IsGameOver) e << "Enter did not restart; ";
    if (s.RandomState != AdvanceWave(prev_.RandomState)) e << "Enter drew no single wave; ";
    if (s.HoleIndex != prev_.HoleIndex || s.Holes != prev_.Holes ||
        s.OverAlpha != prev_.OverAlpha || s.OverRising != prev_.OverRising)
      e << "Enter changed the marks or the pulse; ";
    for (int i = 1; i <= kSlotCount; ++i)
      if (s.Walkers[i].ImageName != "kvondak01" || s.Walkers[i].Frame != 0 ||
          s.AddEffects[i].Alpha != 10)
        e << "slot " << i << " not spawned; ";
    if (sounds != std::vector<std::string>(kSlotCount, "magie"))
      e << "Enter played " << Join(sounds) << "; ";
    ++restarts_;
    return Done(s, e.str());
  }

  std::int64_t drawnTicks_ = 0, presses_ = 0, otherKeys_ = 0;
  int gameOvers_ = 0, kills_ = 0, waves_ = 0, restarts_ = 0;

 private:
  std::string Done(const TGameState& s, std::string transition) {
    prev_ = s;
    return transition + Invariants(s);
  }

  TGameState prev_;
  bool pulseTopped_ = false;
};

// ---------------------------------------------------------------------------------------------
// The player: random but aimed often enough to kill whole waves.

class Player {
 public:
  explicit Player(std::uint64_t seed) : rng_(seed) {}

  int Roll(int n) { return static_cast<int>(rng_() % static_cast<std::uint64_t>(n)); }
  std::int32_t Between(std::int64_t lo, std::int64_t hi) {
    return static_cast<std::int32_t>(
        lo + static_cast<std::int64_t>(rng_() % static_cast<std::uint64_t>(hi - lo + 1)));
  }

  // A point in the rectangle of a living walker, where a press kills it, if there is one.
  std::optional<TPoint> Hunt(const TGameState& s) {
    std::vector<int> living;
    for (int i = 1; i <= kSlotCount; ++i)
      if (s.Walkers[i].ImageName != "kvsmrt" && !s.Walkers[i].HitRect.Empty()) living.push_back(i);
    if (living.empty()) return std::nullopt;
    const TRect& r = s.Walkers[living[std::size_t(Roll(int(living.size())))]].HitRect;
    return TPoint{Between(r.Left, r.Right - 1), Between(r.Top, r.Bottom - 1)};
  }

  TPoint Aim(const TGameState& s) {
    switch (Roll(6)) {
    case 0:
    case 1:
      if (const auto p = Hunt(s)) return *p;
      return {Between(0, kSceneWidth - 1), Between(0, kSceneHeight - 1)};
    case 2: {  // onto a walker as it is drawn now, dead or alive
      const TWalker& w = s.Walkers[1 + Roll(kSlotCount)];
      return {w.X + Between(-10, 55), w.Y + Between(-10, 87)};
    }
    case 3:  // about the window's edges
      return {Between(-60, kSceneWidth + 60), Between(-60, kSceneHeight + 60)};
    case 4:  // far outside
      return {Between(-kFarCursor, kFarCursor), Between(-kFarCursor, kFarCursor)};
    default:
      return {Between(0, kSceneWidth - 1), Between(0, kSceneHeight - 1)};
    }
  }

  TMouseButton Button() { return static_cast<TMouseButton>(Roll(3)); }

  // Any character but Enter and Esc.
  int OtherKey() {
    int k = Roll(256);
    while (k == kKeyEnter || k == kKeyEsc)
      k = Roll(256);
    return k;
  }

 private:
  std::mt19937_64 rng_;
};

// The events of a run in the replay tool's script language, so a failure can be replayed.
class Script {
 public:
  void Cursor(TPoint p) { Flush(), out_ << "cursor " << p.X << ' ' << p.Y << '\n'; }
  void Tick() { ++pendingFrames_; }
  void Press(TMouseButton b) {
    Flush();
    out_ << (b == TMouseButton::Left    ? "press left\n"
             : b == TMouseButton::Right ? "press right\n"
                                        : "press middle\n");
  }
  void Key(int code) { Flush(), out_ << "key " << code << '\n'; }
  void Lost(int n) { Flush(), out_ << "lost " << n << '\n'; }
  std::string Text() {
    Flush();
    return out_.str();
  }

 private:
  void Flush() {
    if (pendingFrames_ > 0) out_ << "frames " << pendingFrames_ << '\n';
    pendingFrames_ = 0;
  }
  std::ostringstream out_;
  std::int64_t pendingFrames_ = 0;
};

// The mix of a player's actions, as running totals out of kMixScale; what is left holds Enter.
constexpr int kMixScale = 10000;
constexpr int kMixTicks = 5000;      // a run of 1-3 ticks, or one in four of 1-40
constexpr int kMixHunts = 6500;      // onto a living walker, a tick, a press
constexpr int kMixAims = 7500;       // anywhere, far outside included
constexpr int kMixPresses = 9300;    // one press
constexpr int kMixBursts = 9400;     // 2-31 presses, one burst in twenty of 1000
constexpr int kMixLosses = 9550;     // the surface lost for 1-10 ticks, one loss in five 1-200
constexpr int kMixOtherKeys = 9990;  // any character but Enter and Esc
constexpr int kMixEnters = 9996;     // one Enter

// Plays `ticks` ticks from a fresh game and stops at the first broken invariant, writing the
// events up to it as a replay script beside the test.
std::string Play(Driver& game, std::uint64_t seed, std::int64_t ticks, Checker& checker) {
  Player player(seed);
  Script script;
  TPoint cursor{};
  std::int64_t ticked = 0;
  std::string failure;
  auto fail = [&](const std::string& what, const std::string& why) {
    failure = "seed " + std::to_string(seed) + ", after " + what + " at tick " +
              std::to_string(ticked) + ": " + why;
  };
  auto tick = [&] {
    const bool drawn = game.Tick();
    ++ticked;
    script.Tick();
    const std::string why =
        checker.AfterTick(game.State(), drawn, cursor, game.TakeSounds(), game.WalkerDraws());
    if (!why.empty()) fail("a tick", why);
  };
  auto press = [&] {
    const TMouseButton b = player.Button();
    game.Press(b);
    script.Press(b);
    const std::string why = checker.AfterPress(game.State(), game.TakeSounds());
    if (!why.empty()) fail("a press", why);
  };
  auto key = [&](int code) {
    game.Key(code);
    script.Key(code);
    const std::string why = checker.AfterKey(game.State(), code, game.TakeSounds());
    if (!why.empty()) fail("key " + std::to_string(code), why);
  };

  game.TakeSounds();
  if (const std::string why = checker.Invariants(game.State()); !why.empty()) fail("creation", why);
  while (ticked < ticks && failure.empty()) {
    const int roll = player.Roll(kMixScale);
    if (roll < kMixTicks) {
      for (int n = 1 + player.Roll(player.Roll(4) == 0 ? 40 : 3); n > 0 && failure.empty(); --n)
        tick();
    } else if (roll < kMixAims) {  // the crosshair moves, onto a walker more often than not
      const auto hunted = roll < kMixHunts ? player.Hunt(game.State()) : std::nullopt;
      cursor = hunted ? *hunted : player.Aim(game.State());
      game.SetCursor(cursor);
      script.Cursor(cursor);
      // The shot lands where the last frame sampled the crosshair.
      if (hunted) tick();
      if (hunted && failure.empty()) press();
    } else if (roll < kMixPresses) {
      press();
    } else if (roll < kMixBursts) {  // a burst: a double click, a fast finger, a thousand presses
      const int n = player.Roll(20) == 0 ? 1000 : 2 + player.Roll(30);
      for (int k = 0; k < n && failure.empty(); ++k)
        press();
    } else if (roll < kMixLosses) {  // the surface is lost for a while
      const int n = 1 + player.Roll(player.Roll(5) == 0 ? 200 : 10);
      game.Lose(n);
      script.Lost(n);
      for (int k = 0; k < n && failure.empty(); ++k)
        tick();
    } else if (roll < kMixOtherKeys) {
      key(player.OtherKey());
    } else if (roll < kMixEnters) {
      key(kKeyEnter);
    } else {  // Enter held down: a restart per automatic repeat, a frame or none between
      for (int n = 2 + player.Roll(30); n > 0 && failure.empty(); --n) {
        key(kKeyEnter);
        if (player.Roll(2) == 0 && failure.empty()) tick();
      }
    }
  }
  if (failure.empty()) {
    key(kKeyEsc);
    if (!game.Closed() || game.CursorCounter() != 0)
      fail("Esc", "window not closed with the cursor shown");
  }
  if (!failure.empty()) {
    const std::string path = "property-seed-" + std::to_string(seed) + ".script";
    const std::string text = script.Text();
    std::ofstream(path) << "# " << failure << '\n' << text;
    const std::size_t tailFrom = text.size() > 600 ? text.find('\n', text.size() - 600) + 1 : 0;
    failure += "\nreplay: kvondaci-replay " + path + " (in the test's working directory)\n" +
               "last events:\n" + text.substr(tailFrom);
  }
  return failure;
}

template <typename D> void PlaySeeds(std::int64_t ticksPerSeed, int seeds) {
  const std::uint64_t only = static_cast<std::uint64_t>(EnvCount("KVONDACI_PROPERTY_SEED", 0));
  for (int k = 1; k <= seeds; ++k) {
    const std::uint64_t seed = only ? only : static_cast<std::uint64_t>(k);
    D game;
    Checker checker(game.State());
    const std::string failure = Play(game, seed, ticksPerSeed, checker);
    ASSERT_TRUE(failure.empty()) << failure;
    // The play must reach what the invariants are about, or they held vacuously.
    EXPECT_GT(checker.kills_, 0) << "seed " << seed;
    if (ticksPerSeed >= 3 * kGameFrames) {
      EXPECT_GT(checker.gameOvers_, 0) << "seed " << seed;
      EXPECT_GT(checker.waves_, 0) << "seed " << seed;
    }
    std::printf("seed %llu: %lld ticks (%lld drawn), %lld presses, %lld other keys, %d game overs, "
                "%d kills, %d waves, %d restarts\n",
                static_cast<unsigned long long>(seed), static_cast<long long>(ticksPerSeed),
                static_cast<long long>(checker.drawnTicks_),
                static_cast<long long>(checker.presses_),
                static_cast<long long>(checker.otherKeys_), checker.gameOvers_, checker.kills_,
                checker.waves_, checker.restarts_);
    if (only) break;
  }
}

TEST(Property, RandomPlayKeepsEveryInvariantOnTheRecordingLayer) {
  // The recording layer also shows which pattern each walker draw used.
  PlaySeeds<FakeDriver>(EnvCount("KVONDACI_PROPERTY_TICKS", 25'000), 4);
}

TEST(Property, RandomPlayKeepsEveryInvariantOnTheHeadlessGame) {
  PlaySeeds<HeadlessDriver>(EnvCount("KVONDACI_PROPERTY_TICKS", 3'000), 2);
}

// A checker that knew nothing would pass anything: it must catch a broken state.
TEST(Property, CheckerCatchesBrokenStates) {
  struct Case {
    const char* what;
    void (*breakIt)(TGameState&);
  };
  const Case cases[] = {
      {"Score", [](TGameState& s) { s.Score = 7; }},
      {"TimeLeft", [](TGameState& s) { s.TimeLeft = 0; }},
      {"OverAlpha", [](TGameState& s) { s.OverAlpha = 270; }},
      {"gap", [](TGameState& s) { s.Walkers[4].Y = s.Walkers[3].Y + 40; }},
      {"Speed", [](TGameState& s) { s.Walkers[2].Speed = 9; }},
      {"Frame", [](TGameState& s) { s.Walkers[1].Frame = 13; }},
      {"dead", [](TGameState& s) { s.Walkers[1].ImageName = "kvsmrt"; }},
  };
  for (const Case& c : cases) {
    testing::FakeGame g;
    Checker checker(g.state);
    ASSERT_EQ(checker.Invariants(g.state), "");
    c.breakIt(g.state);
    EXPECT_NE(checker.Invariants(g.state), "") << c.what;
  }
}

// ---------------------------------------------------------------------------------------------
// A day of play: memory flat after warm-up, every sound's copies grown only to its overlap.

std::int64_t Resident() { return testing::ReadProcessMemory().Resident; }

// Measured by the Linux build, through /proc; the address sanitizer keeps freed blocks in
// quarantine.
#if defined(_WIN32)
constexpr bool kMemoryMeasurable = false;
#else
constexpr bool kMemoryMeasurable = !testing::kAddressSanitizer;
#endif

TEST(LongRun, ADayOfPlayKeepsMemoryFlatAndSoundCopiesAtTheirOverlap) {
  // 25 frames a second for 24 hours is 2,160,000 ticks; the default is a few minutes of play.
  const std::int64_t ticks = EnvCount("KVONDACI_DAY_TICKS", 3'000);
  const std::int64_t warmUp = std::min<std::int64_t>(ticks / 10, 100'000);
  constexpr int kSegments = 10;
  // The day's player, per tick out of kDayScale: aims, shoots 1-3 times, restarts one tick in
  // 3000, loses the surface one tick in 1000.
  constexpr int kDayScale = 1000, kDayAims = 150, kDayShots = 120, kDayRestart = 999,
                kDayLoss = 998;
  // Growth allowed after warm-up: the allocator's own slack, far below a leak of a frame's draws.
  constexpr std::int64_t kFlatBytes = 4 << 20;

  // Copies play for their sound's length in frames, so the game's overlapping plays are real
  // overlaps; the device counts the largest overlap of each sound.
  auto device = std::make_unique<StandInSound>(StandInSound::Copies::PlayTheirLength);
  StandInSound& sound = *device;
  HeadlessGame game(std::move(device));
  const TGameState& state = game.State();
  const MediaParts& parts = game.Parts();

  Player player(2160000);
  std::int64_t residentAfterWarmUp = 0, residentMax = 0;
  auto segmentStart = std::chrono::steady_clock::now();
  for (std::int64_t t = 1; t <= ticks; ++t) {
    // A player who aims, shoots in bursts, restarts now and then and loses the surface rarely.
    const int roll = player.Roll(kDayScale);
    if (roll < kDayAims) game.SetCursor(player.Aim(state));
    if (roll < kDayShots) {
      for (int n = 1 + player.Roll(3); n > 0; --n)
        game.Press(player.Button());
    }
    if (roll == kDayRestart && player.Roll(3) == 0) game.Key(kKeyEnter);
    if (roll == kDayLoss) game.Lose(1 + player.Roll(20));
    game.Tick();
    sound.Advance();
    if (t == warmUp) residentAfterWarmUp = Resident();
    if (t > warmUp && t % 1000 == 0) residentMax = std::max(residentMax, Resident());
    if (t % (ticks / kSegments) == 0) {
      const auto now = std::chrono::steady_clock::now();
      const double seconds = std::chrono::duration<double>(now - segmentStart).count();
      std::printf("ticks %8lld: %7.0f ticks/s, resident %lld KiB\n", static_cast<long long>(t),
                  double(ticks / kSegments) / seconds, static_cast<long long>(Resident() / 1024));
      segmentStart = now;
    }
    ASSERT_GE(state.Score, 0);
  }
  if (kMemoryMeasurable) {
    EXPECT_LE(residentMax - residentAfterWarmUp, kFlatBytes)
        << "resident after warm-up " << residentAfterWarmUp << ", at most " << residentMax;
  }
  // A new copy is made only when every copy of the sound is still playing.
  for (const char* name : {"9mm", "smrt", "magie", "bim", "logo"}) {
    const WaveItem& item = parts.Waves->Item(name);
    EXPECT_EQ(item.CopyCount(), sound.Peak(name)) << name;
    std::printf("%s: %d copies\n", name, item.CopyCount());
  }
  EXPECT_EQ(parts.Waves->Item("logo").CopyCount(), 0);
  EXPECT_GE(parts.Waves->Item("magie").CopyCount(), kSlotCount);
}

}  // namespace
}  // namespace kvondaci
