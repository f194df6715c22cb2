// The sound path on the program's own SDL2_mixer device: what mixing costs with 1, 7 and 50
// overlapping sounds, the device buffer, and the time from a press to its gunshot in the mixer.
#include "assets/catalogue.h"
#include "bench/bench_support.h"
#include "media/wave_list.h"
#include "tests/scoped_env.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <array>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <thread>

namespace kvondaci {

using testing::ScopedEnv;

namespace {

using Clock = std::chrono::steady_clock;

std::int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
      .count();
}

// Watches every buffer the mixer finishes, on the audio thread, through the device's tap: after
// the master limiter, so that its cost is in the time.
// The end of buffer n is kept in EndNs[n % kKeptEnds]; the driver runs flat out in the mixing
// benchmark, so the main thread cannot mark a buffer in advance without racing it.
constexpr std::size_t kKeptEnds = 4096;

struct MixProbe {
  std::atomic<std::uint64_t> Buffers{0};
  std::array<std::atomic<std::int64_t>, kKeptEnds> EndNs{};
  std::atomic<int> BufferBytes{0};
  std::atomic<bool> LastSilent{false};
  // Set before a press: the time of the first buffer that is not silent goes to LoudNs.
  std::atomic<bool> Armed{false};
  std::atomic<std::int64_t> LoudNs{0};
};

void SeeBuffer(void* data, std::span<const float> samples) {
  MixProbe& probe = *static_cast<MixProbe*>(data);
  const std::int64_t now = NowNs();
  const std::uint64_t n = probe.Buffers.load() + 1;
  probe.EndNs[n % kKeptEnds] = now;
  const bool silent = std::all_of(samples.begin(), samples.end(), [](float s) { return s == 0; });
  probe.LastSilent = silent;
  if (!silent && probe.Armed.exchange(false)) probe.LoudNs = now;
  probe.BufferBytes = static_cast<int>(samples.size_bytes());
  probe.Buffers = n;
}

MixTap TapOf(MixProbe& probe) { return {SeeBuffer, &probe}; }

// False when the mixer stopped delivering buffers for a whole second.
bool WaitForBuffer(const MixProbe& probe, std::uint64_t count) {
  const Clock::time_point giveUp = Clock::now() + std::chrono::seconds(1);
  while (probe.Buffers.load() < count) {
    if (Clock::now() > giveUp) return false;
    std::this_thread::yield();
  }
  return true;
}

struct DeviceSpec {
  int Rate = 0;
  int BytesPerFrame = 0;
};
DeviceSpec QuerySpec() {
  int rate = 0, channels = 0;
  Uint16 format = 0;
  if (Mix_QuerySpec(&rate, &format, &channels) == 0) return {};
  return {rate, channels * static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8)};
}

void ReportBuffer(benchmark::State& state, const MixProbe& probe) {
  const DeviceSpec format = QuerySpec();
  if (format.Rate == 0 || format.BytesPerFrame == 0) return;
  const double frames = static_cast<double>(probe.BufferBytes.load()) / format.BytesPerFrame;
  state.counters["buffer_frames"] = frames;
  state.counters["buffer_ms"] = frames * 1000.0 / format.Rate;
  state.counters["rate_hz"] = format.Rate;
}

// Mixing with `voices` copies of "magie" sounding at once, on SDL's disk driver writing to
// /dev/null with no pause between buffers: one iteration is one buffer mixed, and the time is
// what the audio thread spends on it. 0 voices is the driver's own cost per buffer.
constexpr std::uint64_t kMeasuredBuffers = 50;  // 0.58 s of sound, within the 1.4 s of "magie"
constexpr int kMixRounds = 20;

void MixVoices(benchmark::State& state, int voices) {
  const ScopedEnv driver("SDL_AUDIODRIVER", "disk");
  const ScopedEnv file("SDL_DISKAUDIOFILE", "/dev/null");
  const ScopedEnv delay("SDL_DISKAUDIODELAY", "0");
  // The disk driver warns on every open that it writes a file; here that is the point.
  const SDL_LogPriority audioLog = SDL_LogGetPriority(SDL_LOG_CATEGORY_AUDIO);
  SDL_LogSetPriority(SDL_LOG_CATEGORY_AUDIO, SDL_NUM_LOG_PRIORITIES);
  MixProbe probe;
  const std::unique_ptr<SoundDevice> device = OpenMixerOrSilent(TapOf(probe));
  SDL_LogSetPriority(SDL_LOG_CATEGORY_AUDIO, audioLog);
  if (!device->Started()) {
    state.SkipWithError("SDL's disk audio driver did not open");
    return;
  }
  WaveList waves(assets::Waves(), *device);
  WaveItem& magie = waves.Item("magie");
  double total = 0;
  for (auto _ : state) {
    Mix_HaltChannel(-1);
    for (int k = 0; k < voices; ++k)
      magie.Play(false);
    // The buffer being mixed now may or may not hold the new voices; the next ones all do.
    const std::uint64_t from = probe.Buffers.load() + 2;
    const std::uint64_t to = from + kMeasuredBuffers;
    if (!WaitForBuffer(probe, to)) {
      state.SkipWithError("the mixer stopped");
      return;
    }
    const std::int64_t fromNs = probe.EndNs[from % kKeptEnds].load();
    const std::int64_t toNs = probe.EndNs[to % kKeptEnds].load();
    if (probe.Buffers.load() - from >= kKeptEnds) {
      state.SkipWithError("the mixer overran the probe's record");
      return;
    }
    const double perBuffer =
        static_cast<double>(toNs - fromNs) * 1e-9 / static_cast<double>(kMeasuredBuffers);
    state.SetIterationTime(perBuffer);
    total += perBuffer;
  }
  Mix_HaltChannel(-1);
  ReportBuffer(state, probe);
  const DeviceSpec format = QuerySpec();
  if (state.iterations() > 0 && format.Rate > 0 && format.BytesPerFrame > 0) {
    const double bufferSeconds =
        static_cast<double>(probe.BufferBytes.load()) / format.BytesPerFrame / format.Rate;
    // The share of one core that mixing takes while the sounds play in real time.
    state.counters["core_pct"] =
        100.0 * total / static_cast<double>(state.iterations()) / bufferSeconds;
  }
  state.counters["copies"] = magie.CopyCount();
}

// One play of "magie" on the game's thread while `sounding` copies of it still sound: the play
// looks through the copies for a finished one before it makes or reuses one.
void PlayWhileSounding(benchmark::State& state, int sounding) {
  const ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  const std::unique_ptr<SoundDevice> device = OpenMixerOrSilent();
  if (!device->Started()) {
    state.SkipWithError("SDL's dummy audio driver did not open");
    return;
  }
  WaveList waves(assets::Waves(), *device);
  WaveItem& magie = waves.Item("magie");
  for (auto _ : state) {
    state.PauseTiming();
    Mix_HaltChannel(-1);
    for (int k = 0; k < sounding; ++k)
      magie.Play(false);
    state.ResumeTiming();
    magie.Play(false);
  }
  Mix_HaltChannel(-1);
  state.counters["copies"] = magie.CopyCount();
}

// A press on the game on SDL's dummy driver, which takes a buffer every buffer's length like a
// sound card: the time from the press handler's call to the mixer's first buffer that holds the
// gunshot. A device plays that buffer next, so the shot is heard one buffer later again.
constexpr int kPresses = 40;
// 40 phases 290 us apart cover the 11.6 ms of a 512-frame buffer at 44.1 kHz.
constexpr std::int64_t kPressPhaseStepUs = 290;

void PressToMix(benchmark::State& state) {
  const ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  MixProbe probe;
  HeadlessGame game(OpenMixerOrSilent(TapOf(probe)));
  if (!game.Parts().Sound->Started()) {
    state.SkipWithError("SDL's dummy audio driver did not open");
    return;
  }
  IterationTimes toMix(kPresses);
  IterationTimes handler(kPresses);
  for (auto _ : state) {
    // Silence first: every voice stopped, and a whole buffer mixed since.
    Mix_HaltChannel(-1);
    if (!WaitForBuffer(probe, probe.Buffers.load() + 2) || !probe.LastSilent.load()) {
      state.SkipWithError("the mixer did not fall silent");
      return;
    }
    // The press comes at a new point of the buffer each time, spread over one buffer's length:
    // a press right after a buffer has been mixed would always wait a whole buffer.
    std::this_thread::sleep_for(std::chrono::microseconds(
        kPressPhaseStepUs * (static_cast<std::int64_t>(toMix.Count()) % kPresses)));
    probe.LoudNs = 0;
    probe.Armed = true;
    const std::int64_t pressed = NowNs();
    game.Press();
    const std::int64_t returned = NowNs();
    const Clock::time_point giveUp = Clock::now() + std::chrono::seconds(1);
    while (probe.LoudNs.load() == 0) {
      if (Clock::now() > giveUp) {
        state.SkipWithError("the gunshot never reached the mixer");
        return;
      }
      std::this_thread::yield();
    }
    const std::int64_t loud = probe.LoudNs.load();
    state.SetIterationTime(static_cast<double>(loud - pressed) * 1e-9);
    toMix.Add(std::chrono::nanoseconds(loud - pressed));
    handler.Add(std::chrono::nanoseconds(returned - pressed));
  }
  Mix_HaltChannel(-1);
  ReportBuffer(state, probe);
  state.counters["median_ms"] = toMix.QuantileUs(0.5) / 1000.0;
  state.counters["max_ms"] = toMix.QuantileUs(1.0) / 1000.0;
  state.counters["handler_us"] = handler.QuantileUs(0.5);
}

[[maybe_unused]] const bool kRegistered = [] {
  for (const int voices : {0, 1, 7, 50}) {
    benchmark::RegisterBenchmark(("Sound/Mix/voices:" + std::to_string(voices)).c_str(),
                                 [voices](benchmark::State& s) { MixVoices(s, voices); })
        ->UseManualTime()
        ->Iterations(kMixRounds)
        ->Unit(benchmark::kMicrosecond);
  }
  for (const int sounding : {0, 1, 7, 50}) {
    benchmark::RegisterBenchmark(
        ("Sound/Play/sounding:" + std::to_string(sounding)).c_str(),
        [sounding](benchmark::State& s) { PlayWhileSounding(s, sounding); })
        ->Unit(benchmark::kMicrosecond);
  }
  benchmark::RegisterBenchmark("Sound/PressToMix", PressToMix)
      ->UseManualTime()
      ->Iterations(kPresses)
      ->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace

}  // namespace kvondaci
