// The whole frame step DrawTimerTimer, headless on the built-in catalogue, in its three costly
// states, with the allocations made inside the frames counted.
#include "bench/allocation_counter.h"
#include "bench/bench_support.h"

#include <SDL_mixer.h>
#include <benchmark/benchmark.h>
#include <initializer_list>
#include <memory>
#include <string>

namespace kvondaci {

namespace {

using Clock = std::chrono::steady_clock;

// Enough single-frame samples for a steady median; later frames are timed but not kept.
constexpr std::size_t kKeptSamples = 1 << 20;
// A running game is kept from ending by giving it time back before it runs out.
constexpr std::int32_t kTimeReserve = 20;
constexpr std::int32_t kTimeRefill = 990;
// In the game-over pulse "bim" sounds every 42 frames for 3.1 s; frames run here far faster
// than every 40 ms, so the mixer's voices are stopped now and then, as real time would have
// ended them, and the number of copies stays what a real game needs.
constexpr std::int64_t kEndSoundsEvery = 32;

// The two sound devices a frame is measured on.
enum class Sound {
  Recorded,  // the replay tool's and the tests': names are noted, nothing is mixed
  Mixer,     // the program's own SDL2_mixer device (SDL_AUDIODRIVER=dummy unless set otherwise)
};

std::unique_ptr<SoundDevice> Open(Sound sound) {
  return sound == Sound::Mixer ? OpenMixerOrSilent() : std::make_unique<RecordingSoundDevice>();
}

// Ends what the frames before have played: the recorder forgets the names, the mixer stops its
// voices, so that each play finds a finished copy.
void EndSounds(HeadlessGame& game, Sound sound) {
  game.TakeSounds();
  if (sound == Sound::Mixer) Mix_HaltChannel(-1);
}

// Times `state`'s iterations one frame each. `between` runs before a frame with the timer
// paused whenever `pauseEvery` divides the iteration number (0: never).
template <typename Between>
void MeasureFrames(benchmark::State& state, HeadlessGame& game, std::int64_t pauseEvery,
                   Between between) {
  IterationTimes times(kKeptSamples);
  std::uint64_t allocations = 0;
  std::int64_t frames = 0;
  for (auto _ : state) {
    if (pauseEvery > 0 && frames % pauseEvery == 0) {
      state.PauseTiming();
      between(game);
      state.ResumeTiming();
    }
    TGameState& s = game.State();
    if (!s.IsGameOver && s.TimeLeft <= kTimeReserve) s.TimeLeft = kTimeRefill;
    const std::uint64_t allocationsBefore = AllocationCount();
    const Clock::time_point start = Clock::now();
    game.Tick();
    times.Add(Clock::now() - start);
    allocations += AllocationCount() - allocationsBefore;
    ++frames;
  }
  times.Report(state);
  state.counters["allocs"] = static_cast<double>(allocations);
  state.counters["allocs_per_frame"] =
      frames > 0 ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0;
}

void Walking(benchmark::State& state, Sound sound, int marks) {
  HeadlessGame game(Open(sound));
  RunFrames(game, kFramesUntilWalking);
  WriteMarks(game, marks);
  MeasureFrames(state, game, 0, [](HeadlessGame&) {});
}

void GameOver(benchmark::State& state, Sound sound) {
  HeadlessGame game(Open(sound));
  RunUntilGameOver(game);
  if (!game.State().IsGameOver) {
    state.SkipWithError("the game did not end");
    return;
  }
  if (sound == Sound::Mixer) {
    MeasureFrames(state, game, kEndSoundsEvery,
                  [](HeadlessGame& g) { EndSounds(g, Sound::Mixer); });
  } else {
    // The recording device keeps every name; with a "bim" every 42 frames that is little.
    MeasureFrames(state, game, 0, [](HeadlessGame&) {});
  }
}

// Every frame is the one in which the seventh walker counts as dead and the wave respawns:
// the state just before it is put back before each frame.
void Respawn(benchmark::State& state, Sound sound) {
  HeadlessGame game(Open(sound));
  RunFrames(game, kFramesUntilWalking);
  if (!ShootWholeWave(game)) {
    state.SkipWithError("the wave could not be shot");
    return;
  }
  const TGameState before = game.State();
  MeasureFrames(state, game, 1, [&before, sound](HeadlessGame& g) {
    g.State() = before;
    EndSounds(g, sound);
  });
  for (int i = 1; i <= kSlotCount; ++i) {
    if (game.State().AddEffects[i].Alpha != 10) state.SkipWithError("no respawn in the frame");
  }
}

void RegisterFrameStates(const std::string& prefix, Sound sound,
                         std::initializer_list<int> markCounts) {
  for (const int marks : markCounts) {
    benchmark::RegisterBenchmark((prefix + "/Walking/marks:" + std::to_string(marks)).c_str(),
                                 [sound, marks](benchmark::State& s) { Walking(s, sound, marks); })
        ->Unit(benchmark::kMicrosecond);
  }
  benchmark::RegisterBenchmark((prefix + "/GameOver").c_str(), [sound](benchmark::State& s) {
    GameOver(s, sound);
  })->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark((prefix + "/Respawn").c_str(), [sound](benchmark::State& s) {
    Respawn(s, sound);
  })->Unit(benchmark::kMicrosecond);
}

[[maybe_unused]] const bool kRegistered = [] {
  RegisterFrameStates("Frame", Sound::Recorded, {0, 100, 500});
  RegisterFrameStates("FrameMixer", Sound::Mixer, {500});
  return true;
}();

}  // namespace

}  // namespace kvondaci
