// The WAVE reader: format and samples read in place, other chunks skipped, and a clear error for
// every malformed or truncated file.
#include "media/wave_decoder.h"
#include "tests/media/wave_bytes.h"

#include <cstddef>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace kvondaci {
namespace {

using namespace testing::wave_layout;
using testing::Append32;
using testing::Bytes;
using testing::Chunk;
using testing::FmtChunk;
using testing::MakeWave;
using testing::Put16;
using testing::Put32;
using testing::Riff;
using testing::SquareSamples;
using testing::TenSamples8;

// Both files come from MakeWave, so the samples start at byte 44 of the buffer.
TEST(ParseWave, ReadsFormatAndPointsIntoTheFile) {
  const Bytes mono8 = MakeWave(1, 22050, 8, TenSamples8());
  const WaveData a = ParseWave(mono8);
  EXPECT_EQ(a.SampleRate, 22050);
  EXPECT_EQ(a.Channels, 1);
  EXPECT_EQ(a.BitsPerSample, 8);
  // Comparing addresses rather than contents shows that the samples are not copied. The buffer
  // must therefore outlive the WaveData read from it.
  EXPECT_EQ(a.Samples.data(), mono8.data() + kSamplesAt);
  EXPECT_EQ(a.Samples.size(), 10u);

  // Twelve bytes make three whole frames of 16-bit stereo, at 4 bytes a frame.
  const Bytes stereo16 = MakeWave(2, 44100, 16, Bytes(12, 0x11));
  const WaveData b = ParseWave(stereo16);
  EXPECT_EQ(b.SampleRate, 44100);
  EXPECT_EQ(b.Channels, 2);
  EXPECT_EQ(b.BitsPerSample, 16);
  EXPECT_EQ(b.Samples.size(), 12u);
}

// Other chunks (with odd length and pad byte) are skipped, bytes after the RIFF chunk ignored.
TEST(ParseWave, SkipsOtherChunksAndTrailingBytes) {
  // The three-byte LIST body is followed by a pad byte, so that chunk takes 8 + 3 + 1 = 12 bytes.
  // A reader that forgot the pad would look for the next chunk id one byte early.
  Bytes file = Riff({Chunk("LIST", {'a', 'b', 'c'}), FmtChunk(1, 11025, 8),
                     Chunk("fact", {10, 0, 0, 0}), Chunk("data", TenSamples8())});
  // Riff has already written its count, so these four bytes lie outside the RIFF chunk.
  file.insert(file.end(), {'j', 'u', 'n', 'k'});
  const WaveData w = ParseWave(file);
  EXPECT_EQ(w.SampleRate, 11025);
  // An assertion, not an expectation, because the next line indexes into the samples.
  ASSERT_EQ(w.Samples.size(), 10u);
  // The second sample differs from both its neighbours (0x80 and 0x00), so a start off by one byte
  // would show here.
  EXPECT_EQ(w.Samples[1], 0xFF);
}

// Spoil edits a fresh, valid 54-byte file in place; Message is a fragment that the resulting error
// must contain.
struct MalformedCase {
  const char* What;
  std::function<void(Bytes&)> Spoil;
  const char* Message;
};

TEST(ParseWave, MalformedFilesGiveClearErrors) {
  // Cuts the file to `at` bytes and refits the RIFF count, so that the error comes from the chunks
  // and not from a count running past the end. `at` must be at least 8.
  const auto dropFrom = [](std::size_t at) {
    return [at](Bytes& b) {
      b.resize(at);
      Put32(b, 4, static_cast<std::uint32_t>(at - 8));
    };
  };
  // Some edits break several fields at once, so the expected messages also fix which check speaks
  // first. Three channels, for example, also contradict the block align and byte rate left in the
  // header, yet the channel count must be named.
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
         // The cut leaves the data header still claiming 10 bytes; its count must become 0 too, or
         // the chunk would be reported as running past the end.
         dropFrom(kSamplesAt)(b);
         Put32(b, kDataCountAt, 0);
       },
       "the data chunk holds no samples"},
      {"second data chunk",
       [](Bytes& b) {
         const Bytes extra = Chunk("data", {1, 2});
         b.insert(b.end(), extra.begin(), extra.end());
         // Without the larger count the added chunk would lie after the RIFF chunk and be ignored
         // as trailing bytes.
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
      // rfind with position 0 matches only at the very start, which makes this a prefix test.
      EXPECT_EQ(message.rfind("Malformed WAVE file: ", 0), 0u) << c.What << ": " << message;
      EXPECT_NE(message.find(c.Message), std::string::npos) << c.What << ": " << message;
    }
  }
  // Frames of 16-bit stereo are 4 bytes: 10 bytes of data are not whole frames.
  try {
    // The table's 8-bit mono file cannot show this case, since with one-byte frames every length
    // is whole. Here 10 leaves a remainder of 2.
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
  // The file has 66 bytes: 12 of RIFF header, 12 of LIST, 24 of fmt and 18 of data. The cuts thus
  // fall inside and between all the chunks.
  const Bytes good = Riff({Chunk("LIST", {'a', 'b', 'c'}), FmtChunk(1, 22050, 16),
                           Chunk("data", SquareSamples(5, 100))});
  for (std::size_t n = 0; n < good.size(); ++n) {
    // Each prefix gets its own vector, so that reading past it leaves the buffer instead of
    // finding the rest of the good file.
    Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
    EXPECT_THROW(ParseWave(cut), std::runtime_error) << n << " bytes";
    // The count occupies bytes 4 to 7, so a shorter prefix has no room for it and Put32 would
    // write past the end.
    if (n >= 8) {
      Put32(cut, 4, static_cast<std::uint32_t>(n - 8));
      EXPECT_THROW(ParseWave(cut), std::runtime_error) << n << " bytes, count fitted";
    }
  }
}

}  // namespace
}  // namespace kvondaci
