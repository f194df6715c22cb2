// The sounds' lossless packing: whatever the packer takes comes back byte for byte, what it
// cannot take it leaves alone, and damaged packed bytes get a clear error, never a wrong sound.
#include "assets/catalogue.h"
#include "media/wave_pack.h"
#include "tests/media/wave_bytes.h"

#include <cmath>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <stdexcept>
#include <string>

namespace kvondaci {
namespace {

using testing::Bytes;
using testing::Chunk;
using testing::FmtChunk;
using testing::Riff;

// 8-bit samples are stored unsigned; `Samples` takes them signed, as the generator makes them.
Bytes Samples(int bits, std::size_t count, const std::function<int(std::size_t)>& at) {
  // Stored form by example: at 8 bits -128 becomes byte 0, silence becomes 128 and 127 becomes
  // 255, so `at` must stay within -128 to 127. At 16 bits the cast keeps the two's complement
  // pattern, so -32768 is appended as 0x8000.
  Bytes b;
  for (std::size_t i = 0; i < count; ++i) {
    const int v = at(i);
    if (bits == 8) {
      b.push_back(static_cast<std::uint8_t>(v + 128));
    } else {
      testing::Append16(b, static_cast<std::uint16_t>(v));
    }
  }
  return b;
}

// A hash of the index instead of a random generator, so a failing case repeats exactly. The result
// runs from -range to range - 1: range 128 fills the 8-bit span and 32768 the 16-bit one. Index 0
// hashes to 0 and so gives -range.
int Noise(std::size_t i, int range) {
  std::uint32_t x = static_cast<std::uint32_t>(i) * 2654435761u;
  x ^= x >> 13;
  x *= 0x5bd1e995u;
  x ^= x >> 15;
  return static_cast<int>(x % static_cast<std::uint32_t>(2 * range)) - range;
}

// Chunks in `after` follow the samples, which lets a test check that bytes behind the data chunk
// survive packing.
Bytes Mono(int bits, const Bytes& samples, const std::vector<Bytes>& after = {}) {
  std::vector<Bytes> chunks = {FmtChunk(1, 22050, bits), Chunk("data", samples)};
  chunks.insert(chunks.end(), after.begin(), after.end());
  return Riff(chunks);
}

TEST(WavePack, EverySoundItTakesUnpacksToItsOwnBytes) {
  // `period` divides the index inside the sine, so a full cycle takes 2π times as many samples:
  // 7.3 gives about 46.
  const auto sine = [](double period, int amplitude) {
    // Captured by value, because the returned function outlives this call's parameters.
    return [=](std::size_t i) {
      return static_cast<int>(std::lround(amplitude * std::sin(static_cast<double>(i) / period)));
    };
  };
  const struct {
    std::string Name;
    Bytes File;
  } cases[] = {
      {"no samples", Mono(16, {})},
      {"one sample", Mono(16, Samples(16, 1, [](auto) { return -32768; }))},
      {"8-bit silence", Mono(8, Samples(8, 3000, [](auto) { return 0; }))},
      {"8-bit sine", Mono(8, Samples(8, 5000, sine(7.3, 127)))},
      {"8-bit noise, odd length with its pad byte",
       Mono(8, Samples(8, 4097, [](auto i) { return Noise(i, 128); }))},
      {"16-bit sine, blocks not whole", Mono(16, Samples(16, 9001, sine(3.1, 32767)))},
      {"16-bit full-scale square",
       Mono(16, Samples(16, 3000, [](auto i) { return i % 2 ? 32767 : -32768; }))},
      {"16-bit noise", Mono(16, Samples(16, 5000, [](auto i) { return Noise(i, 32768); }))},
      {"16-bit decaying noise under a tone",
       Mono(16, Samples(16, 12000,
                        [&](auto i) {
                          // Noise and tone together stay within ±28000, so the sum fits 16 bits
                          // before the decay shrinks it; by the last sample the factor is about
                          // 0.05.
                          return static_cast<int>((Noise(i, 8000) + sine(11, 20000)(i)) *
                                                  std::exp(-static_cast<double>(i) / 4000));
                        }))},
      {"a chunk after the samples", Mono(16, Samples(16, 100, sine(5, 9000)),
                                         {Chunk("LIST", Bytes{'I', 'N', 'F', 'O', 1, 2, 3})})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto packed = PackWave(c.File);
    // Stops the test before an empty optional would be dereferenced below.
    ASSERT_TRUE(packed.has_value());
    EXPECT_TRUE(IsPackedWave(*packed));
    EXPECT_EQ(UnpackWave(*packed), c.File);
  }
}

TEST(WavePack, PredictableSoundsPackSmall) {
  const Bytes tone =
      Mono(16, Samples(16, 20000, [](auto i) {
             return static_cast<int>(std::lround(20000 * std::sin(static_cast<double>(i) / 9.0)));
           }));
  const auto packed = PackWave(tone);
  ASSERT_TRUE(packed.has_value());
  // The tone holds 40,000 bytes of samples, so the limit is roughly 10,000 bytes, or 4 bits for a
  // 16-bit sample.
  EXPECT_LT(packed->size(), tone.size() / 4);
}

TEST(WavePack, LeavesAloneWhatItCannotTake) {
  Bytes notPcm = Mono(16, Samples(16, 10, [](auto) { return 1; }));
  // The tag's low byte follows 12 bytes of RIFF header and 8 of chunk header.
  notPcm[20] = 3;  // the format tag: floats
  const struct {
    std::string Name;
    Bytes File;
  } cases[] = {
      {"stereo", Riff({FmtChunk(2, 22050, 16), Chunk("data", Bytes(40, 0))})},
      {"24-bit", Riff({FmtChunk(1, 22050, 24), Chunk("data", Bytes(30, 0))})},
      {"not PCM", notPcm},
      {"half a sample", Riff({FmtChunk(1, 22050, 16), Chunk("data", Bytes(3, 0))})},
      {"samples before the format", Riff({Chunk("data", Bytes(4, 0)), FmtChunk(1, 22050, 16)})},
      {"the data chunk runs past the end",
       [] {
         Bytes f = Mono(8, Bytes(10, 128));
         // The chunk header still claims 10 bytes of samples, but 6 are left.
         f.resize(f.size() - 4);
         return f;
       }()},
      {"not a RIFF file", Bytes{'K', 'V', 'S', 'P', 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_FALSE(PackWave(c.File).has_value());
  }
}

void ExpectPackedSoundError(const Bytes& bytes) {
  try {
    UnpackWave(bytes);
    FAIL() << "unpacked";
  } catch (const std::runtime_error& e) {
    // `rfind` with position 0 can match only at the start, so this is a prefix test. An exception
    // not derived from `std::runtime_error` escapes the handler and fails the test.
    EXPECT_EQ(std::string(e.what()).rfind("Packed sound: ", 0), 0u) << e.what();
  }
}

TEST(WavePack, DamagedBytesGetAClearErrorNeverAWrongSound) {
  // Kept short because the loops below unpack once per byte cut and eight times per byte flipped.
  const Bytes file = Mono(16, Samples(16, 600, [](auto i) { return Noise(i, 3000); }));
  const Bytes packed = *PackWave(file);

  // Cut anywhere.
  for (std::size_t size = 0; size < packed.size(); ++size) {
    SCOPED_TRACE("cut to " + std::to_string(size));
    ExpectPackedSoundError(Bytes(packed.begin(), packed.begin() + size));
  }
  // Any bit flipped: a clear error or, where the flip changes nothing the sound is made of,
  // the very same file.
  for (std::size_t at = 0; at < packed.size(); ++at)
    for (int bit = 0; bit < 8; ++bit) {
      SCOPED_TRACE("byte " + std::to_string(at) + " bit " + std::to_string(bit));
      // A fresh copy each time, so exactly one bit differs from the good packing.
      Bytes damaged = packed;
      damaged[at] ^= static_cast<std::uint8_t>(1 << bit);
      try {
        EXPECT_EQ(UnpackWave(damaged), file);
      } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Packed sound: ", 0), 0u) << e.what();
      }
    }
  // A plain WAVE file is no packed one.
  ExpectPackedSoundError(file);
}

TEST(WavePack, TheBuiltInSoundsAreTheCommittedFiles) {
  for (const assets::WaveEntry& e : assets::Waves()) {
    SCOPED_TRACE(e.Name);
    std::ifstream in(std::string(KVONDACI_SOURCE_DIR) + "/assets/sounds/" + std::string(e.Name) +
                         ".wav",
                     std::ios::binary);
    ASSERT_TRUE(in) << "cannot read the committed file";
    const Bytes committed((std::istreambuf_iterator<char>(in)), {});
    // The four-iterator form compares lengths too, so a sound that is merely a prefix of its file
    // fails.
    EXPECT_TRUE(std::equal(e.Wave.begin(), e.Wave.end(), committed.begin(), committed.end()));
  }
}

}  // namespace
}  // namespace kvondaci
