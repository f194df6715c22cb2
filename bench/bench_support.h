// What the benchmarks share: per-iteration timings with their median, the set-ups that bring a
// headless game into a measured state, and the scene that our draws and SDL's blitters both
// compose.
#pragma once

#include "game/game_window.h"
#include "media/game_assembly.h"
#include "tools/headless_game.h"

#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace kvondaci {

// Wall time of single iterations, kept in a buffer made before the timed loop so that taking a
// sample allocates nothing.
class IterationTimes {
 public:
  explicit IterationTimes(std::size_t capacity) { ns_.reserve(capacity); }
  void Add(std::chrono::steady_clock::duration d) {
    if (ns_.size() < ns_.capacity()) {
      ns_.push_back(
          static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(d).count()));
    }
  }
  std::size_t Count() const { return ns_.size(); }
  // The q-quantile (0.5 the median) in microseconds; 0 without samples. Reorders the samples.
  double QuantileUs(double q);
  // Median and 99th percentile as counters of the benchmark, in microseconds.
  void Report(benchmark::State& state);

 private:
  std::vector<double> ns_;
};

// The marks' top-left corners, spread over the whole scene.
std::vector<TPoint> SceneMarks(int count);

// Set-ups shared by the games over either sound device.

// The flash of a spawn runs 25 frames; after these every walker of the first wave walks.
constexpr int kFramesUntilWalking = 26;

inline void RunFrames(HeadlessGame& game, int frames) {
  for (int k = 0; k < frames; ++k)
    game.Tick();
}

// The ring of shot marks as `count` shots (at most the ring's size) leave it, each at its own
// place on the scene. Written straight into the state: a shot through the game needs a frame
// first to sample the cursor at its place, and the frames would eat into the game's time.
inline void WriteMarks(HeadlessGame& game, int count) {
  TGameState& s = game.State();
  const std::vector<TPoint> marks = SceneMarks(count);
  std::copy(marks.begin(), marks.end(), s.Holes.begin());
  s.HoleIndex = count;
}

// Straight to the last frame of the game, then on into the pulse: after its first climb from
// -10 (drawn as nothing) the picture is drawn every frame.
inline void RunUntilGameOver(HeadlessGame& game) {
  constexpr int kPulseFrames = 42;
  game.State().TimeLeft = 1;
  game.Tick();
  RunFrames(game, kPulseFrames);
}

// Shoots every walker of the current wave, aiming at the middle of its hit rectangle; returns
// with the seventh just dead, so that the next frame is the frame of a wave respawn. False when
// the wave could not be shot within the guard.
inline bool ShootWholeWave(HeadlessGame& game) {
  constexpr int kGuardFrames = 400;
  for (int k = 0; k < kGuardFrames; ++k) {
    const TGameState& s = game.State();
    int target = 0;
    for (int i = 1; i <= kSlotCount && target == 0; ++i) {
      if (s.Walkers[i].ImageName != "kvsmrt" && !s.Walkers[i].HitRect.Empty()) target = i;
    }
    bool allDead = true;
    for (int i = 1; i <= kSlotCount; ++i)
      allDead = allDead && s.Walkers[i].ImageName == "kvsmrt";
    if (allDead) return true;
    if (target != 0) {
      const TRect& r = s.Walkers[target].HitRect;
      game.SetCursor({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
    }
    game.Tick();
    game.Press();
  }
  return false;
}

// ---- The scene ---------------------------------------------------------------------------
// Everything a frame can show at once, at the largest sizes: both sides draw exactly this.

struct SceneWalker {
  int X, Y, Frame;
};
constexpr std::array<SceneWalker, kSlotCount> kSceneWalkers = {{
    {20, 110, 0},
    {105, 135, 2},
    {190, 166, 4},
    {275, 190, 6},
    {360, 221, 8},
    {445, 250, 10},
    {530, 281, 11},
}};
// Flash i at its largest, 106 × 52 around walker i's feet, at strength 250.
constexpr int kFlashHalfWidth = 53;
constexpr int kFlashHalfHeight = 26;
constexpr int kFlashAlpha = 250;
constexpr TRect FlashRect(const SceneWalker& w) {
  return {w.X + 25 - kFlashHalfWidth, w.Y + 70 - kFlashHalfHeight, w.X + 25 + kFlashHalfWidth,
          w.Y + 70 + kFlashHalfHeight};
}
constexpr TRect kGameOverRect{209, 155, 403, 205};
constexpr int kGameOverAlpha = 130;
constexpr TPoint kCrosshairAt{300 - 17, 200 - 17};
constexpr int kMarkSize = 7;
constexpr int kTextPoints = 12;
constexpr int kTextPixelHeight = 16;  // 12 points at 96 pixels per inch
struct SceneText {
  int X, Y;
  std::string_view Text;
};
constexpr std::array<SceneText, 4> kSceneTexts = {{
    {509, 0, "Ukončit: ESC"},
    {490, 340, "Nová hra: Enter"},
    {5, 0, "Body: 135"},
    {5, 340, "Čas: 47"},
}};

}  // namespace kvondaci
