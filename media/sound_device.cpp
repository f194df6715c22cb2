// The silent sound device, which records every play by name when asked to.
#include "media/sound_device.h"

#include <utility>

namespace kvondaci {

SoundDevice::SoundId SilentSoundDevice::Prepare(std::string_view name, const WaveData&) {
  names_.emplace_back(name);
  return static_cast<SoundId>(names_.size() - 1);
}

SoundDevice::CopyId SilentSoundDevice::NewCopy(SoundId sound) {
  copyOwner_.push_back(sound);
  return static_cast<CopyId>(copyOwner_.size() - 1);
}

void SilentSoundDevice::Start(CopyId copy) {
  if (!record_) return;
  const auto sound = copyOwner_.at(static_cast<std::size_t>(copy));
  played_.push_back(names_.at(static_cast<std::size_t>(sound)));
}

std::vector<std::string> SilentSoundDevice::TakePlayed() { return std::exchange(played_, {}); }

}  // namespace kvondaci
