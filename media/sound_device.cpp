// The recording sound device: every play noted by the name of its sound.
#include "media/sound_device.h"

#include <utility>

namespace kvondaci {

SoundDevice::SoundId RecordingSoundDevice::Prepare(std::string_view name, const WaveData&) {
  names_.emplace_back(name);
  return static_cast<SoundId>(names_.size() - 1);
}

SoundDevice::CopyId RecordingSoundDevice::NewCopy(SoundId sound) {
  copyOwner_.push_back(sound);
  return static_cast<CopyId>(copyOwner_.size() - 1);
}

void RecordingSoundDevice::Start(CopyId copy) {
  const auto sound = copyOwner_.at(static_cast<std::size_t>(copy));
  played_.push_back(names_.at(static_cast<std::size_t>(sound)));
}

std::vector<std::string> RecordingSoundDevice::TakePlayed() { return std::exchange(played_, {}); }

}  // namespace kvondaci
