// Fuzzes the WAVE reader and the sound items: a file is parsed, made into an item over a
// recording device and over the real mixer (converted to its format), and played.
#include "media/wave_list.h"
#include "tests/fuzz/fuzz_check.h"

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

using kvondaci::fuzz::Require;

// The mixer is opened again after this many sounds, so that its prepared sounds do not pile up.
constexpr int kSoundsPerMixer = 64;

kvondaci::SoundDevice& Mixer() {
  static std::unique_ptr<kvondaci::SoundDevice> mixer;
  static int prepared = 0;
  if (!mixer || ++prepared % kSoundsPerMixer == 0) {
    mixer.reset();
    mixer = kvondaci::OpenMixerOrSilent();
  }
  return *mixer;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  kvondaci::WaveData wave;
  try {
    wave = kvondaci::ParseWave(bytes);
  } catch (const std::runtime_error& e) {
    Require(*e.what() != '\0', "a malformed file gets a message");
    return 0;
  }
  Require(wave.Samples.data() >= data && wave.Samples.data() + wave.Samples.size() <= data + size,
          "the samples lie inside the file");
  Require(wave.Channels == 1 || wave.Channels == 2, "one or two channels");
  Require(wave.BitsPerSample == 8 || wave.BitsPerSample == 16, "8 or 16 bits");
  Require(wave.SampleRate > 0, "a sample rate");
  const std::size_t frameBytes = std::size_t(wave.Channels) * std::size_t(wave.BitsPerSample) / 8;
  Require(!wave.Samples.empty() && wave.Samples.size() % frameBytes == 0, "whole frames");

  const kvondaci::assets::WaveEntry entry{"fuzz", false, 0, bytes};
  kvondaci::RecordingSoundDevice recorder;
  kvondaci::WaveItem recorded(entry, recorder);
  recorded.Play(false);
  recorded.Play(false);
  Require(recorder.TakePlayed().size() == 2, "every play is started");

  try {
    kvondaci::WaveItem mixed(entry, Mixer());
    mixed.Play(false);
  } catch (const std::runtime_error& e) {
    Require(std::string(e.what()).rfind("Sound 'fuzz': ", 0) == 0, "a mixer error names the sound");
  }
  return 0;
}
