// kvondaci-frame-time [FRAMES]: times the frame step of the real game headless, the same source
// natively and under node, and prints one JSON line of the figures. Two whole games are played
// (the pointer sweeping the street, a shot every fifth frame, Enter at the end of each), so the
// walkers, shots, kills and the game-over pulse all take their share. Not a test: a measurement.
#include "game/geometry.h"
#include "tools/headless_game.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kDefaultFrames = 2000;
constexpr int kWarmUpFrames = 50;
constexpr int kShotEvery = 5;
constexpr int kGameFrames = 1000;

}  // namespace

int main(int argc, char** argv) {
  using namespace kvondaci;
  using Clock = std::chrono::steady_clock;
  const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : kDefaultFrames;
  HeadlessGame game;
  std::vector<double> micros;
  micros.reserve(static_cast<std::size_t>(frames));
  for (int i = -kWarmUpFrames; i < frames; ++i) {
    const int k = i + kWarmUpFrames;
    game.SetCursor({(k * 7) % kSceneWidth, 100 + (k * 3) % (kSceneHeight - 100)});
    if (k % kShotEvery == 0) game.Press();
    if (k % kGameFrames == kGameFrames - 1) game.Key(kKeyEnter);
    const Clock::time_point start = Clock::now();
    game.Tick();
    const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    if (i >= 0) micros.push_back(us);
  }
  std::vector<double> sorted = micros;
  std::sort(sorted.begin(), sorted.end());
  double total = 0;
  for (const double us : micros)
    total += us;
  std::printf(
      "{\"frames\":%d,\"medianUs\":%.1f,\"meanUs\":%.1f,\"p95Us\":%.1f,\"surface\":\"%016llx\"}\n",
      frames, sorted[sorted.size() / 2], total / static_cast<double>(micros.size()),
      sorted[sorted.size() * 95 / 100], static_cast<unsigned long long>(game.Surface().Hash()));
  return EXIT_SUCCESS;
}
