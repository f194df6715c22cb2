// GameWaveList: named sounds whose plays overlap without limit, over the sound device.
#pragma once

#include "assets/catalogue.h"
#include "game/services.h"
#include "media/sound_device.h"
#include "media/wave_decoder.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kvondaci {

class WaveItem final : public TWaveCollectionItem {
 public:
  // Parses the sound (a malformed one throws, naming the item) and prepares it when the device
  // has started. Never calls the device after construction but in Play: the device may go first.
  WaveItem(const assets::WaveEntry& entry, SoundDevice& device);
  // A finished copy is reused in the order the copies were made, else a new copy is made; the
  // wait flag is not used, the call always returns at once.
  void Play(bool wait) override;
  int CopyCount() const { return static_cast<int>(copies_.size()); }
  std::string_view Name() const { return entry_.Name; }
  const WaveData& Wave() const { return wave_; }
  // 0 is no limit; a negative stored count is taken as 0.
  int MaxPlayingCount() const { return maxPlayingCount_; }

 private:
  assets::WaveEntry entry_;
  SoundDevice& device_;
  WaveData wave_;
  int maxPlayingCount_ = 0;
  SoundDevice::SoundId sound_ = -1;
  std::vector<SoundDevice::CopyId> copies_;
};

class WaveList final : public TWaveList {
 public:
  // Parses every sound (a malformed one throws, naming the item) and prepares it on the device.
  WaveList(std::span<const assets::WaveEntry> entries, SoundDevice& device);
  TWaveCollectionItem& Find(std::string_view name) override;
  WaveItem& Item(std::string_view name);  // as Find, with the concrete type
  int Count() const { return static_cast<int>(items_.size()); }

 private:
  std::vector<std::unique_ptr<WaveItem>> items_;
  std::unordered_map<std::string, WaveItem*> byLowerName_;
};

}  // namespace kvondaci
