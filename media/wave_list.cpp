// The sound list: items with their copies and the play rule, and the case-blind lookup.
#include "media/wave_list.h"

#include "media/ascii.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace kvondaci {

// --- Items and the list --------------------------------------------------------------------

WaveItem::WaveItem(const assets::WaveEntry& entry, SoundDevice& device)
    : entry_(entry), device_(device), maxPlayingCount_(std::max(entry.MaxPlayingCount, 0)) {
  try {
    wave_ = ParseWave(entry_.Wave);
  } catch (const std::exception& e) {
    throw std::runtime_error("Sound '" + std::string(entry_.Name) + "': " + e.what());
  }
  if (device_.Started()) sound_ = device_.Prepare(entry_.Name, wave_);
}

void WaveItem::Play(bool) {
  if (sound_ < 0) return;  // no device: nothing sounds and nothing is reported
  SoundDevice::CopyId copy = -1;
  const auto finished =
      std::find_if(copies_.begin(), copies_.end(), [&](auto c) { return !device_.Playing(c); });
  if (finished != copies_.end()) {
    copy = *finished;
  } else if (maxPlayingCount_ > 0 && CopyCount() >= maxPlayingCount_) {
    copy = copies_.front();  // at the limit the oldest copy starts over
  } else {
    copy = device_.NewCopy(sound_);
    copies_.push_back(copy);
  }
  device_.Start(copy);
}

WaveList::WaveList(std::span<const assets::WaveEntry> entries, SoundDevice& device) {
  items_.reserve(entries.size());
  for (const auto& entry : entries) {
    items_.push_back(std::make_unique<WaveItem>(entry, device));
    // Of two names that differ only in case, the first one stored is found.
    byLowerName_.try_emplace(AsciiLower(entry.Name), items_.back().get());
  }
}

TWaveCollectionItem& WaveList::Find(std::string_view name) { return Item(name); }

WaveItem& WaveList::Item(std::string_view name) {
  const auto found = byLowerName_.find(AsciiLower(name));
  if (found == byLowerName_.end()) throw EWaveCollectionError(name);
  return *found->second;
}

}  // namespace kvondaci
