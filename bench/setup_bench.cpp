// Set-up: decoding and cutting the whole picture catalogue, opening the font with its glyphs,
// unpacking and parsing the sounds, and the whole headless start of the game.
#include "assets/catalogue.h"
#include "media/image_list.h"
#include "media/text.h"
#include "media/wave_list.h"
#include "media/wave_pack.h"
#include "tools/headless_game.h"

#include <benchmark/benchmark.h>
#include <vector>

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

// What the catalogue's first call does once: every built-in sound unpacked from the form the
// build embeds (packed here again beforehand, as kvondaci-embed does).
void UnpackSounds(benchmark::State& state) {
  std::vector<std::vector<std::uint8_t>> packed;
  for (const assets::WaveEntry& e : assets::Waves())
    packed.push_back(PackWave(e.Wave).value());
  for (auto _ : state)
    for (const auto& p : packed)
      benchmark::DoNotOptimize(UnpackWave(p).data());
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
  benchmark::RegisterBenchmark("Setup/UnpackSounds", UnpackSounds)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Setup/ParseSounds", ParseSounds)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Setup/WholeHeadlessStart", WholeStart)
      ->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace

}  // namespace kvondaci
