// Iteration timings and the scene's marks.
#include "bench/bench_support.h"

#include <algorithm>
#include <cmath>

namespace kvondaci {

// Picks the nearest rank without interpolating: 101 timings and q = 0.99 give index 99. q must lie
// within 0 to 1. nth_element reorders ns_, so the order of the iterations is lost.
double IterationTimes::QuantileUs(double q) {
  if (ns_.empty()) return 0;
  const auto k = static_cast<std::size_t>(std::lround(q * static_cast<double>(ns_.size() - 1)));
  std::nth_element(ns_.begin(), ns_.begin() + static_cast<std::ptrdiff_t>(k), ns_.end());
  return ns_[k] / 1000.0;
}

void IterationTimes::Report(benchmark::State& state) {
  constexpr double kMedian = 0.5;
  constexpr double kTail = 0.99;
  // PrintFrames in the benchmark program looks these counters up by name.
  state.counters["median_us"] = QuantileUs(kMedian);
  state.counters["p99_us"] = QuantileUs(kTail);
}

// The same count gives the same marks on every run. The remainders keep each mark wholly inside
// the scene.
std::vector<TPoint> SceneMarks(int count) {
  constexpr int kSpreadWidth = kSceneWidth - kMarkSize;
  constexpr int kSpreadHeight = kSceneHeight - kMarkSize;
  std::vector<TPoint> marks;
  marks.reserve(static_cast<std::size_t>(count));
  for (int k = 0; k < count; ++k)
    marks.push_back({(k * 53) % kSpreadWidth, (k * 97) % kSpreadHeight});
  return marks;
}

}  // namespace kvondaci
