// The tests' own stand-ins for the sound device and the presenter, configurable, and what a test
// asks of the process it runs in (is the address sanitizer in, how much memory is taken). The
// headless platform (game/headless_platform.h) and the null presenter (media/null_presenter.h)
// are the ones the replay tool and the benchmarks use too; tests/fake_components.h fakes the
// game's components.
#pragma once

#include "media/draw_area.h"
#include "media/sound_device.h"
#include "media/surface.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>
#if !defined(_WIN32)
#include <unistd.h>
#endif

namespace kvondaci::testing {

// The presenter: it shows nothing, counts the presents (those on the vertical blank apart), can
// be lost, and refuses a number of restores before one works (or every one, until told). The
// hash of each presented surface is kept only when asked for: it costs a pass over the surface.
class StandInPresenter final : public Presenter {
 public:
  static constexpr int kRefuseAlways = std::numeric_limits<int>::max();

  explicit StandInPresenter(bool hashPresents = false) : hashPresents_(hashPresents) {}
  void Present(const BackSurface& surface, bool waitVBlank) override {
    ++presents;
    vblankPresents += waitVBlank;
    if (hashPresents_) lastHash = surface.Hash();
  }
  bool Lost() override { return lost; }
  bool Restore() override {
    ++restores;
    if (refusedRestores > 0) {
      if (refusedRestores != kRefuseAlways) --refusedRestores;
      return false;
    }
    lost = false;
    return true;
  }

  std::int64_t presents = 0;
  std::int64_t vblankPresents = 0;
  std::uint64_t lastHash = 0;
  bool lost = false;
  int refusedRestores = 0;
  int restores = 0;

 private:
  bool hashPresents_;
};

// The sound device: it notes what the sound list asks of it, and its copies finish when the test
// says, never, or after their own length counted in 40 ms frames.

class StandInSound final : public SoundDevice {
 public:
  enum class Copies {
    PlayUntilFinished,  // until Finish or FinishAll
    PlayForever,        // a copy once started never finishes
    PlayTheirLength,    // each frame (Advance) is 40 ms of every playing copy
  };

  explicit StandInSound(Copies copies = Copies::PlayUntilFinished, bool started = true)
      : copies_(copies), started_(started) {}

  bool Started() const override { return started_; }
  SoundId Prepare(std::string_view name, const WaveData& wave) override {
    prepared.emplace_back(name);
    const std::int64_t bytesPerSecond =
        std::int64_t{wave.SampleRate} * wave.Channels * wave.BitsPerSample / 8;
    const std::int64_t ms =
        bytesPerSecond ? std::int64_t(wave.Samples.size()) * 1000 / bytesPerSecond : 0;
    // Rounded up: a copy is busy until its last frame has passed.
    sounds_.push_back({(ms + kFrameMs - 1) / kFrameMs, 0});
    return static_cast<SoundId>(prepared.size() - 1);
  }
  CopyId NewCopy(SoundId sound) override {
    copyOwner.push_back(sound);
    until_.push_back(0);
    return static_cast<CopyId>(copyOwner.size() - 1);
  }
  bool Playing(CopyId copy) const override { return now_ < until_.at(std::size_t(copy)); }
  void Start(CopyId copy) override {
    const SoundId sound = copyOwner.at(std::size_t(copy));
    starts.push_back(copy);
    played.push_back(prepared.at(std::size_t(sound)));
    until_.at(std::size_t(copy)) = copies_ == Copies::PlayTheirLength
                                       ? now_ + sounds_.at(std::size_t(sound)).frames
                                       : kForever;
    int playing = 0;
    for (std::size_t c = 0; c < copyOwner.size(); ++c)
      playing += copyOwner[c] == sound && Playing(static_cast<CopyId>(c));
    sounds_[std::size_t(sound)].peak = std::max(sounds_[std::size_t(sound)].peak, playing);
  }

  void Finish(CopyId copy) {
    if (copies_ == Copies::PlayUntilFinished) until_.at(std::size_t(copy)) = 0;
  }
  void FinishAll() {
    for (std::size_t c = 0; c < until_.size(); ++c)
      Finish(static_cast<CopyId>(c));
  }
  void Advance() { ++now_; }
  // The most copies of the sound that played at once.
  int Peak(std::string_view name) const {
    const auto it = std::find(prepared.begin(), prepared.end(), name);
    return it == prepared.end() ? -1 : sounds_[std::size_t(it - prepared.begin())].peak;
  }
  std::vector<std::string> TakePlayed() { return std::exchange(played, {}); }

  std::vector<std::string> prepared;  // by sound id
  std::vector<SoundId> copyOwner;     // by copy id
  std::vector<CopyId> starts;
  std::vector<std::string> played;

 private:
  static constexpr std::int64_t kFrameMs = 40;
  static constexpr std::int64_t kForever = INT64_MAX;
  struct Sound {
    std::int64_t frames;
    int peak;
  };
  Copies copies_;
  bool started_;
  std::vector<Sound> sounds_;
  std::vector<std::int64_t> until_;
  std::int64_t now_ = 0;
};

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif
#else
inline constexpr bool kAddressSanitizer = false;
#endif

// The process's address space and resident set in bytes, from /proc/self/statm; both 0 where
// there is no such file (Windows).
struct ProcessMemory {
  std::int64_t Size = 0;
  std::int64_t Resident = 0;
};

inline ProcessMemory ReadProcessMemory() {
#if defined(_WIN32)
  return {};
#else
  long pages = 0, resident = 0;
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return {};
  if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) pages = resident = 0;
  std::fclose(f);
  const std::int64_t page = sysconf(_SC_PAGESIZE);
  return {pages * page, resident * page};
#endif
}

}  // namespace kvondaci::testing
