// Sounds made in code for the WAVE reader, sound-list and mixer tests: RIFF files chunk by chunk,
// the canonical 44-byte header and the offsets into it, and small sample runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace kvondaci::testing {

using Bytes = std::vector<std::uint8_t>;

inline void Put16(Bytes& b, std::size_t at, std::uint16_t v) {
  b[at] = v & 0xFF;
  b[at + 1] = v >> 8;
}

inline void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i)
    b[at + i] = (v >> (8 * i)) & 0xFF;
}

inline void Append16(Bytes& b, std::uint16_t v) {
  b.push_back(v & 0xFF);
  b.push_back(v >> 8);
}

inline void Append32(Bytes& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i)
    b.push_back((v >> (8 * i)) & 0xFF);
}

inline Bytes Chunk(std::string_view id, const Bytes& body) {
  Bytes c(id.begin(), id.end());
  Append32(c, static_cast<std::uint32_t>(body.size()));
  c.insert(c.end(), body.begin(), body.end());
  if (body.size() % 2 == 1) c.push_back(0);
  return c;
}

inline Bytes FmtChunk(int channels, int rate, int bits) {
  Bytes f;
  Append16(f, 1);
  Append16(f, static_cast<std::uint16_t>(channels));
  Append32(f, static_cast<std::uint32_t>(rate));
  Append32(f, static_cast<std::uint32_t>(rate * channels * bits / 8));
  Append16(f, static_cast<std::uint16_t>(channels * bits / 8));
  Append16(f, static_cast<std::uint16_t>(bits));
  return Chunk("fmt ", f);
}

inline Bytes Riff(const std::vector<Bytes>& chunks) {
  Bytes body{'W', 'A', 'V', 'E'};
  for (const auto& c : chunks)
    body.insert(body.end(), c.begin(), c.end());
  Bytes file{'R', 'I', 'F', 'F'};
  Append32(file, static_cast<std::uint32_t>(body.size()));
  file.insert(file.end(), body.begin(), body.end());
  return file;
}

// A canonical 44-byte header and then the samples; the offsets below are into this layout.
inline Bytes MakeWave(int channels, int rate, int bits, const Bytes& samples) {
  return Riff({FmtChunk(channels, rate, bits), Chunk("data", samples)});
}
// Offsets into the canonical header.
namespace wave_layout {
inline constexpr std::size_t kFmtCountAt = 16, kTagAt = 20, kChannelsAt = 22, kRateAt = 24,
                             kByteRateAt = 28, kAlignAt = 32, kBitsAt = 34, kDataIdAt = 36,
                             kDataCountAt = 40, kSamplesAt = 44;
}  // namespace wave_layout

// A 16-bit mono square wave, period 20 frames, at +-amplitude.
inline Bytes SquareSamples(int frames, std::int16_t amplitude) {
  Bytes s;
  for (int i = 0; i < frames; ++i) {
    Append16(s, static_cast<std::uint16_t>((i / 10) % 2 == 0 ? amplitude : -amplitude));
  }
  return s;
}

inline Bytes TenSamples8() { return {0x80, 0xFF, 0x00, 0x80, 0xC0, 0x40, 0x80, 0xFF, 0x00, 0x80}; }

}  // namespace kvondaci::testing
