// Stub, to be replaced.
#include "window/wave_list.h"

#include <utility>

namespace kvondaci {
WaveData ParseWave(std::span<const std::uint8_t>) { return {}; }
std::unique_ptr<SoundDevice> OpenMixerOrSilent() { return std::make_unique<SilentSoundDevice>(); }
SoundDevice::SoundId SilentSoundDevice::Prepare(std::string_view name, const WaveData&) {
  names_.emplace_back(name);
  return static_cast<SoundId>(names_.size() - 1);
}
SoundDevice::CopyId SilentSoundDevice::NewCopy(SoundId sound) {
  copyOwner_.push_back(sound);
  return static_cast<CopyId>(copyOwner_.size() - 1);
}
void SilentSoundDevice::Start(CopyId copy) {
  if (record_) played_.push_back(names_[static_cast<std::size_t>(copyOwner_[static_cast<std::size_t>(copy)])]);
}
std::vector<std::string> SilentSoundDevice::TakePlayed() { return std::exchange(played_, {}); }
WaveItem::WaveItem(const assets::WaveEntry& entry, SoundDevice& device)
    : entry_(entry), device_(device) {}
void WaveItem::Play(bool) {}
WaveList::WaveList(std::span<const assets::WaveEntry> entries, SoundDevice& device) {
  for (const auto& e : entries) items_.push_back(std::make_unique<WaveItem>(e, device));
}
TWaveCollectionItem& WaveList::Find(std::string_view name) { return Item(name); }
WaveItem& WaveList::Item(std::string_view name) { throw EWaveCollectionError(name); }
}  // namespace kvondaci
