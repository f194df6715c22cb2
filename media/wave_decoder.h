// The decoder of the built-in sounds: RIFF WAVE files with PCM samples.
#pragma once

#include <cstdint>
#include <span>

namespace kvondaci {

// A parsed RIFF WAVE: PCM, one or two channels, 8 or 16 bits.
struct WaveData {
  int SampleRate = 0;
  int Channels = 0;
  int BitsPerSample = 0;
  std::span<const std::uint8_t> Samples;  // points into the file's bytes
};

// Throws std::runtime_error with a clear message for a malformed file. Chunks other than "fmt "
// and "data" are skipped; anything after the RIFF chunk is ignored.
WaveData ParseWave(std::span<const std::uint8_t> bytes);

}  // namespace kvondaci
