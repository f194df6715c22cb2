// The sound layer: WAVE parsing, the copy rule of a play, the case-blind lookup, the silent and
// recording devices, and SDL2_mixer under SDL's disk and dummy audio drivers.
#include "assets/catalogue.h"
#include "media/peak_limiter.h"
#include "media/wave_list.h"
#include "tests/scoped_env.h"
#include "tests/stand_in_sound.h"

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

using Bytes = std::vector<std::uint8_t>;

void Put16(Bytes& b, std::size_t at, std::uint16_t v) {
  b[at] = v & 0xFF;
  b[at + 1] = v >> 8;
}

void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i)
    b[at + i] = (v >> (8 * i)) & 0xFF;
}

void Append16(Bytes& b, std::uint16_t v) {
  b.push_back(v & 0xFF);
  b.push_back(v >> 8);
}

void Append32(Bytes& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i)
    b.push_back((v >> (8 * i)) & 0xFF);
}

Bytes Chunk(std::string_view id, const Bytes& body) {
  Bytes c(id.begin(), id.end());
  Append32(c, static_cast<std::uint32_t>(body.size()));
  c.insert(c.end(), body.begin(), body.end());
  if (body.size() % 2 == 1) c.push_back(0);
  return c;
}

Bytes FmtChunk(int channels, int rate, int bits) {
  Bytes f;
  Append16(f, 1);
  Append16(f, static_cast<std::uint16_t>(channels));
  Append32(f, static_cast<std::uint32_t>(rate));
  Append32(f, static_cast<std::uint32_t>(rate * channels * bits / 8));
  Append16(f, static_cast<std::uint16_t>(channels * bits / 8));
  Append16(f, static_cast<std::uint16_t>(bits));
  return Chunk("fmt ", f);
}

Bytes Riff(const std::vector<Bytes>& chunks) {
  Bytes body{'W', 'A', 'V', 'E'};
  for (const auto& c : chunks)
    body.insert(body.end(), c.begin(), c.end());
  Bytes file{'R', 'I', 'F', 'F'};
  Append32(file, static_cast<std::uint32_t>(body.size()));
  file.insert(file.end(), body.begin(), body.end());
  return file;
}

// A canonical 44-byte header and then the samples; the offsets below are into this layout.
Bytes MakeWave(int channels, int rate, int bits, const Bytes& samples) {
  return Riff({FmtChunk(channels, rate, bits), Chunk("data", samples)});
}
constexpr std::size_t kFmtCountAt = 16, kTagAt = 20, kChannelsAt = 22, kRateAt = 24,
                      kByteRateAt = 28, kAlignAt = 32, kBitsAt = 34, kDataIdAt = 36,
                      kDataCountAt = 40, kSamplesAt = 44;

// A 16-bit mono square wave, period 20 frames, at +-amplitude.
Bytes SquareSamples(int frames, std::int16_t amplitude) {
  Bytes s;
  for (int i = 0; i < frames; ++i) {
    Append16(s, static_cast<std::uint16_t>((i / 10) % 2 == 0 ? amplitude : -amplitude));
  }
  return s;
}

Bytes TenSamples8() { return {0x80, 0xFF, 0x00, 0x80, 0xC0, 0x40, 0x80, 0xFF, 0x00, 0x80}; }

// --- Parsing -------------------------------------------------------------------------------

TEST(ParseWave, ReadsFormatAndPointsIntoTheFile) {
  const Bytes mono8 = MakeWave(1, 22050, 8, TenSamples8());
  const WaveData a = ParseWave(mono8);
  EXPECT_EQ(a.SampleRate, 22050);
  EXPECT_EQ(a.Channels, 1);
  EXPECT_EQ(a.BitsPerSample, 8);
  EXPECT_EQ(a.Samples.data(), mono8.data() + kSamplesAt);
  EXPECT_EQ(a.Samples.size(), 10u);

  const Bytes stereo16 = MakeWave(2, 44100, 16, Bytes(12, 0x11));
  const WaveData b = ParseWave(stereo16);
  EXPECT_EQ(b.SampleRate, 44100);
  EXPECT_EQ(b.Channels, 2);
  EXPECT_EQ(b.BitsPerSample, 16);
  EXPECT_EQ(b.Samples.size(), 12u);
}

// Other chunks (with odd length and pad byte) are skipped, bytes after the RIFF chunk ignored.
TEST(ParseWave, SkipsOtherChunksAndTrailingBytes) {
  Bytes file = Riff({Chunk("LIST", {'a', 'b', 'c'}), FmtChunk(1, 11025, 8),
                     Chunk("fact", {10, 0, 0, 0}), Chunk("data", TenSamples8())});
  file.insert(file.end(), {'j', 'u', 'n', 'k'});
  const WaveData w = ParseWave(file);
  EXPECT_EQ(w.SampleRate, 11025);
  ASSERT_EQ(w.Samples.size(), 10u);
  EXPECT_EQ(w.Samples[1], 0xFF);
}

struct MalformedCase {
  const char* What;
  std::function<void(Bytes&)> Spoil;
  const char* Message;
};

TEST(ParseWave, MalformedFilesGiveClearErrors) {
  const auto dropFrom = [](std::size_t at) {
    return [at](Bytes& b) {
      b.resize(at);
      Put32(b, 4, static_cast<std::uint32_t>(at - 8));
    };
  };
  const std::vector<MalformedCase> cases = {
      {"empty", [](Bytes& b) { b.clear(); }, "only 0 bytes, too short for a RIFF header"},
      {"short", [](Bytes& b) { b.resize(11); }, "only 11 bytes"},
      {"bad magic", [](Bytes& b) { b[3] = 'X'; }, "no \"RIFF\" at the start"},
      {"not WAVE", [](Bytes& b) { b[8] = 'A'; }, "the RIFF form is not \"WAVE\""},
      {"RIFF count past end", [](Bytes& b) { Put32(b, 4, static_cast<std::uint32_t>(b.size())); },
       "runs past the end of the 54-byte file"},
      {"RIFF count huge", [](Bytes& b) { Put32(b, 4, 0xFFFFFFFF); }, "runs past the end"},
      {"RIFF count below 4", [](Bytes& b) { Put32(b, 4, 2); }, "is below 4"},
      {"fmt too small", [](Bytes& b) { Put32(b, kFmtCountAt, 14); }, "has 14 bytes, not 16"},
      {"fmt past end", [](Bytes& b) { Put32(b, kFmtCountAt, 0x7FFFFFFF); },
       "the \"fmt \" chunk (2147483647 bytes at byte 20) runs past the end"},
      {"data past end", [](Bytes& b) { Put32(b, kDataCountAt, 11); },
       "the \"data\" chunk (11 bytes at byte 44) runs past the end"},
      {"data count huge", [](Bytes& b) { Put32(b, kDataCountAt, 0xFFFFFFFF); }, "runs past"},
      {"float format", [](Bytes& b) { Put16(b, kTagAt, 3); }, "format 3 is not PCM (1)"},
      {"extensible format", [](Bytes& b) { Put16(b, kTagAt, 0xFFFE); }, "format 65534 is not"},
      {"zero channels", [](Bytes& b) { Put16(b, kChannelsAt, 0); }, "0 channels; 1 or 2"},
      {"three channels", [](Bytes& b) { Put16(b, kChannelsAt, 3); }, "3 channels"},
      {"zero rate", [](Bytes& b) { Put32(b, kRateAt, 0); }, "sample rate 0 Hz is outside"},
      {"absurd rate", [](Bytes& b) { Put32(b, kRateAt, 0xFFFFFFFF); }, "sample rate 4294967295"},
      {"12 bits", [](Bytes& b) { Put16(b, kBitsAt, 12); }, "12 bits per sample; 8 or 16"},
      {"0 bits", [](Bytes& b) { Put16(b, kBitsAt, 0); }, "0 bits per sample"},
      {"block align", [](Bytes& b) { Put16(b, kAlignAt, 2); }, "block align 2 does not match"},
      {"byte rate", [](Bytes& b) { Put32(b, kByteRateAt, 1); }, "byte rate 1 is not"},
      {"no data chunk", dropFrom(kDataIdAt), "no \"data\" chunk"},
      {"no fmt chunk", [](Bytes& b) { b[12] = 'x'; }, "no \"fmt \" chunk"},
      {"cut chunk header", dropFrom(kDataIdAt + 4), "a chunk header at byte 36 is cut off"},
      {"empty data",
       [&](Bytes& b) {
         dropFrom(kSamplesAt)(b);
         Put32(b, kDataCountAt, 0);
       },
       "the data chunk holds no samples"},
      {"second data chunk",
       [](Bytes& b) {
         const Bytes extra = Chunk("data", {1, 2});
         b.insert(b.end(), extra.begin(), extra.end());
         Put32(b, 4, static_cast<std::uint32_t>(b.size() - 8));
       },
       "a second \"data\" chunk"},
  };
  for (const auto& c : cases) {
    Bytes file = MakeWave(1, 22050, 8, TenSamples8());
    c.Spoil(file);
    try {
      ParseWave(file);
      ADD_FAILURE() << c.What << ": no error";
    } catch (const std::runtime_error& e) {
      const std::string message = e.what();
      EXPECT_EQ(message.rfind("Malformed WAVE file: ", 0), 0u) << c.What << ": " << message;
      EXPECT_NE(message.find(c.Message), std::string::npos) << c.What << ": " << message;
    }
  }
  // Frames of 16-bit stereo are 4 bytes: 10 bytes of data are not whole frames.
  try {
    ParseWave(MakeWave(2, 22050, 16, TenSamples8()));
    ADD_FAILURE() << "partial frame: no error";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("(10 bytes) is not a whole number of 4-byte frames"),
              std::string::npos)
        << e.what();
  }
}

// Every prefix of a good file, with its RIFF count as it was or fitted to the prefix, is
// rejected without reading past the end (the sanitizer build checks the reading).
TEST(ParseWave, EveryTruncationIsAnError) {
  const Bytes good = Riff({Chunk("LIST", {'a', 'b', 'c'}), FmtChunk(1, 22050, 16),
                           Chunk("data", SquareSamples(5, 100))});
  for (std::size_t n = 0; n < good.size(); ++n) {
    Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
    EXPECT_THROW(ParseWave(cut), std::runtime_error) << n << " bytes";
    if (n >= 8) {
      Put32(cut, 4, static_cast<std::uint32_t>(n - 8));
      EXPECT_THROW(ParseWave(cut), std::runtime_error) << n << " bytes, count fitted";
    }
  }
}

// --- Items, copies and lookup over a fake device -------------------------------------------

// Copies play until the test marks them finished.
class SoundItems : public ::testing::Test {
 protected:
  Bytes blip_ = MakeWave(1, 22050, 8, TenSamples8());
  std::vector<assets::WaveEntry> entries_ = {{"9mm", false, 0, blip_}, {"magie", false, 0, blip_}};
};

TEST_F(SoundItems, FinishedCopyIsReusedInCreationOrderElseANewOne) {
  StandInSound device;
  WaveList list(entries_, device);
  WaveItem& magie = list.Item("magie");
  for (int i = 0; i < 3; ++i)
    magie.Play(false);
  EXPECT_EQ(device.starts, (std::vector<int>{0, 1, 2}));
  device.Finish(2);
  device.Finish(0);
  magie.Play(false);  // the first finished in creation order
  magie.Play(false);  // the other finished one
  magie.Play(false);  // none finished: a new copy
  EXPECT_EQ(device.starts, (std::vector<int>{0, 1, 2, 0, 2, 3}));
  EXPECT_EQ(magie.CopyCount(), 4);
  EXPECT_EQ(device.copyOwner, (std::vector<int>{1, 1, 1, 1}));  // all of "magie"'s sound
}

// The copies kept grow to the largest number that ever sounded at once, and no further.
TEST_F(SoundItems, CopiesGrowOnlyToTheLargestOverlap) {
  StandInSound device;
  WaveList list(entries_, device);
  WaveItem& shot = list.Item("9mm");
  for (int overlap : {1, 1, 3, 2, 1, 3}) {
    for (int i = 0; i < overlap; ++i)
      shot.Play(false);
    device.FinishAll();
  }
  EXPECT_EQ(shot.CopyCount(), 3);
  EXPECT_EQ(list.Item("magie").CopyCount(), 0);
  EXPECT_EQ(device.starts.size(), 11u);
}

TEST_F(SoundItems, NegativeMaxPlayingCountIsNoLimitAPositiveOneRestartsTheOldest) {
  entries_[0].MaxPlayingCount = -5;
  entries_[1].MaxPlayingCount = 2;
  StandInSound device;
  WaveList list(entries_, device);
  EXPECT_EQ(list.Item("9mm").MaxPlayingCount(), 0);
  for (int i = 0; i < 10; ++i)
    list.Item("9mm").Play(false);
  EXPECT_EQ(list.Item("9mm").CopyCount(), 10);

  device.starts.clear();
  for (int i = 0; i < 4; ++i)
    list.Item("magie").Play(false);
  EXPECT_EQ(list.Item("magie").CopyCount(), 2);
  EXPECT_EQ(device.starts, (std::vector<int>{10, 11, 10, 10}));
}

TEST_F(SoundItems, WithoutAStartedDevicePlaysDoNothing) {
  StandInSound device(StandInSound::Copies::PlayUntilFinished, /*started=*/false);
  WaveList list(entries_, device);
  for (int i = 0; i < 3; ++i)
    list.Find("magie").Play(false);
  EXPECT_TRUE(device.prepared.empty());
  EXPECT_TRUE(device.copyOwner.empty());
  EXPECT_TRUE(device.starts.empty());
  EXPECT_EQ(list.Item("magie").CopyCount(), 0);

  SilentSoundDevice silent;
  EXPECT_FALSE(silent.Started());
  WaveList silentList(entries_, silent);
  silentList.Find("9mm").Play(false);
  EXPECT_TRUE(silent.TakePlayed().empty());
  EXPECT_EQ(silentList.Item("9mm").CopyCount(), 0);
}

TEST_F(SoundItems, RecordingDeviceNotesNamesInOrder) {
  entries_.push_back({"Bim", false, 0, blip_});
  SilentSoundDevice recorder(/*record=*/true);
  WaveList list(entries_, recorder);
  for (const char* name : {"magie", "9MM", "bim", "magie", "magie"})
    list.Find(name).Play(false);
  EXPECT_EQ(recorder.TakePlayed(),
            (std::vector<std::string>{"magie", "9mm", "Bim", "magie", "magie"}));
  EXPECT_TRUE(recorder.TakePlayed().empty());
  EXPECT_EQ(list.Item("magie").CopyCount(), 1);  // never playing: the one copy is reused
}

TEST_F(SoundItems, LookupIgnoresCaseAndNamesTheMissingSound) {
  entries_.push_back({"GameOver", false, 0, blip_});
  entries_.push_back({"gameover", false, 0, blip_});  // the first of a case-blind pair wins
  StandInSound device;
  WaveList list(entries_, device);
  EXPECT_EQ(list.Count(), 4);
  for (const char* name : {"magie", "MAGIE", "MaGiE"}) {
    EXPECT_EQ(&list.Find(name), &list.Item("magie")) << name;
  }
  EXPECT_EQ(list.Item("GAMEOVER").Name(), "GameOver");
  for (const char* name : {"magi", "magie ", "", "bim"}) {
    try {
      list.Find(name);
      ADD_FAILURE() << "'" << name << "' was found";
    } catch (const EWaveCollectionError& e) {
      EXPECT_EQ(std::string(e.what()), "Wave '" + std::string(name) + "' not found");
      EXPECT_STREQ(e.ClassName(), "EWaveCollectionError");
    }
  }
}

TEST_F(SoundItems, MalformedSoundNamesItsItem) {
  Bytes bad = blip_;
  Put16(bad, kBitsAt, 24);
  entries_.push_back({"smrt", false, 0, bad});
  SilentSoundDevice silent;
  try {
    WaveList list(entries_, silent);
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()),
              "Sound 'smrt': Malformed WAVE file: 24 bits per sample; 8 or 16 are played");
  }
}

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

}  // namespace
}  // namespace kvondaci
