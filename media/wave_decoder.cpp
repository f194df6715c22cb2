// RIFF WAVE files: the "fmt " and "data" chunks, checked before anything is played.
#include "media/wave_decoder.h"

#include "media/byte_reader.h"

#include <optional>
#include <stdexcept>
#include <string>

namespace kvondaci {

namespace {

// Turns the bytes of a WAVE file into a checked description of its sound, or throws
// std::runtime_error with the reason. ParseWave first tests the RIFF header, then walks the
// chunks, keeping one format record and one span of sample bytes. Only after the walk does
// CheckedWave judge the two together, so the format and data chunks may come in either order.
constexpr std::size_t kRiffHeaderSize = 12;  // "RIFF", count, "WAVE"
constexpr std::size_t kChunkHeaderSize = 8;  // id, count
constexpr std::size_t kPcmFormatSize = 16;
constexpr std::uint16_t kFormatPcm = 1;
constexpr int kMaxChannels = 2;
// Far outside these a file is broken, and converting it to the device's rate would blow up its
// size (a 1 Hz sound of 60 KB lasts 17 hours at 44100 Hz).
constexpr std::uint32_t kMinSampleRate = 1000;
constexpr std::uint32_t kMaxSampleRate = 192000;

// Never returns, so the code after a failed check can rely on the condition having held.
[[noreturn]] void Malformed(const std::string& what) {
  throw std::runtime_error("Malformed WAVE file: " + what);
}

struct PcmFormat {
  std::uint16_t Tag = 0;
  std::uint16_t Channels = 0;
  std::uint32_t SampleRate = 0;
  std::uint32_t ByteRate = 0;
  std::uint16_t BlockAlign = 0;
  std::uint16_t BitsPerSample = 0;
};

// The order of the checks matters: the channel, rate and bit limits come first, so the frame
// arithmetic below them works on small, nonzero numbers.
WaveData CheckedWave(const PcmFormat& f, std::span<const std::uint8_t> samples) {
  if (f.Tag != kFormatPcm) {
    Malformed("format " + std::to_string(f.Tag) + " is not PCM (1)");
  }
  if (f.Channels == 0 || f.Channels > kMaxChannels) {
    Malformed(std::to_string(f.Channels) + " channels; 1 or 2 are played");
  }
  if (f.SampleRate < kMinSampleRate || f.SampleRate > kMaxSampleRate) {
    Malformed("sample rate " + std::to_string(f.SampleRate) + " Hz is outside " +
              std::to_string(kMinSampleRate) + " to " + std::to_string(kMaxSampleRate) + " Hz");
  }
  if (f.BitsPerSample != 8 && f.BitsPerSample != 16) {
    Malformed(std::to_string(f.BitsPerSample) + " bits per sample; 8 or 16 are played");
  }
  // One sample for each channel: 16-bit stereo gives 2 * 16 / 8 = 4 bytes.
  const unsigned frameBytes = f.Channels * f.BitsPerSample / 8u;
  if (f.BlockAlign != frameBytes) {
    Malformed("block align " + std::to_string(f.BlockAlign) + " does not match " +
              std::to_string(f.Channels) + " channels of " + std::to_string(f.BitsPerSample) +
              " bits");
  }
  // The product cannot wrap, as the rate is already limited: at most 192000 * 4 = 768000.
  if (f.ByteRate != f.SampleRate * frameBytes) {
    Malformed("byte rate " + std::to_string(f.ByteRate) + " is not sample rate × block align");
  }
  // Needs its own test, since a length of 0 would pass the whole-frames check below.
  if (samples.empty()) Malformed("the data chunk holds no samples");
  if (samples.size() % frameBytes != 0) {
    Malformed("the data chunk (" + std::to_string(samples.size()) +
              " bytes) is not a whole number of " + std::to_string(frameBytes) + "-byte frames");
  }
  return {static_cast<int>(f.SampleRate), f.Channels, f.BitsPerSample, samples};
}

}  // namespace

WaveData ParseWave(std::span<const std::uint8_t> bytes) {
  const ByteReader r(bytes, "Malformed WAVE file: ");
  if (bytes.size() < kRiffHeaderSize) {
    Malformed("only " + std::to_string(bytes.size()) + " bytes, too short for a RIFF header");
  }
  if (!r.IdIs(0, "RIFF")) Malformed("no \"RIFF\" at the start");
  if (!r.IdIs(8, "WAVE")) Malformed("the RIFF form is not \"WAVE\"");
  // The count starts after its own field, at byte 8, so it includes the 4 bytes of "WAVE". Held in
  // 64 bits, it cannot wrap when the header size is added.
  const std::uint64_t riffCount = r.U32(4);
  if (riffCount < 4) Malformed("the RIFF count " + std::to_string(riffCount) + " is below 4");
  if (kChunkHeaderSize + riffCount > bytes.size()) {
    Malformed("the RIFF count " + std::to_string(riffCount) + " runs past the end of the " +
              std::to_string(bytes.size()) + "-byte file");
  }
  // Chunks are read within the RIFF chunk only; trailing bytes after it are not ours.
  const std::size_t end = kChunkHeaderSize + static_cast<std::size_t>(riffCount);

  std::optional<PcmFormat> format;
  std::optional<std::span<const std::uint8_t>> data;
  std::size_t at = kRiffHeaderSize;
  while (at < end) {
    if (end - at < kChunkHeaderSize) {
      Malformed("a chunk header at byte " + std::to_string(at) + " is cut off");
    }
    const std::string id = r.IdText(at);
    const std::size_t count = r.U32(at + 4);
    const std::size_t body = at + kChunkHeaderSize;
    // The header check above keeps body <= end, so this subtraction cannot wrap, whereas body +
    // count might where std::size_t has 32 bits.
    if (count > end - body) {
      Malformed("the \"" + id + "\" chunk (" + std::to_string(count) + " bytes at byte " +
                std::to_string(body) + ") runs past the end of the RIFF chunk");
    }
    // Chunks with other ids are skipped, but only after their length has passed the check above.
    if (id == "fmt ") {
      if (format) Malformed("a second \"fmt \" chunk");
      // A longer chunk is accepted; its bytes past the first 16 are not read.
      if (count < kPcmFormatSize) {
        Malformed("the \"fmt \" chunk has " + std::to_string(count) + " bytes, not 16");
      }
      format = PcmFormat{r.U16(body),     r.U16(body + 2),  r.U32(body + 4),
                         r.U32(body + 8), r.U16(body + 12), r.U16(body + 14)};
    } else if (id == "data") {
      if (data) Malformed("a second \"data\" chunk");
      data = r.Bytes(body, count);
    }
    // Chunk bodies are padded to an even length; a missing pad at the very end is forgiven.
    at = body + count + (count & 1);
  }
  if (!format) Malformed("no \"fmt \" chunk");
  if (!data) Malformed("no \"data\" chunk");
  return CheckedWave(*format, *data);
}

}  // namespace kvondaci
