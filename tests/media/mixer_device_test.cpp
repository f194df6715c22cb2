// The SDL2_mixer device under SDL's disk and dummy audio drivers: a lone sound unchanged,
// overlaps under full scale through the limiter, a channel for every play, the focus, and
// silence when no device opens.
#include "assets/catalogue.h"
#include "media/peak_limiter.h"
#include "media/wave_list.h"
#include "tests/media/wave_bytes.h"
#include "tests/scoped_env.h"
#include "tests/stand_ins.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace kvondaci {

using testing::ScopedEnv;
using testing::StandInSound;
namespace {

using testing::Bytes;
using testing::MakeWave;
using testing::SquareSamples;
using testing::TenSamples8;

// --- SDL2_mixer ----------------------------------------------------------------------------

// A file name of this process and test, so that parallel test runs do not share it.
std::filesystem::path TempPath(std::string_view what) {
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  return std::filesystem::temp_directory_path() /
         ("kvondaci-" + std::string(test->name()) + "-" + std::to_string(getpid()) + "-" +
          std::string(what));
}

// Waits, up to a few seconds of the mixer's clock, until no channel plays.
bool WaitUntilSilent() {
  constexpr int kPollMs = 5;
  constexpr int kLimitMs = 5000;
  for (int waited = 0; waited < kLimitMs; waited += kPollMs) {
    if (Mix_Playing(-1) == 0) return true;
    SDL_Delay(kPollMs);
  }
  return false;
}

// The capture of the disk driver, as the float samples the mixer wrote.
std::vector<float> ReadCapture(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  const Bytes raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<float> samples(raw.size() / sizeof(float));
  std::memcpy(samples.data(), raw.data(), samples.size() * sizeof(float));
  return samples;
}

// Plays the fixture sound `overlaps` times at once, `rounds` times over, on the disk driver, and
// returns what the device got.
std::vector<float> CaptureOverlaps(const Bytes& wave, int overlaps, int rounds = 1) {
  const auto capture = TempPath("capture.raw");
  {
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv file("SDL_DISKAUDIOFILE", capture.string());
    const std::vector<assets::WaveEntry> entries = {{"fixture", false, 0, wave}};
    auto device = OpenMixerOrSilent();
    EXPECT_TRUE(device->Started()) << SDL_GetError();
    if (!device->Started()) return {};
    int rate = 0, channels = 0;
    Uint16 format = 0;
    EXPECT_NE(Mix_QuerySpec(&rate, &format, &channels), 0);
    EXPECT_EQ(format, AUDIO_F32SYS) << "the mixer works in float whatever the device takes";
    EXPECT_EQ(std::endian::native, std::endian::little) << "the capture is read as native float";
    WaveList list(entries, *device);
    for (int round = 0; round < rounds; ++round) {
      for (int k = 0; k < overlaps; ++k)
        list.Find("fixture").Play(false);
      EXPECT_EQ(Mix_Playing(-1), overlaps) << "every play sounds";
      EXPECT_TRUE(WaitUntilSilent());
    }
    EXPECT_EQ(list.Item("fixture").CopyCount(), overlaps) << "finished copies play again";
    device.reset();  // as the game does: the device goes before the list
  }
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
  std::vector<float> samples = ReadCapture(capture);
  std::filesystem::remove(capture);
  return samples;
}

// Full volume, no gain, the limiter idle below its threshold: every sample the device gets is
// the fixture's own, bit for bit (the conversion of 16 bits to float is exact).
TEST(Mixer, LoneSoundReachesTheDeviceUnchanged) {
  constexpr std::int16_t kAmplitude = 12000;
  constexpr int kFrames = 441;  // 10 ms at 44100 Hz
  const float level = kAmplitude / 32768.0f;
  const auto samples =
      CaptureOverlaps(MakeWave(1, 44100, 16, SquareSamples(kFrames, kAmplitude)), 1, 2);
  int loud = 0;
  int other = 0;
  for (const float s : samples) {
    if (s == level || s == -level) {
      ++loud;
    } else if (s != 0) {
      ++other;
    }
  }
  // Two plays of 441 frames, on both channels (stereo).
  EXPECT_EQ(loud, 2 * 2 * kFrames);
  EXPECT_EQ(other, 0);
}

// Overlapping plays sum in float past full scale; the master limiter brings the sum down to its
// ceiling and no lower. Loud single sounds and piles of quiet ones alike.
TEST(Mixer, OverlapsNeverReachFullScale) {
  struct Case {
    const char* what;
    std::int16_t amplitude;
    int overlaps;
  };
  const Case cases[] = {
      {"two at full scale", 32767, 2},
      {"forty at a quarter", 8192, 40},  // more than the channels made at the start
  };
  constexpr int kFrames = 4410;  // 100 ms: long enough for the gain to settle
  for (const Case& c : cases) {
    const auto samples =
        CaptureOverlaps(MakeWave(1, 44100, 16, SquareSamples(kFrames, c.amplitude)), c.overlaps);
    ASSERT_FALSE(samples.empty()) << c.what;
    float peak = 0;
    int fullScale = 0;
    for (const float s : samples) {
      peak = std::max(peak, std::abs(s));
      if (std::abs(s) >= 1.0f) ++fullScale;
    }
    EXPECT_EQ(fullScale, 0) << c.what;
    EXPECT_LE(peak, PeakLimiter::kCeiling) << c.what;
    EXPECT_GE(peak, 0.99f * PeakLimiter::kCeiling) << c.what << ": limited, not muted";
  }
}

TEST(Mixer, OverlappingPlaysAllGetChannels) {
  constexpr int kOverlaps = 40;  // more than the channels made at the start
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  const Bytes longSound = MakeWave(1, 22050, 8, Bytes(22050 * 5, 0xC0));  // 5 s
  const std::vector<assets::WaveEntry> entries = {{"long", false, 0, longSound},
                                                  {"short", false, 0, longSound}};
  auto device = OpenMixerOrSilent();
  ASSERT_TRUE(device->Started()) << SDL_GetError();
  WaveList list(entries, *device);
  for (int i = 0; i < kOverlaps; ++i)
    list.Find("long").Play(false);
  list.Find("short").Play(false);
  EXPECT_EQ(list.Item("long").CopyCount(), kOverlaps);
  EXPECT_GE(Mix_AllocateChannels(-1), kOverlaps + 1);
  EXPECT_EQ(Mix_Playing(-1), kOverlaps + 1) << "no play was dropped";
  device.reset();
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

// The mixer on the disk driver, whose capture holds what would have been heard, and one 16-bit
// square sound at 44100 Hz that is played on it.
class CapturedMixer : public ::testing::Test {
 protected:
  static constexpr std::int16_t kAmplitude = 12000;
  static constexpr int kFrames = 17640;  // 400 ms
  // What may be mixed between a play and the focus change that follows it at once: a buffer or
  // two of 512 frames, more when the test is held up; a quarter of the sound, stereo, is ample.
  static constexpr int kMixedAhead = 2 * kFrames / 4;

  void SetUp() override {
    device_ = OpenMixerOrSilent();
    ASSERT_TRUE(device_->Started()) << SDL_GetError();
    list_.emplace(entries_, *device_);
  }

  void Play() { list_->Find("square").Play(false); }

  // The samples written over the whole run, loud or not.
  std::vector<float> Capture() {
    device_.reset();  // as the game does: the device goes before the list
    const auto samples = ReadCapture(capture_);
    std::filesystem::remove(capture_);
    return samples;
  }

  // Samples above half the square's amplitude, in the mixer's float scale.
  static int Loud(const std::vector<float>& samples) {
    constexpr float kHalf = kAmplitude / 2 / 32768.0f;
    return static_cast<int>(
        std::ranges::count_if(samples, [](float s) { return std::abs(s) > kHalf; }));
  }

 private:
  std::filesystem::path capture_ = TempPath("capture.raw");
  ScopedEnv driver_{"SDL_AUDIODRIVER", "disk"};
  ScopedEnv file_{"SDL_DISKAUDIOFILE", capture_.string()};
  Bytes square_ = MakeWave(1, 44100, 16, SquareSamples(kFrames, kAmplitude));
  std::vector<assets::WaveEntry> entries_ = {{"square", false, 0, square_}};

 protected:
  std::unique_ptr<SoundDevice> device_;
  std::optional<WaveList> list_;
};

// Without the focus a sound plays on unheard: once the focus has been away for longer than the
// sound, the sound is over, and nothing of it is heard when the focus comes back.
TEST_F(CapturedMixer, ASoundRunsOnUnheardWhileTheFocusIsAway) {
  Play();
  device_->SetHeard(false);
  ASSERT_TRUE(WaitUntilSilent()) << "the sound stood still without the focus";
  device_->SetHeard(true);
  SDL_Delay(100);
  EXPECT_LE(Loud(Capture()), kMixedAhead) << "more was heard than was mixed before the focus went";
}

// A sound started without the focus is not heard either, on a channel made meanwhile too; with
// the focus back, the next play is heard at full volume.
TEST_F(CapturedMixer, ASoundStartedWithoutTheFocusIsUnheard) {
  device_->SetHeard(false);
  Play();
  EXPECT_EQ(Mix_Playing(-1), 1);
  ASSERT_TRUE(WaitUntilSilent());
  device_->SetHeard(true);
  Play();
  ASSERT_TRUE(WaitUntilSilent());
  const int loud = Loud(Capture());
  // One play of kFrames stereo frames, give or take the resampler's edges; not two.
  EXPECT_GT(loud, 2 * kFrames * 9 / 10);
  EXPECT_LT(loud, 2 * kFrames * 11 / 10) << "the play made without the focus was heard";
}

// The built-in sounds pass the parser and are converted for the mixer at set-up.
TEST(Mixer, PreparesTheBuiltInSounds) {
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  auto device = OpenMixerOrSilent();
  ASSERT_TRUE(device->Started()) << SDL_GetError();
  WaveList list(assets::Waves(), *device);
  EXPECT_EQ(list.Count(), 5);
  for (const char* name : {"9mm", "logo", "smrt", "magie", "bim"}) {
    const WaveData& wave = list.Item(name).Wave();
    EXPECT_EQ(wave.Channels, 1) << name;
    list.Find(name).Play(false);
    EXPECT_EQ(list.Item(name).CopyCount(), 1) << name;
  }
  EXPECT_EQ(Mix_Playing(-1), 5);
}

TEST(Mixer, DeviceThatCannotOpenGivesSilence) {
  const auto noDir = TempPath("no-such-dir") / "capture.raw";
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"nonexistent", ""},        // no such driver: the subsystem does not start
      {"disk", noDir.string()}};  // the driver starts, its device cannot open
  const Bytes blip = MakeWave(1, 22050, 8, TenSamples8());
  const std::vector<assets::WaveEntry> entries = {{"9mm", false, 0, blip}};
  for (const auto& [name, file] : cases) {
    ScopedEnv driver("SDL_AUDIODRIVER", name);
    ScopedEnv capture("SDL_DISKAUDIOFILE", file);
    auto device = OpenMixerOrSilent();
    EXPECT_FALSE(device->Started()) << name;
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << name << ": the subsystem is quit again";
    WaveList list(entries, *device);
    list.Find("9mm").Play(false);
    EXPECT_EQ(list.Item("9mm").CopyCount(), 0) << name;
  }
}

#if defined(__linux__)
// Without a card ALSA's library writes lines of its own to standard error ("ALSA lib pcm.c:…
// Unknown PCM default"); an unknown device name makes it do so on any machine. The device is
// silent and none of those lines comes out.
TEST(Mixer, AlsaFindingNoDeviceGivesSilenceAndWritesNothing) {
  ScopedEnv driver("SDL_AUDIODRIVER", "alsa");
  ScopedEnv pcm("AUDIODEV", "kvondaci-no-such-device");
  ::testing::internal::CaptureStderr();
  auto device = OpenMixerOrSilent();
  const std::string written = ::testing::internal::GetCapturedStderr();
  EXPECT_FALSE(device->Started());
  EXPECT_NE(std::string(SDL_GetError()).find("ALSA"), std::string::npos)
      << "SDL's ALSA driver was not reached: " << SDL_GetError();
  EXPECT_EQ(written, "");
}
#endif

}  // namespace
}  // namespace kvondaci
