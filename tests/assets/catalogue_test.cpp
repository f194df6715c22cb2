// The built-in catalogue: names, settings and order, the files' formats, picture sizes and
// pattern grids, key colours, the crosshair's shot point and the walker frames.
#include "assets/catalogue.h"
#include "media/image_list.h"
#include "media/wave_list.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace kvondaci {
namespace {

using assets::ImageEntry;
using assets::PictureKind;
using assets::WaveEntry;
using Bytes = std::span<const std::uint8_t>;

// Pixel keeps red in bits 16 to 23 and blue in bits 0 to 7.
constexpr Pixel kFuchsia = 0xFF00FF;
// The same colour stands in the Background entry as 0x005C6995: the catalogue's colours keep red
// in the low byte, so the two notations have red and blue swapped.
constexpr Pixel kBackgroundKey = 0x95695C;  // (149, 105, 92)

// Little-endian reads for the BMP, WAVE and icon headers: bytes 0x22 0x56 give 0x5622, which is
// 22050. There is no bounds check, so the caller must know that the bytes exist.
std::uint32_t Le16(Bytes b, std::size_t at) { return b[at] | (b[at + 1] << 8); }
std::uint32_t Le32(Bytes b, std::size_t at) { return Le16(b, at) | (Le16(b, at + 2) << 16); }
// JPEG stores its lengths and dimensions high byte first: 0x02 0x65 is 613.
std::uint32_t Be16(Bytes b, std::size_t at) { return (b[at] << 8) | b[at + 1]; }

// The match is exact, letter case included, unlike the lookup of the lists. An unknown name
// throws, so a misspelt test fails with that name in the message.
const ImageEntry& ImageNamed(std::string_view name) {
  for (const ImageEntry& e : assets::Images())
    if (e.Name == name) return e;
  throw std::runtime_error("no image " + std::string(name));
}

const WaveEntry& WaveNamed(std::string_view name) {
  for (const WaveEntry& e : assets::Waves())
    if (e.Name == name) return e;
  throw std::runtime_error("no sound " + std::string(name));
}

// The decoder is chosen by the entry's Kind alone, not by looking at the bytes; whatever is not
// Jpeg goes to the BMP decoder.
Image Decoded(const ImageEntry& e) {
  return e.Kind == PictureKind::Jpeg ? DecodeJpeg(e.Picture) : DecodeBmp(e.Picture);
}

// Pixels lie row after row without padding. The coordinates are not checked, so a test has to stay
// within Width and Height.
Pixel At(const Image& image, int x, int y) {
  return image.Pixels[static_cast<std::size_t>(y) * image.Width + x];
}

// The largest channel difference between two pixels.
int Distance(Pixel a, Pixel b) {
  // The result is the largest single difference, not a sum: 0xFF00FF against 0xFF30FF gives 48.
  // The channels become int before the subtraction so that a negative difference survives until
  // abs.
  int d = 0;
  for (int shift : {0, 8, 16})
    d = std::max(
        d, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
  return d;
}

// One expected catalogue entry, written out independently of the catalogue. Patterns is not a
// stored setting but the number of frames that the picture size and pattern size must yield; a
// pattern size of 0 by 0 goes with one pattern.
struct ImageCase {
  std::string_view Name;
  PictureKind Kind;
  int Width, Height;
  std::int32_t PatternWidth, PatternHeight;
  int Patterns;
  bool Transparent;
  std::uint32_t TransparentColor;
};

// The order of the rows is part of the expectation, as the entries are compared by index. The
// strips give 552 / 46 = 12 patterns, and 369 / 46 = 8 with one column left over.
constexpr ImageCase kImages[] = {
    {"Background", PictureKind::Jpeg, 613, 360, 0, 0, 1, true, 0x005C6995},
    {"CUR", PictureKind::Dib, 38, 38, 0, 0, 1, true, 0x00FF00FF},
    {"kvondak01", PictureKind::Dib, 552, 78, 46, 78, 12, true, 0x00FF00FF},
    {"kvsmrt", PictureKind::Dib, 369, 78, 46, 78, 8, true, 0x00FF00FF},
    {"add", PictureKind::Jpeg, 100, 100, 0, 0, 1, false, 0x00000100},
    {"Gameover", PictureKind::Dib, 194, 59, 0, 0, 1, true, 0x00000000},
    {"Logo", PictureKind::Jpeg, 52, 42, 0, 0, 1, false, 0x00040001},
};

// SampleBytes counts the data chunk's contents only, without the 44 header bytes in front of it.
struct WaveCase {
  std::string_view Name;
  std::uint32_t SampleRate;
  std::uint32_t Bits;
  std::uint32_t SampleBytes;
};

// Keep the order: entries are compared by index, the headroom table below pairs with these rows by
// index, and the gunshot test takes row 0 as "9mm".
constexpr WaveCase kWaves[] = {
    {"9mm", 22050, 8, 13980},     {"logo", 11025, 8, 66068}, {"smrt", 22050, 16, 40768},
    {"magie", 44100, 16, 123920}, {"bim", 22050, 8, 69352},
};

TEST(AssetCatalogue, ImagesInOrderWithEverySetting) {
  const auto images = assets::Images();
  // This has to stop the test on a mismatch, because the loop indexes kImages by the catalogue's
  // size.
  ASSERT_EQ(images.size(), std::size(kImages));
  for (std::size_t i = 0; i < images.size(); ++i) {
    const ImageEntry& e = images[i];
    const ImageCase& c = kImages[i];
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(e.Name, c.Name);
    EXPECT_EQ(e.Kind, c.Kind);
    EXPECT_EQ(e.PatternWidth, c.PatternWidth);
    EXPECT_EQ(e.PatternHeight, c.PatternHeight);
    EXPECT_EQ(e.SkipWidth, 0);
    EXPECT_EQ(e.SkipHeight, 0);
    EXPECT_FALSE(e.SystemMemory);
    EXPECT_EQ(e.Transparent, c.Transparent);
    EXPECT_EQ(e.TransparentColor, c.TransparentColor);
  }
}

TEST(AssetCatalogue, SoundsInOrderNeverLoopedNorLimited) {
  const auto waves = assets::Waves();
  ASSERT_EQ(waves.size(), std::size(kWaves));
  for (std::size_t i = 0; i < waves.size(); ++i) {
    SCOPED_TRACE(kWaves[i].Name);
    EXPECT_EQ(waves[i].Name, kWaves[i].Name);
    EXPECT_FALSE(waves[i].Looped);
    // With 0, WaveItem::Play skips its limit branch: when no finished copy is free it makes a new
    // one, so plays overlap instead of restarting the oldest copy.
    EXPECT_EQ(waves[i].MaxPlayingCount, 0);
  }
}

// --- file formats, read from the headers ------------------------------------------------------

struct JpegMarkers {
  bool Jfif101 = false;
  // Segments are counted rather than flagged, so a repeated frame header or scan shows up as 2.
  // For Dqt and Dht the count is of tables, since one segment may hold several.
  int Sof0 = 0, OtherSof = 0, Dqt = 0, Dht = 0, Dri = 0, Sos = 0;
  int Width = 0, Height = 0, Precision = 0;
  std::vector<std::pair<int, int>> Components;  // sampling byte, quantisation table
  std::vector<int> QuantTables;
  std::vector<std::vector<std::uint8_t>> HuffmanCounts;  // class/id byte, then 16 counts
};

// Walks the marker segments from the start of the file up to the first scan and notes what the
// headers say, without decoding anything. Bytes that do not open with FF D8 give the default
// result, whose zeros then fail the expectations.
JpegMarkers ScanJpeg(Bytes b) {
  JpegMarkers m;
  if (b.size() < 4 || b[0] != 0xFF || b[1] != 0xD8) return m;
  std::size_t at = 2;
  while (at + 4 <= b.size()) {
    if (b[at] != 0xFF) break;
    const int marker = b[at + 1];
    // The stored length includes its own two bytes but not the two marker bytes. The contents
    // therefore start at at + 4 and the segment ends at at + 2 + len.
    const std::size_t len = Be16(b, at + 2);
    const std::size_t body = at + 4;
    // The identifier is five bytes with its closing zero. The explicit length 5 is needed because
    // a string_view made from the bare literal would stop before that zero. The two bytes after it
    // are the major and minor version.
    if (marker == 0xE0 && len >= 16 &&
        std::string_view(reinterpret_cast<const char*>(&b[body]), 5) ==
            std::string_view("JFIF\0", 5))
      m.Jfif101 = b[body + 5] == 1 && b[body + 6] == 1;
    // The baseline frame header holds the precision, height, width and component count, then three
    // bytes for each component. The first of those three is the component's id, which is skipped.
    if (marker == 0xC0) {
      ++m.Sof0;
      m.Precision = b[body];
      m.Height = static_cast<int>(Be16(b, body + 1));
      m.Width = static_cast<int>(Be16(b, body + 3));
      for (int k = 0; k < b[body + 5]; ++k)
        m.Components.emplace_back(b[body + 6 + k * 3 + 1], b[body + 6 + k * 3 + 2]);
    } else if (marker >= 0xC1 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
               marker != 0xCC) {
      // C4, C8 and CC lie within the range of the frame markers but are no frame headers; C4, for
      // one, carries the Huffman tables counted below.
      ++m.OtherSof;
    }
    // An 8-bit table takes 65 bytes: one for precision and id, then 64 values. For a 16-bit table
    // the extra 64 and the loop's own 65 make 129.
    if (marker == 0xDB)
      for (std::size_t p = body; p < at + 2 + len; p += 65) {
        ++m.Dqt;
        m.QuantTables.push_back(b[p] & 0x0F);
        if (b[p] >> 4) p += 64;  // 16-bit table
      }
    // The step depends on the table: a class/id byte, 16 counts, then as many symbols as the
    // counts add up to. The first standard table has 12 symbols, so the next one starts 29 bytes
    // later.
    if (marker == 0xC4)
      for (std::size_t p = body; p < at + 2 + len;) {
        ++m.Dht;
        std::vector<std::uint8_t> counts(b.begin() + p, b.begin() + p + 17);
        int symbols = 0;
        for (int k = 1; k <= 16; ++k)
          symbols += counts[k];
        m.HuffmanCounts.push_back(counts);
        p += 17 + symbols;
      }
    if (marker == 0xDD) ++m.Dri;
    // The scan's data has no segment length to step over, so the walk has to end here.
    if (marker == 0xDA) {
      ++m.Sos;
      break;  // entropy-coded data follows
    }
    at += 2 + len;
  }
  return m;
}

// Baseline files in one common form, so the decoder has to cope with no progressive scans, restart
// intervals or custom Huffman tables. The vectors are compared whole, which fixes the order of the
// tables in the file as well as their contents.
TEST(AssetFiles, JpegsAreBaselineJfif420WithStandardTables) {
  // The code counts of the standard tables (class/id, then codes of length 1 to 16).
  const std::vector<std::vector<std::uint8_t>> kStandard = {
      {0x00, 0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0},
      {0x10, 0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7D},
      {0x01, 0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0},
      {0x11, 0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 0x77},
  };
  for (const ImageCase& c : kImages) {
    if (c.Kind != PictureKind::Jpeg) continue;
    SCOPED_TRACE(c.Name);
    const JpegMarkers m = ScanJpeg(ImageNamed(c.Name).Picture);
    EXPECT_TRUE(m.Jfif101);
    EXPECT_EQ(m.Sof0, 1);
    EXPECT_EQ(m.OtherSof, 0);
    EXPECT_EQ(m.Precision, 8);
    EXPECT_EQ(m.Width, c.Width);
    EXPECT_EQ(m.Height, c.Height);
    // A sampling byte holds the horizontal factor in its high half and the vertical in its low
    // half. 0x22 against 0x11 means brightness at full resolution and both colour components
    // halved in each direction.
    const std::vector<std::pair<int, int>> yuv420 = {{0x22, 0}, {0x11, 1}, {0x11, 1}};
    EXPECT_EQ(m.Components, yuv420);
    EXPECT_EQ(m.QuantTables, (std::vector<int>{0, 1}));
    EXPECT_EQ(m.HuffmanCounts, kStandard);
    EXPECT_EQ(m.Dri, 0);
    EXPECT_EQ(m.Sos, 1);
  }
}

TEST(AssetFiles, BitmapsAre24BitUncompressedWithFileHeader) {
  for (const ImageCase& c : kImages) {
    if (c.Kind != PictureKind::Dib) continue;
    SCOPED_TRACE(c.Name);
    const Bytes b = ImageNamed(c.Name).Picture;
    // Rows are padded to a multiple of four bytes. For width 369 that is 1107 bytes of pixels and
    // a stride of 1108; for width 552 the 1656 bytes need no padding.
    const std::uint32_t stride = (static_cast<std::uint32_t>(c.Width) * 3 + 3) & ~3u;
    const std::uint32_t imageSize = stride * static_cast<std::uint32_t>(c.Height);
    // 54 is the 14-byte file header plus the 40-byte info header. The test must stop here on a
    // wrong size, because the reads below rely on it.
    ASSERT_EQ(b.size(), 54 + imageSize);
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    EXPECT_EQ(Le32(b, 2), b.size());
    EXPECT_EQ(Le32(b, 10), 54u);  // pixel rows right after the headers
    EXPECT_EQ(Le32(b, 14), 40u);
    EXPECT_EQ(Le32(b, 18), static_cast<std::uint32_t>(c.Width));
    EXPECT_EQ(Le32(b, 22), static_cast<std::uint32_t>(c.Height));  // positive: bottom row first
    EXPECT_EQ(Le16(b, 26), 1u);
    EXPECT_EQ(Le16(b, 28), 24u);
    // Compression 0 means plain rows. The four zeros after the image size are the two resolutions
    // and the two palette counts.
    EXPECT_EQ(Le32(b, 30), 0u);
    EXPECT_EQ(Le32(b, 34), imageSize);
    EXPECT_EQ(Le32(b, 38), 0u);
    EXPECT_EQ(Le32(b, 42), 0u);
    EXPECT_EQ(Le32(b, 46), 0u);
    EXPECT_EQ(Le32(b, 50), 0u);
    // row padding is zero
    for (int row = 0; row < c.Height; ++row)
      for (std::uint32_t k = static_cast<std::uint32_t>(c.Width) * 3; k < stride; ++k)
        ASSERT_EQ(b[54 + row * stride + k], 0) << "row " << row;
  }
}

TEST(AssetFiles, SoundsArePcmMonoWithOnlyFmtAndData) {
  for (const WaveCase& c : kWaves) {
    SCOPED_TRACE(c.Name);
    const Bytes b = WaveNamed(c.Name).Wave;
    // 44 is 12 bytes of RIFF header, 24 of the "fmt " chunk and 8 of the data chunk's header. The
    // exact size leaves no room for another chunk, and the fixed offsets below depend on it.
    ASSERT_EQ(b.size(), 44 + c.SampleBytes);
    EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(b.data()), 4), "RIFF");
    // The RIFF size leaves out the tag and the size field themselves, hence the 8.
    EXPECT_EQ(Le32(b, 4), b.size() - 8);
    EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(&b[8]), 8), "WAVEfmt ");
    EXPECT_EQ(Le32(b, 16), 16u);
    EXPECT_EQ(Le16(b, 20), 1u);  // PCM
    EXPECT_EQ(Le16(b, 22), 1u);  // mono
    EXPECT_EQ(Le32(b, 24), c.SampleRate);
    // Bytes per second, with one channel: 22050 samples of 16 bits make 44100.
    EXPECT_EQ(Le32(b, 28), c.SampleRate * c.Bits / 8);
    EXPECT_EQ(Le16(b, 32), c.Bits / 8);
    EXPECT_EQ(Le16(b, 34), c.Bits);
    EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(&b[36]), 4), "data");
    EXPECT_EQ(Le32(b, 40), c.SampleBytes);

    // The parser has to agree with the raw header fields, and its Samples must cover the data
    // chunk without the headers.
    const WaveData parsed = ParseWave(b);
    EXPECT_EQ(parsed.SampleRate, static_cast<int>(c.SampleRate));
    EXPECT_EQ(parsed.Channels, 1);
    EXPECT_EQ(parsed.BitsPerSample, static_cast<int>(c.Bits));
    EXPECT_EQ(parsed.Samples.size(), c.SampleBytes);
  }
}

// A sample as a fraction of full scale.
std::vector<double> Samples(const WaveCase& c) {
  // The fixed offset holds only for the layout that SoundsArePcmMonoWithOnlyFmtAndData checks.
  const Bytes data = WaveNamed(c.Name).Wave.subspan(44);
  std::vector<double> out;
  // 8-bit WAVE samples are unsigned with silence at 128, so 0 becomes -1.0 and 255 becomes about
  // 0.992.
  if (c.Bits == 8) {
    for (std::uint8_t v : data)
      out.push_back((v - 128) / 128.0);
  } else {
    // 16-bit samples are signed, and the cast restores the sign that Le16 drops: 0x8000 becomes
    // -1.0.
    for (std::size_t i = 0; i + 1 < data.size(); i += 2)
      out.push_back(static_cast<std::int16_t>(Le16(data, i)) / 32768.0);
  }
  return out;
}

double Peak(const std::vector<double>& s) {
  double peak = 0;
  for (double v : s)
    peak = std::max(peak, std::abs(v));
  return peak;
}

// Full scale is 0 dB and half of it about -6; a fraction of 0 gives minus infinity.
double Dbfs(double fraction) { return 20 * std::log10(fraction); }

TEST(AssetFiles, SoundsStartAndEndSilentAndLeaveRoomToOverlap) {
  // How many copies may sound at their peaks together without clipping: seven "magie" start in
  // one frame, "bim" rings on under the next; shots and kills pile up only through the limiter.
  struct Headroom {
    std::string_view Name;
    int Copies;
  };
  // Row i belongs to kWaves[i], so a change of order there has to be made here too.
  constexpr Headroom kHeadroom[] = {{"9mm", 1}, {"logo", 1}, {"smrt", 1}, {"magie", 7}, {"bim", 2}};
  for (std::size_t i = 0; i < std::size(kWaves); ++i) {
    SCOPED_TRACE(kWaves[i].Name);
    const std::vector<double> s = Samples(kWaves[i]);
    // One quantisation step. An 8-bit sound may thus begin or end on 127, 128 or 129, which is too
    // small a jump to click.
    const double step = kWaves[i].Bits == 8 ? 1 / 128.0 : 1 / 32768.0;
    EXPECT_LE(std::abs(s.front()), step);
    EXPECT_LE(std::abs(s.back()), step);
    const double peak = Peak(s);
    EXPECT_GT(peak, 0.05) << "not silent";
    // Copies are assumed to add up at their peaks, the worst case. For "magie" the peak must stay
    // below 1/7, about 0.143, and above the floor of 0.05.
    EXPECT_LT(peak * kHeadroom[i].Copies, 1.0);
  }
}

TEST(AssetFiles, TheShotIsLoudestTheDeathCryCarriesOverItTheShimmersStayUnder) {
  constexpr double kShotAtLeastDbfs = -3;
  constexpr double kCryWithinDb = 6;      // of the shot's peak
  constexpr double kShimmersBelowDb = 3;  // seven together, under the shot's peak
  // Peaks are measured from the stored samples, so the test judges the files and not the mixing.
  const auto peakOf = [](std::string_view name) {
    for (const WaveCase& c : kWaves)
      if (c.Name == name) return Peak(Samples(c));
    throw std::runtime_error("no sound " + std::string(name));
  };
  const double shot = peakOf("9mm");
  const double cry = peakOf("smrt");
  const double shimmer = peakOf("magie");
  EXPECT_GE(Dbfs(shot), kShotAtLeastDbfs);
  EXPECT_LE(cry, shot);
  // 6 dB below is about half the amplitude, so the cry's peak lies between roughly half of the
  // shot's and the whole of it.
  EXPECT_GE(Dbfs(cry), Dbfs(shot) - kCryWithinDb);
  // the seven copies start on the same sample, so their peaks add
  EXPECT_LE(Dbfs(7 * shimmer), Dbfs(shot) - kShimmersBelowDb);
}

TEST(AssetFiles, GunshotDiesWithinHalfASecond) {
  const std::vector<double> s = Samples(kWaves[0]);
  // One sample is one byte in this 8-bit mono file, so indices are sample times: 22050 / 20 cuts
  // to 1102. The file's 13980 samples leave 2954 after the half-second mark to be judged.
  constexpr std::size_t kBurstEnd = 22050 / 20;  // the first 50 ms
  constexpr std::size_t kHalfSecond = 22050 / 2;
  double burst = 0, after = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (i < kBurstEnd) burst = std::max(burst, std::abs(s[i]));
    if (i > kHalfSecond) after = std::max(after, std::abs(s[i]));
  }
  // A twentieth of the burst is about 26 dB down.
  EXPECT_LT(after, burst / 20);
}

// --- decoded pictures -------------------------------------------------------------------------

TEST(AssetPictures, DecodeToTheirSizesAndPatternGrids) {
  for (const ImageCase& c : kImages) {
    SCOPED_TRACE(c.Name);
    const ImageEntry& e = ImageNamed(c.Name);
    const Image image = Decoded(e);
    EXPECT_EQ(image.Width, c.Width);
    EXPECT_EQ(image.Height, c.Height);
    // The grid is cut from the decoded size with the entry's own settings, so a wrong picture and
    // a wrong pattern size both show in the count.
    const std::vector<TRect> patterns = CutPatterns(image.Width, image.Height, e.PatternWidth,
                                                    e.PatternHeight, e.SkipWidth, e.SkipHeight);
    EXPECT_EQ(static_cast<int>(patterns.size()), c.Patterns);
  }
}

TEST(AssetPictures, TheLastColumnOfTheShotWalkerIsInNoPattern) {
  const ImageEntry& e = ImageNamed("kvsmrt");
  const std::vector<TRect> patterns = CutPatterns(369, 78, e.PatternWidth, e.PatternHeight, 0, 0);
  ASSERT_EQ(patterns.size(), 8u);
  // Right is exclusive: 368 means the last covered column is 367. The strip's column 368 is the
  // remainder of 369 = 8 * 46 + 1.
  for (const TRect& r : patterns)
    EXPECT_LE(r.Right, 368);
  EXPECT_EQ(patterns.back(), (TRect{322, 0, 368, 78}));
}

TEST(AssetPictures, PreparedItemsHaveTheirPatternCounts) {
  ImageList list(assets::Images());
  list.Prepare();
  for (const ImageCase& c : kImages) {
    SCOPED_TRACE(c.Name);
    ImageItem& item = list.Item(c.Name);
    EXPECT_EQ(item.PatternCount(), c.Patterns);
    // Valid indices run from 0 to the count less one; the count itself must yield no pattern
    // rather than wrap or clamp.
    EXPECT_TRUE(item.Pattern(c.Patterns - 1).has_value());
    EXPECT_FALSE(item.Pattern(c.Patterns).has_value());
  }
}

// Both the stored and the requested name must be folded: "CUR" is stored in capitals and found as
// "cur". The entry keeps its stored spelling, which is what the expectations compare.
TEST(AssetPictures, LookupIgnoresLetterCase) {
  ImageList list(assets::Images());
  for (std::string_view name : {"GameOver", "gameover", "GAMEOVER", "Gameover", "gAmEoVeR"})
    EXPECT_EQ(list.Item(name).Entry().Name, "Gameover") << name;
  EXPECT_EQ(list.Item("cur").Entry().Name, "CUR");
  EXPECT_EQ(list.Item("KVSMRT").Entry().Name, "kvsmrt");
  // WaveList needs a device to be constructed with; nothing is played here.
  SilentSoundDevice device;
  WaveList waves(assets::Waves(), device);
  EXPECT_EQ(waves.Item("MAGIE").Name(), "magie");
  EXPECT_EQ(waves.Item("9MM").Name(), "9mm");
}

// The entry is marked transparent with this key, so a pixel of exactly that colour would count as
// see-through. JPEG coding can shift colours slightly, hence a check of the decoded pixels.
TEST(AssetPictures, BackgroundHasNoPixelOfItsKeyColour) {
  const Image background = Decoded(ImageNamed("Background"));
  EXPECT_EQ(std::count(background.Pixels.begin(), background.Pixels.end(), kBackgroundKey), 0);
}

TEST(AssetPictures, CrosshairShotPointBesideTheRedDot) {
  const Image cur = Decoded(ImageNamed("CUR"));
  ASSERT_EQ(cur.Width, 38);
  // the cursor position, drawn 17 pixels down and right of the picture's corner, is left out
  EXPECT_EQ(At(cur, 17, 17), kFuchsia);
  for (int y = 18; y <= 19; ++y)
    for (int x = 18; x <= 19; ++x)
      EXPECT_EQ(At(cur, x, y), 0xFF0000u) << x << "," << y;
  // nothing else is red; everything else is black or the ground
  int red = 0;
  for (Pixel p : cur.Pixels) {
    red += p == 0xFF0000;
    EXPECT_TRUE(p == 0xFF0000 || p == 0 || p == kFuchsia) << std::hex << p;
  }
  // These four are the 2 by 2 dot checked above, so no other red pixel exists.
  EXPECT_EQ(red, 4);
  // the outer circle touches all four edges in the middle of each
  for (int k = 18; k <= 19; ++k) {
    EXPECT_EQ(At(cur, 0, k), 0u);
    EXPECT_EQ(At(cur, 37, k), 0u);
    EXPECT_EQ(At(cur, k, 0), 0u);
    EXPECT_EQ(At(cur, k, 37), 0u);
  }
  EXPECT_EQ(At(cur, 0, 0), kFuchsia);
  // the middle circle spans pixels 8 to 29 and the ring 15 to 22: on row 17, just off the
  // lines, their outermost pixels show
  for (int x : {8, 29, 15, 22})
    EXPECT_EQ(At(cur, x, 17), 0u) << x;
  for (int x : {7, 30})
    EXPECT_EQ(At(cur, x, 17), kFuchsia) << x;
  // the lines run from the outer circle to the ring, two pixels wide
  for (int k = 1; k <= 36; ++k) {
    // Columns and rows 16 to 21 are the ring's inside, where the lines must stop; the ring's own
    // pixels at 15 and 22 still count as line.
    if (k >= 16 && k <= 21) continue;
    for (int a = 18; a <= 19; ++a) {
      EXPECT_EQ(At(cur, k, a), 0u) << k << "," << a;
      EXPECT_EQ(At(cur, a, k), 0u) << a << "," << k;
    }
  }
  // inside the ring, only the dot
  const auto insideRing = [](int x, int y) {
    // Six by six pixels without the four corners, 32 in all. Taking away the dot leaves 28 that
    // must show the ground.
    return (y >= 17 && y <= 20 && x >= 16 && x <= 21) ||
           ((y == 16 || y == 21) && x >= 17 && x <= 20);
  };
  for (int y = 0; y < 38; ++y)
    for (int x = 0; x < 38; ++x)
      if (insideRing(x, y) && !(x >= 18 && x <= 19 && y >= 18 && y <= 19)) {
        EXPECT_EQ(At(cur, x, y), kFuchsia) << x << "," << y;
      }
}

// One 46-pixel-wide frame of a walker strip, addressed with its own coordinates: x = 3 in frame 2
// is column 95 of the strip. It holds the strip by value.
struct Frame {
  Image Strip;
  int Index;
  Pixel operator()(int x, int y) const { return At(Strip, Index * 46 + x, y); }
};

TEST(AssetPictures, WalkerFramesStandOnACleanKeyGround) {
  for (std::string_view name : {"kvondak01", "kvsmrt"}) {
    const Image strip = Decoded(ImageNamed(name));
    // Whole frames only: 369 / 46 gives 8, and the odd last column is not examined.
    const int frames = strip.Width / 46;
    for (int f = 0; f < frames; ++f) {
      SCOPED_TRACE(std::string(name) + " frame " + std::to_string(f));
      const Frame frame{strip, f};
      // The bounds start outside the frame, on the far side, so the first figure pixel replaces
      // all four.
      int figure = 0, lowest = -1, left = 46, right = -1, top = 78;
      for (int y = 0; y < 78; ++y)
        for (int x = 0; x < 46; ++x) {
          const Pixel p = frame(x, y);
          if (p == kFuchsia) continue;
          ++figure;
          // At least one channel must be 48 or more away from the key. A blended edge pixel close
          // to fuchsia would not equal the key and would be drawn as a coloured fringe.
          ASSERT_GE(Distance(p, kFuchsia), 48) << "near the key at " << x << "," << y;
          lowest = std::max(lowest, y);
          top = std::min(top, y);
          left = std::min(left, x);
          right = std::max(right, x);
        }
      EXPECT_GT(figure, 150) << "blank";
      // Every frame has its feet on the same row, leaving row 77 as ground, so the figure does not
      // bob between frames.
      EXPECT_EQ(lowest, 76);
      EXPECT_GE(top, 1);
      // A free first column keeps each figure apart from the frame to its left.
      EXPECT_GE(left, 1);
      EXPECT_LE(right, 45);
    }
  }
}

// Exact comparison of every pixel; a and b must be whole frames within the strip.
bool SameFrame(const Image& strip, int a, int b) {
  for (int y = 0; y < 78; ++y)
    for (int x = 0; x < 46; ++x)
      if (At(strip, a * 46 + x, y) != At(strip, b * 46 + x, y)) return false;
  return true;
}

TEST(AssetPictures, WalkingStridesRepeatWhereTheLegsMeet) {
  const Image walk = Decoded(ImageNamed("kvondak01"));
  EXPECT_TRUE(SameFrame(walk, 0, 6));
  EXPECT_TRUE(SameFrame(walk, 1, 5));
  // Guards against a strip whose frames are all alike, which would pass the two equalities above.
  EXPECT_FALSE(SameFrame(walk, 0, 3));
  EXPECT_FALSE(SameFrame(walk, 3, 9));  // the other leg in front
}

TEST(AssetPictures, GameOverIsRedCaptionOnExactBlack) {
  const Image over = Decoded(ImageNamed("Gameover"));
  int red = 0;
  for (int y = 0; y < over.Height; ++y)
    for (int x = 0; x < over.Width; ++x) {
      const Pixel p = At(over, x, y);
      // The picture is 59 rows high, so these are its first and last rows. They must be exactly 0,
      // the entry's key colour.
      if (y == 0 || y == 58) {
        EXPECT_EQ(p, 0u) << x << "," << y;
      }
      const int r = p >> 16, g = (p >> 8) & 0xFF, b = p & 0xFF;
      // Black and grey pass this too; it only rules out pixels where green or blue outweighs red.
      // The count of bright reds below shows that a caption is there.
      EXPECT_GE(r, std::max(g, b)) << "not red at " << x << "," << y;
      red += r > 150;
    }
  EXPECT_GT(red, 1500);
}

TEST(AssetPictures, GlowAndLogoLieOnBlack) {
  const Image glow = Decoded(ImageNamed("add"));
  const Image logo = Decoded(ImageNamed("Logo"));
  // The points are opposite corners of each picture, 100 by 100 and 52 by 42. The tolerance of 6
  // allows for JPEG's loss, and pointers keep the tuples from copying the images.
  for (const auto& [image, x, y] : {std::tuple{&glow, 0, 0}, std::tuple{&glow, 99, 99},
                                    std::tuple{&logo, 0, 0}, std::tuple{&logo, 51, 41}})
    EXPECT_LE(Distance(At(*image, x, y), 0), 6) << x << "," << y;
  const Pixel middle = At(glow, 50, 50);
  EXPECT_GT(middle >> 16, 200u);
  EXPECT_GT((middle >> 8) & 0xFF, 200u);
}

TEST(AssetIcon, Is32By32In16ColoursWithAMask) {
  const Bytes ico = assets::Icon();
  // A 6-byte directory and a 16-byte entry make 22, then come the 40-byte header, 16 palette
  // colours of 4 bytes, 32 rows of 16 bytes at 4 bits a pixel and 32 mask rows of 4 bytes: 766 in
  // all.
  ASSERT_GE(ico.size(), 22u + 40 + 64 + 32 * 16 + 32 * 4);
  EXPECT_EQ(Le16(ico, 0), 0u);
  EXPECT_EQ(Le16(ico, 2), 1u);
  EXPECT_EQ(Le16(ico, 4), 1u);
  EXPECT_EQ(ico[6], 32);
  EXPECT_EQ(ico[7], 32);
  EXPECT_EQ(ico[8], 16);
  // The image's offset comes from the last field of the directory entry, and all later positions
  // are counted from it.
  const std::size_t image = Le32(ico, 18);
  EXPECT_EQ(Le32(ico, image), 40u);
  EXPECT_EQ(Le32(ico, image + 8), 64u);  // colour rows and mask rows
  EXPECT_EQ(Le16(ico, image + 14), 4u);
  // the mask leaves the corners out and keeps some of the figure
  const std::size_t mask = image + 40 + 64 + 32 * 16;
  // A clear mask bit is an opaque pixel, hence the negation in the count.
  int opaque = 0;
  for (int row = 0; row < 32; ++row)
    for (int byte = 0; byte < 4; ++byte)
      for (int bit = 0; bit < 8; ++bit)
        opaque += !((ico[mask + row * 4 + byte] >> bit) & 1);
  // The mask's rows run from the bottom up and the top bit is the leftmost pixel, so this is the
  // bottom-left corner.
  EXPECT_EQ(ico[mask] & 0x80, 0x80);
  EXPECT_GT(opaque, 100);
  EXPECT_LT(opaque, 32 * 32 / 2);
}

}  // namespace
}  // namespace kvondaci
