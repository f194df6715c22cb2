// Set-up: decoding and cutting the whole picture catalogue, opening the font with its glyphs,
// parsing the sounds, and the whole headless start of the game.
#include "assets/catalogue.h"
#include "media/image_list.h"
#include "media/text.h"
#include "media/wave_list.h"
#include "tools/headless_game.h"

#include <benchmark/benchmark.h>

namespace kvondaci {

namespace {

void DecodeAndCut(benchmark::State& state) {
  for (auto _ : state) {
    ImageList images(assets::Images());
    images.Prepare();
    benchmark::DoNotOptimize(images.Count());
  }
}

void OpenFont(benchmark::State& state) {
  for (auto _ : state) {
    std::unique_ptr<TextRenderer> text = MakeFontText(assets::Font());
    benchmark::DoNotOptimize(text.get());
  }
}

void ParseSounds(benchmark::State& state) {
  SilentSoundDevice device;
  for (auto _ : state) {
    WaveList waves(assets::Waves(), device);
    benchmark::DoNotOptimize(waves.Count());
  }
}

// Components, the creation sequence and the start of the drawing device, headless.
void WholeStart(benchmark::State& state) {
  for (auto _ : state) {
    HeadlessGame game;
    benchmark::DoNotOptimize(&game);
  }
}

[[maybe_unused]] const bool kRegistered = [] {
  benchmark::RegisterBenchmark("Setup/DecodeAndCutCatalogue", DecodeAndCut)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Setup/OpenFont", OpenFont)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Setup/ParseSounds", ParseSounds)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Setup/WholeHeadlessStart", WholeStart)
      ->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace

}  // namespace kvondaci
