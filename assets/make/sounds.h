// The synthesised sounds, each at its exact rate, sample size and length.
#pragma once

#include "assets/make/writers.h"

#include <string_view>
#include <vector>

namespace kvondaci::make {

struct SoundFile {
  std::string_view FileName;  // under sounds/
  int SampleRate;
  int BitsPerSample;
  int SampleBytes;
  std::vector<double> (*Synthesise)(int sampleRate, int count);
  double Peak;  // the loudest sample, as a fraction of full scale
};

// In catalogue order: 9mm, logo, smrt, magie, bim.
const std::vector<SoundFile>& Sounds();

// Mastered, faded at both ends, dithered and quantised: a whole WAV file.
Bytes RenderSound(const SoundFile& sound);

}  // namespace kvondaci::make
