// The built-in catalogue: seven pictures and five sounds in catalogue order, with every
// setting, bound to the embedded bytes of the files under assets/.
#include "assets/catalogue.h"

#include "assets/embedded.h"
#include "media/wave_pack.h"

#include <array>
#include <vector>

namespace kvondaci::assets {
namespace {

// Two fixed tables are built here, one of pictures and one of sounds, and callers get read-only
// views of them. Picture and Sound fill in the settings that all entries share, so a row states
// only what differs. Each table is a static local, built on the first call and kept for the rest
// of the program, so the returned spans stay valid. Row order is the order callers see.
constexpr std::uint32_t kBackgroundKey = 0x005C6995;  // (149, 105, 92)
constexpr std::uint32_t kClFuchsia = 0x00FF00FF;
constexpr std::uint32_t kClBlack = 0x00000000;
constexpr std::uint32_t kAddKey = 0x00000100;   // (0, 1, 0); the glow is not keyed
constexpr std::uint32_t kLogoKey = 0x00040001;  // (1, 0, 4); the logo is not keyed
constexpr std::int32_t kWalkerWidth = 46;
constexpr std::int32_t kWalkerHeight = 78;

// Takes width before height, while ImageEntry declares height first; the designated initialisers
// must follow the declaration order. The key is stored even when transparent is false, as in the
// "add" and "Logo" rows.
ImageEntry Picture(std::string_view name, std::int32_t patternWidth, std::int32_t patternHeight,
                   PictureKind kind, std::span<const std::uint8_t> bytes, bool transparent,
                   std::uint32_t key) {
  return {.Name = name,
          .PatternHeight = patternHeight,
          .PatternWidth = patternWidth,
          .Kind = kind,
          .Picture = bytes,
          .SkipHeight = 0,
          .SkipWidth = 0,
          .SystemMemory = false,
          .Transparent = transparent,
          .TransparentColor = key};
}

// A sound is embedded packed (kvondaci-embed) and unpacked here, once, at set-up: everything
// after this sees the WAVE file's own bytes. A file the packer left alone is used in place.
WaveEntry Sound(std::string_view name, std::span<const std::uint8_t> bytes,
                std::vector<std::uint8_t>& unpacked) {
  if (IsPackedWave(bytes)) {
    unpacked = UnpackWave(bytes);
    bytes = unpacked;
  }
  return {.Name = name, .Looped = false, .MaxPlayingCount = 0, .Wave = bytes};
}

}  // namespace

std::span<const ImageEntry> Images() {
  using enum PictureKind;
  // The array size is part of the type, so change the 7 when adding a row.
  static const std::array<ImageEntry, 7> kImages = {
      Picture("Background", 0, 0, Jpeg, embedded::background_jpg(), true, kBackgroundKey),
      Picture("CUR", 0, 0, Dib, embedded::cur_bmp(), true, kClFuchsia),
      Picture("kvondak01", kWalkerWidth, kWalkerHeight, Dib, embedded::kvondak01_bmp(), true,
              kClFuchsia),
      Picture("kvsmrt", kWalkerWidth, kWalkerHeight, Dib, embedded::kvsmrt_bmp(), true, kClFuchsia),
      Picture("add", 0, 0, Jpeg, embedded::add_jpg(), false, kAddKey),
      Picture("Gameover", 0, 0, Dib, embedded::gameover_bmp(), true, kClBlack),
      Picture("Logo", 0, 0, Jpeg, embedded::logo_jpg(), false, kLogoKey),
  };
  return kImages;
}

std::span<const WaveEntry> Waves() {
  static std::array<std::vector<std::uint8_t>, 5> unpacked;
  static const std::array<WaveEntry, 5> kWaves = {
      Sound("9mm", embedded::sound_9mm_wav(), unpacked[0]),
      Sound("logo", embedded::sound_logo_wav(), unpacked[1]),
      Sound("smrt", embedded::sound_smrt_wav(), unpacked[2]),
      Sound("magie", embedded::sound_magie_wav(), unpacked[3]),
      Sound("bim", embedded::sound_bim_wav(), unpacked[4]),
  };
  return kWaves;
}

std::span<const std::uint8_t> Icon() { return embedded::icon_ico(); }
std::span<const std::uint8_t> Font() { return embedded::font_glyphs(); }

}  // namespace kvondaci::assets
