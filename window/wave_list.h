// GameWaveList and GameSound: named sounds whose plays overlap without limit, over a sound
// device that is SDL2_mixer or none.
#pragma once

#include "assets/catalogue.h"
#include "game/media.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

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

// GameSound. A copy is one playback voice that belongs to one sound item.
class SoundDevice : public TComponent {
 public:
  using SoundId = int;
  using CopyId = int;
  // False when there is no device: the items then get no copies and every play does nothing.
  virtual bool Started() const = 0;
  virtual SoundId Prepare(std::string_view name, const WaveData& wave) = 0;
  virtual CopyId NewCopy(SoundId sound) = 0;
  virtual bool Playing(CopyId copy) const = 0;
  // Stops the copy, rewinds it and starts it once at the sound's rate, full volume, centred.
  virtual void Start(CopyId copy) = 0;
  // Sounds are heard only while the game window has the focus; without it they are held.
  virtual void SetHeard(bool /*heard*/) {}
};

// SDL2_mixer with a small buffer; its channels grow so that no play is ever dropped.
// Returns a silent device when the mixer cannot open (no message: the game runs without sound).
std::unique_ptr<SoundDevice> OpenMixerOrSilent();

// No device. With `record` it is started, notes every play by name and never reports a copy
// as playing, for tests and the replay tool.
class SilentSoundDevice final : public SoundDevice {
 public:
  explicit SilentSoundDevice(bool record = false) : record_(record) {}
  bool Started() const override { return record_; }
  SoundId Prepare(std::string_view name, const WaveData& wave) override;
  CopyId NewCopy(SoundId sound) override;
  bool Playing(CopyId) const override { return false; }
  void Start(CopyId copy) override;
  // The names played since the last call, in order.
  std::vector<std::string> TakePlayed();

 private:
  bool record_;
  std::vector<std::string> names_;
  std::vector<SoundId> copyOwner_;
  std::vector<std::string> played_;
};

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
