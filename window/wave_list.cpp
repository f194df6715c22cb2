// The sound list: RIFF WAVE parsing, items with their copies and the play rule, the case-blind
// lookup, and the silent (optionally recording) sound device.
#include "window/wave_list.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace kvondaci {

namespace {

constexpr std::size_t kRiffHeaderSize = 12;  // "RIFF", count, "WAVE"
constexpr std::size_t kChunkHeaderSize = 8;  // id, count
// The part of a "fmt " body that is read; a longer body is accepted and its remaining bytes are
// skipped.
constexpr std::size_t kPcmFormatSize = 16;
constexpr std::uint16_t kFormatPcm = 1;
constexpr int kMaxChannels = 2;
// Far outside these a file is broken, and converting it to the device's rate would blow up its
// size (a 1 Hz sound of 60 KB lasts 17 hours at 44100 Hz).
constexpr std::uint32_t kMinSampleRate = 1000;
constexpr std::uint32_t kMaxSampleRate = 192000;

[[noreturn]] void Malformed(const std::string& what) {
  throw std::runtime_error("Malformed WAVE file: " + what);
}

// Joins the bytes low first, so 0x44 0xAC gives 0xAC44 = 44100 on a host of either byte order.
// Nothing is bounds-checked here: the caller must have made sure that both bytes exist.
std::uint16_t Le16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

// Each byte is widened to unsigned before its shift; as a promoted int, a top byte of 0x80 or more
// would be shifted into the sign bit.
std::uint32_t Le32(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
         (static_cast<std::uint32_t>(b[at + 2]) << 16) |
         (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

bool IdIs(std::span<const std::uint8_t> b, std::size_t at, std::string_view id) {
  return std::equal(id.begin(), id.end(), b.begin() + static_cast<std::ptrdiff_t>(at),
                    [](char c, std::uint8_t u) { return static_cast<std::uint8_t>(c) == u; });
}

// A chunk id for a message: printable characters as they are, others as '?'.
std::string IdText(std::span<const std::uint8_t> b, std::size_t at) {
  // ParseWave also compares this text with "fmt " and "data". Neither holds a '?', so a replaced
  // byte can't make another id pass for one of them.
  std::string id;
  for (std::size_t i = 0; i < 4; ++i) {
    const auto c = b[at + i];
    id += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '?';
  }
  return id;
}

// Changes A to Z only and ignores the locale; other bytes, such as those of accented letters, stay
// as they are and must match exactly.
std::string LowerAscii(std::string_view name) {
  std::string lower(name);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

// The fields stand in the order of the file's format block, and ParseWave fills them by position,
// so reordering them would mix up the values.
struct PcmFormat {
  std::uint16_t Tag = 0;
  std::uint16_t Channels = 0;
  std::uint32_t SampleRate = 0;
  std::uint32_t ByteRate = 0;
  std::uint16_t BlockAlign = 0;
  std::uint16_t BitsPerSample = 0;
};

// The order of the checks matters: channels and bits are limited first, so frameBytes is 1, 2 or 4
// and never zero when it divides the data size below.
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
  // Two channels of 16 bits give 2 * 16 / 8 = 4 bytes a frame.
  const unsigned frameBytes = f.Channels * f.BitsPerSample / 8u;
  if (f.BlockAlign != frameBytes) {
    Malformed("block align " + std::to_string(f.BlockAlign) + " does not match " +
              std::to_string(f.Channels) + " channels of " + std::to_string(f.BitsPerSample) +
              " bits");
  }
  // The product fits in 32 bits because the rate was limited above: at most 192000 * 4 = 768000.
  if (f.ByteRate != f.SampleRate * frameBytes) {
    Malformed("byte rate " + std::to_string(f.ByteRate) + " is not sample rate × block align");
  }
  // Needs its own test, since a size of 0 would pass the whole-frames test that follows.
  if (samples.empty()) Malformed("the data chunk holds no samples");
  if (samples.size() % frameBytes != 0) {
    Malformed("the data chunk (" + std::to_string(samples.size()) +
              " bytes) is not a whole number of " + std::to_string(frameBytes) + "-byte frames");
  }
  return {static_cast<int>(f.SampleRate), f.Channels, f.BitsPerSample, samples};
}

}  // namespace

WaveData ParseWave(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kRiffHeaderSize) {
    Malformed("only " + std::to_string(bytes.size()) + " bytes, too short for a RIFF header");
  }
  if (!IdIs(bytes, 0, "RIFF")) Malformed("no \"RIFF\" at the start");
  if (!IdIs(bytes, 8, "WAVE")) Malformed("the RIFF form is not \"WAVE\"");
  // Held in 64 bits so that adding the 8 header bytes below can't wrap round, even where size_t
  // has 32 bits.
  const std::uint64_t riffCount = Le32(bytes, 4);
  // The count includes the four bytes of "WAVE", so the smallest allowed, 4, puts the end at byte
  // 12, just where the chunk loop starts.
  if (riffCount < 4) Malformed("the RIFF count " + std::to_string(riffCount) + " is below 4");
  if (kChunkHeaderSize + riffCount > bytes.size()) {
    Malformed("the RIFF count " + std::to_string(riffCount) + " runs past the end of the " +
              std::to_string(bytes.size()) + "-byte file");
  }
  // Chunks are read within the RIFF chunk only; trailing bytes after it are not ours.
  const std::size_t end = kChunkHeaderSize + static_cast<std::size_t>(riffCount);

  // Empty until the chunk is met, which tells a missing chunk from a present one and lets a second
  // one be refused.
  std::optional<PcmFormat> format;
  std::optional<std::span<const std::uint8_t>> data;
  std::size_t at = kRiffHeaderSize;
  // A padded step may leave `at` one past `end`, which ends the loop too. With a 5-byte body at
  // byte 20 the next header is looked for at 20 + 5 + 1 = 26.
  while (at < end) {
    if (end - at < kChunkHeaderSize) {
      Malformed("a chunk header at byte " + std::to_string(at) + " is cut off");
    }
    const std::string id = IdText(bytes, at);
    const std::size_t count = Le32(bytes, at + 4);
    const std::size_t body = at + kChunkHeaderSize;
    // Compared with the bytes that remain, not by adding count to body, a sum that could wrap
    // round for a huge count.
    if (count > end - body) {
      Malformed("the \"" + id + "\" chunk (" + std::to_string(count) + " bytes at byte " +
                std::to_string(body) + ") runs past the end of the RIFF chunk");
    }
    if (id == "fmt ") {
      if (format) Malformed("a second \"fmt \" chunk");
      if (count < kPcmFormatSize) {
        Malformed("the \"fmt \" chunk has " + std::to_string(count) + " bytes, not 16");
      }
      format = PcmFormat{Le16(bytes, body),     Le16(bytes, body + 2),  Le32(bytes, body + 4),
                         Le32(bytes, body + 8), Le16(bytes, body + 12), Le16(bytes, body + 14)};
    } else if (id == "data") {
      if (data) Malformed("a second \"data\" chunk");
      data = bytes.subspan(body, count);
    }
    // Chunk bodies are padded to an even length; a missing pad at the very end is forgiven.
    at = body + count + (count & 1);
  }
  // Checked only after all chunks are read, so "fmt " and "data" may come in either order.
  if (!format) Malformed("no \"fmt \" chunk");
  if (!data) Malformed("no \"data\" chunk");
  return CheckedWave(*format, *data);
}

// --- The silent device ---------------------------------------------------------------------

SoundDevice::SoundId SilentSoundDevice::Prepare(std::string_view name, const WaveData&) {
  // The id is the index in names_, so entries are only ever appended; NewCopy numbers its copies
  // in copyOwner_ the same way.
  names_.emplace_back(name);
  return static_cast<SoundId>(names_.size() - 1);
}

SoundDevice::CopyId SilentSoundDevice::NewCopy(SoundId sound) {
  copyOwner_.push_back(sound);
  return static_cast<CopyId>(copyOwner_.size() - 1);
}

void SilentSoundDevice::Start(CopyId copy) {
  if (!record_) return;
  // Goes from copy to sound to name; at() throws for an id that was never given out.
  const auto sound = copyOwner_.at(static_cast<std::size_t>(copy));
  played_.push_back(names_.at(static_cast<std::size_t>(sound)));
}

// Hands the list over and leaves an empty one, so no play is returned twice.
std::vector<std::string> SilentSoundDevice::TakePlayed() { return std::exchange(played_, {}); }

// --- Items and the list --------------------------------------------------------------------

WaveItem::WaveItem(const assets::WaveEntry& entry, SoundDevice& device)
    : entry_(entry), device_(device), maxPlayingCount_(std::max(entry.MaxPlayingCount, 0)) {
  // Catches the parser's error only to put the sound's name in front of it.
  try {
    wave_ = ParseWave(entry_.Wave);
  } catch (const std::exception& e) {
    throw std::runtime_error("Sound '" + std::string(entry_.Name) + "': " + e.what());
  }
  // Without a started device sound_ stays -1, which Play takes as the sign to do nothing.
  if (device_.Started()) sound_ = device_.Prepare(entry_.Name, wave_);
}

// Picks a copy in three steps: the first that has finished, else the front one when the limit is
// reached, else a new one. With a limit of 2 and both copies still sounding, a third play restarts
// copies_[0]; copies_ is never reordered, so "oldest" means first made, not longest sounding.
void WaveItem::Play(bool) {
  if (sound_ < 0) return;  // no device: nothing sounds and nothing is reported
  SoundDevice::CopyId copy = -1;
  const auto finished =
      std::find_if(copies_.begin(), copies_.end(), [&](auto c) { return !device_.Playing(c); });
  if (finished != copies_.end()) {
    copy = *finished;
  } else if (maxPlayingCount_ > 0 && CopyCount() >= maxPlayingCount_) {
    copy = copies_.front();  // at the limit the oldest copy starts over
  } else {
    copy = device_.NewCopy(sound_);
    copies_.push_back(copy);
  }
  // Serves all three cases, as the device's Start stops and rewinds a copy that is still sounding.
  device_.Start(copy);
}

WaveList::WaveList(std::span<const assets::WaveEntry> entries, SoundDevice& device) {
  items_.reserve(entries.size());
  for (const auto& entry : entries) {
    // Each item has its own allocation, so the plain pointers kept in byLowerName_ stay valial
    // when items_ moves its elements.
    items_.push_back(std::make_unique<WaveItem>(entry, device));
    // Of two names that differ only in case, the first one stored is found.
    byLowerName_.try_emplace(LowerAscii(entry.Name), items_.back().get());
  }
}

TWaveCollectionItem& WaveList::Find(std::string_view name) { return Item(name); }

WaveItem& WaveList::Item(std::string_view name) {
  // The key is lowered just as in the constructor, so "Click" and "CLICK" both look up "click"; an
  // unknown name throws and never yields a null item.
  const auto found = byLowerName_.find(LowerAscii(name));
  if (found == byLowerName_.end()) throw EWaveCollectionError(name);
  return *found->second;
}

}  // namespace kvondaci
