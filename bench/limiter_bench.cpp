// The master peak limiter over one 2048-frame stereo buffer, as the mixer's post-mix hook hands
// it over: loud input (50 full-scale voices, the gain always working) and quiet input (the
// bit-exact pass-through). The "allocs" counter must stay 0.
#include "bench/allocation_counter.h"
#include "media/peak_limiter.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <numbers>
#include <vector>

namespace kvondaci {
namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 2;
constexpr std::size_t kFrames = 2048;

std::vector<float> Input(double amplitude) {
  std::vector<float> s(kFrames * kChannels);
  for (std::size_t i = 0; i < s.size(); ++i)
    s[i] = static_cast<float>(amplitude *
                              std::sin(2 * std::numbers::pi * 220.0 * (i / 2) / kRate + i % 2));
  return s;
}

void BM_LimiterBuffer(benchmark::State& state, double amplitude) {
  PeakLimiter limiter(kChannels, kRate);
  const std::vector<float> input = Input(amplitude);
  std::vector<float> buffer(input.size());
  const std::uint64_t allocsBefore = AllocationCount();
  for (auto _ : state) {
    buffer = input;  // timed too: a 16 KB copy, small beside the limiter; allocates nothing
    limiter.Process(buffer);
    benchmark::DoNotOptimize(buffer.data());
  }
  state.counters["allocs"] = static_cast<double>(AllocationCount() - allocsBefore);
  state.counters["frames_per_s"] = benchmark::Counter(
      static_cast<double>(state.iterations() * kFrames), benchmark::Counter::kIsRate);
}

BENCHMARK_CAPTURE(BM_LimiterBuffer, loud_50_voices, 50.0);
BENCHMARK_CAPTURE(BM_LimiterBuffer, quiet_minus_6_dbfs, 0.5);

}  // namespace
}  // namespace kvondaci
