// GameSound: the sound device the sound list plays on (SDL2_mixer, or the silent device when
// there is none), and the recording device that notes what was played for the tests and the
// replay tool.
#pragma once

#include "game/services.h"
#include "media/wave_decoder.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kvondaci {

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
  // Sounds are heard only while the game window has the focus; without it they play on unheard.
  virtual void SetHeard(bool /*heard*/) {}
  // Paused, every copy playing stands where it is until the pause ends (the browser's page
  // holds a program made ready before the player's gesture, its first sounds at their start).
  virtual void SetPaused(bool /*paused*/) {}
};

// Sees every mixed buffer after the master limiter, on the audio thread, as interleaved float
// stereo samples; for the benchmarks. It must not block, throw or keep the span.
struct MixTap {
  void (*See)(void* data, std::span<const float> samples) = nullptr;
  void* Data = nullptr;
};

// SDL2_mixer with a small buffer, mixing in float through a master peak limiter; its channels
// grow so that no play is ever dropped. Returns a silent device when the mixer cannot open (no
// message: the game runs without sound).
std::unique_ptr<SoundDevice> OpenMixerOrSilent(MixTap tap = {});

// No device: never started, so the sound items get no copies and every play does nothing.
class SilentSoundDevice final : public SoundDevice {
 public:
  bool Started() const override { return false; }
  SoundId Prepare(std::string_view, const WaveData&) override { return 0; }
  CopyId NewCopy(SoundId) override { return 0; }
  bool Playing(CopyId) const override { return false; }
  void Start(CopyId) override {}
};

// Started, notes every play by name and never reports a copy as playing (so an item's one copy
// is reused), for tests and the replay tool. Nothing sounds.
class RecordingSoundDevice final : public SoundDevice {
 public:
  bool Started() const override { return true; }
  SoundId Prepare(std::string_view name, const WaveData& wave) override;
  CopyId NewCopy(SoundId sound) override;
  bool Playing(CopyId) const override { return false; }
  void Start(CopyId copy) override;
  // The names played since the last call, in order.
  std::vector<std::string> TakePlayed();

 private:
  std::vector<std::string> names_;
  std::vector<SoundId> copyOwner_;
  std::vector<std::string> played_;
};

}  // namespace kvondaci
