// The benchmark program: runs the benchmarks with the usual console report, then prints our
// draws against SDL's blitters as ratios, the frame step against its goals, and the
// allocations counted inside frames.
#include "bench/allocation_counter.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

struct Result {
  double RealUs = 0;
  benchmark::UserCounters Counters;
};

// The console report, keeping every result by the name it was registered under; with
// repetitions the median stands for the benchmark.
class CollectingReporter final : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type == Run::RT_Aggregate && !median) continue;
      const std::string& name = run.run_name.function_name;
      if (!median && medians_.count(name) > 0) continue;
      if (median) medians_[name] = true;
      constexpr double kUsPerSecond = 1e6;
      results_[name] = {run.GetAdjustedRealTime() /
                            benchmark::GetTimeUnitMultiplier(run.time_unit) * kUsPerSecond,
                        run.counters};
    }
  }
  const std::map<std::string, Result>& Results() const { return results_; }

 private:
  std::map<std::string, Result> results_;
  std::map<std::string, bool> medians_;
};

double Counter(const Result& r, const std::string& name) {
  const auto it = r.Counters.find(name);
  return it == r.Counters.end() ? 0.0 : static_cast<double>(it->second);
}

// "Group/Ours" against every "Group/<peer>" of the same group.
void PrintRatios(const std::map<std::string, Result>& results) {
  constexpr std::string_view kOurs = "/Ours";
  bool header = false;
  for (const auto& [name, ours] : results) {
    if (name.size() <= kOurs.size() || !name.ends_with(kOurs)) continue;
    const std::string group = name.substr(0, name.size() - kOurs.size());
    for (const auto& [peerName, peer] : results) {
      if (!peerName.starts_with(group + "/") || peerName == name) continue;
      if (!header) {
        std::printf("\nOurs / SDL (wall time per iteration; below 1 is faster than SDL)\n");
        header = true;
      }
      std::printf("  %-40s %10.2f us / %10.2f us = %5.2f\n",
                  (group + "  vs " + peerName.substr(group.size() + 1)).c_str(), ours.RealUs,
                  peer.RealUs, peer.RealUs > 0 ? ours.RealUs / peer.RealUs : 0.0);
    }
  }
  const auto frame = results.find("Frame/Walking/marks:500");
  for (const char* peerName : {"Scene/SDL", "Scene/SDL_RLE"}) {
    const auto peer = results.find(peerName);
    if (frame == results.end() || peer == results.end() || peer->second.RealUs <= 0) continue;
    std::printf("  %-40s %10.2f us / %10.2f us = %5.2f\n",
                (std::string("whole frame step  vs ") + peerName).c_str(), frame->second.RealUs,
                peer->second.RealUs, frame->second.RealUs / peer->second.RealUs);
  }
}

void PrintFrames(const std::map<std::string, Result>& results) {
  constexpr double kGoalMedianUs = 150;  // the tick is 40 ms: more than 250 times headroom
  constexpr double kTickUs = 40000;
  bool header = false;
  for (const auto& [name, r] : results) {
    if (!name.starts_with("Frame")) continue;
    if (!header) {
      std::printf("\nFrame step (goal: median <= %.0f us, no allocation inside a frame)\n",
                  kGoalMedianUs);
      header = true;
    }
    const double median = Counter(r, "median_us");
    std::printf(
        "  %-28s median %7.1f us  p99 %7.1f us  headroom %6.0fx  allocs %6.0f (%.3f a frame)\n",
        name.c_str(), median, Counter(r, "p99_us"), median > 0 ? kTickUs / median : 0.0,
        Counter(r, "allocs"), Counter(r, "allocs_per_frame"));
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Before anything of SDL runs, so that every SDL allocation is counted.
  kvondaci::CountSdlAllocations();
  // The sound benchmarks open the program's own mixer device; without a choice made outside,
  // on SDL's dummy driver, which paces buffers like a sound card and needs none.
  setenv("SDL_AUDIODRIVER", "dummy", 0);

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return EXIT_FAILURE;
  CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  PrintRatios(reporter.Results());
  PrintFrames(reporter.Results());
  std::fflush(stdout);
  SDL_Quit();
  return EXIT_SUCCESS;
}
