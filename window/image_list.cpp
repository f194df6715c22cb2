// GameImageList: decoding the built-in JPEG and BMP pictures, cutting them into patterns, the
// draws of an item, and the case-insensitive lookup.
#include "window/image_list.h"

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
#include <limits>
#include <stdexcept>

namespace kvondaci {

namespace {

constexpr std::size_t kBmpFileHeaderSize = 14;
constexpr std::uint32_t kBmpInfoHeaderSize = 40;
constexpr std::uint16_t kBmpBitsPerPixel = 24;
constexpr std::uint32_t kBmpUncompressed = 0;  // BI_RGB
constexpr std::size_t kBmpBytesPerPixel = 3;
constexpr std::size_t kBmpRowAlignment = 4;
constexpr std::size_t kNameHashBasis = 14695981039346656037ull;  // FNV-1a 64
constexpr std::size_t kNameHashPrime = 1099511628211ull;

// ---- JPEG ----------------------------------------------------------------------------------

// libjpeg reports errors through its error manager; ours jumps back with the message instead
// of ending the program. Warnings (corrupt or truncated data) count as errors too.
struct JpegErrors {
  jpeg_error_mgr Manager{};
  std::jmp_buf Jump{};
  char Message[JMSG_LENGTH_MAX] = {};
};

JpegErrors& ErrorsOf(j_common_ptr cinfo) {
  // Manager is the first member, so the manager's address is the struct's.
  return *reinterpret_cast<JpegErrors*>(cinfo->err);
}

extern "C" void JpegErrorExit(j_common_ptr cinfo) {
  JpegErrors& e = ErrorsOf(cinfo);
  (*cinfo->err->format_message)(cinfo, e.Message);
  std::longjmp(e.Jump, 1);
}

extern "C" void JpegEmitMessage(j_common_ptr cinfo, int level) {
  if (level < 0) JpegErrorExit(cinfo);  // traces (level >= 0) are dropped
}

extern "C" void JpegOutputMessage(j_common_ptr) {}

// Owns the decompressor; destroying it frees everything libjpeg holds, also after an error.
struct JpegDecompressor {
  jpeg_decompress_struct Info{};
  JpegErrors Errors;
  JpegDecompressor() {
    Info.err = jpeg_std_error(&Errors.Manager);
    Errors.Manager.error_exit = JpegErrorExit;
    Errors.Manager.emit_message = JpegEmitMessage;
    Errors.Manager.output_message = JpegOutputMessage;
    jpeg_create_decompress(&Info);
  }
  ~JpegDecompressor() { jpeg_destroy_decompress(&Info); }
  JpegDecompressor(const JpegDecompressor&) = delete;
  JpegDecompressor& operator=(const JpegDecompressor&) = delete;
};

// Between setjmp and a jump back only objects without destructors live in this frame: the
// decompressor and the output belong to the caller.
bool RunJpegDecode(JpegDecompressor& d, std::span<const std::uint8_t> bytes, Image& out,
                   std::vector<JSAMPLE>& row) {
  jpeg_decompress_struct* info = &d.Info;
  if (setjmp(d.Errors.Jump)) return false;
  jpeg_mem_src(info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(info, TRUE);
  // The library's default settings otherwise: accurate integer transform, smooth upsampling.
  info->out_color_space = JCS_RGB;
  jpeg_start_decompress(info);
  if (info->output_components != 3) {
    std::snprintf(d.Errors.Message, sizeof d.Errors.Message, "not a colour picture");
    return false;
  }
  out.Width = static_cast<int>(info->output_width);
  out.Height = static_cast<int>(info->output_height);
  // The pixels grow row by row as they are decoded: a header that claims a huge picture over a
  // short stream fails at its first missing row, before anything of its claimed size is made.
  out.Pixels.clear();
  row.resize(static_cast<std::size_t>(info->output_width) * 3);
  while (info->output_scanline < info->output_height) {
    JSAMPROW rows[1] = {row.data()};
    if (jpeg_read_scanlines(info, rows, 1) != 1) {
      std::snprintf(d.Errors.Message, sizeof d.Errors.Message, "stream ends early");
      return false;
    }
    const std::size_t at = out.Pixels.size();
    out.Pixels.resize(at + info->output_width);
    Pixel* p = out.Pixels.data() + at;
    for (JDIMENSION x = 0; x < info->output_width; ++x) {
      p[x] = (Pixel{row[3 * x]} << 16) | (Pixel{row[3 * x + 1]} << 8) | Pixel{row[3 * x + 2]};
    }
  }
  jpeg_finish_decompress(info);
  return true;
}

// ---- BMP -----------------------------------------------------------------------------------

std::uint16_t U16At(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
std::uint32_t U32At(std::span<const std::uint8_t> b, std::size_t at) {
  return std::uint32_t{b[at]} | (std::uint32_t{b[at + 1]} << 8) | (std::uint32_t{b[at + 2]} << 16) |
         (std::uint32_t{b[at + 3]} << 24);
}

[[noreturn]] void BadBmp(const std::string& why) { throw std::runtime_error("BMP: " + why); }

// ---- Lookup --------------------------------------------------------------------------------

constexpr char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

}  // namespace

Image DecodeJpeg(std::span<const std::uint8_t> bytes) {
  Image out;
  std::vector<JSAMPLE> row;
  JpegDecompressor d;
  if (!RunJpegDecode(d, bytes, out, row)) {
    throw std::runtime_error(std::string("JPEG: ") + d.Errors.Message);
  }
  return out;
}

// A whole BMP file: the 14-byte file header, a 40-byte (or larger) information header, and
// 24-bit rows, bottom row first, three bytes per pixel as blue, green, red, each row padded to
// a multiple of 4 bytes. A negative height stores the rows top row first.
Image DecodeBmp(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kBmpFileHeaderSize + kBmpInfoHeaderSize) BadBmp("file too short");
  if (bytes[0] != 'B' || bytes[1] != 'M') BadBmp("no 'BM' signature");
  const std::uint32_t dataOffset = U32At(bytes, 10);
  const std::uint32_t infoSize = U32At(bytes, kBmpFileHeaderSize);
  const auto width = static_cast<std::int32_t>(U32At(bytes, kBmpFileHeaderSize + 4));
  const auto height = static_cast<std::int32_t>(U32At(bytes, kBmpFileHeaderSize + 8));
  const std::uint16_t planes = U16At(bytes, kBmpFileHeaderSize + 12);
  const std::uint16_t bits = U16At(bytes, kBmpFileHeaderSize + 14);
  const std::uint32_t compression = U32At(bytes, kBmpFileHeaderSize + 16);
  if (infoSize < kBmpInfoHeaderSize) BadBmp("unsupported information header");
  if (planes != 1 || bits != kBmpBitsPerPixel || compression != kBmpUncompressed) {
    BadBmp("not an uncompressed 24-bit picture");
  }
  if (width <= 0 || height == 0 || height == std::numeric_limits<std::int32_t>::min()) {
    BadBmp("bad size");
  }
  const bool bottomUp = height > 0;
  const std::uint64_t w = static_cast<std::uint64_t>(width);
  const std::uint64_t h = static_cast<std::uint64_t>(bottomUp ? height : -height);
  const std::uint64_t stride =
      (w * kBmpBytesPerPixel + kBmpRowAlignment - 1) / kBmpRowAlignment * kBmpRowAlignment;
  if (std::uint64_t{dataOffset} < kBmpFileHeaderSize + infoSize || dataOffset > bytes.size()) {
    BadBmp("bad pixel offset");
  }
  if (h > (bytes.size() - dataOffset) / stride) BadBmp("pixel data cut short");
  Image out;
  out.Width = width;
  out.Height = static_cast<int>(h);
  out.Pixels.resize(w * h);
  for (std::uint64_t y = 0; y < h; ++y) {
    const std::uint64_t stored = bottomUp ? h - 1 - y : y;
    const std::uint8_t* s = bytes.data() + dataOffset + stored * stride;
    Pixel* p = out.Pixels.data() + y * w;
    for (std::uint64_t x = 0; x < w; ++x, s += kBmpBytesPerPixel) {
      p[x] = (Pixel{s[2]} << 16) | (Pixel{s[1]} << 8) | Pixel{s[0]};
    }
  }
  return out;
}

std::vector<TRect> CutPatterns(int pictureWidth, int pictureHeight, std::int32_t patternWidth,
                               std::int32_t patternHeight, std::int32_t skipWidth,
                               std::int32_t skipHeight) {
  const std::int64_t w = patternWidth > 0 ? patternWidth : pictureWidth;
  const std::int64_t h = patternHeight > 0 ? patternHeight : pictureHeight;
  if (pictureWidth <= 0 || pictureHeight <= 0) return {};
  if (w == pictureWidth && h == pictureHeight) return {TRect{0, 0, pictureWidth, pictureHeight}};
  const std::int64_t stepX = w + skipWidth;
  const std::int64_t stepY = h + skipHeight;
  // Gaps that swallow the pattern itself leave no grid at all.
  if (stepX <= 0 || stepY <= 0) return {};
  const std::int64_t columns = std::max<std::int64_t>(0, (pictureWidth + skipWidth) / stepX);
  const std::int64_t rows = std::max<std::int64_t>(0, (pictureHeight + skipHeight) / stepY);
  std::vector<TRect> patterns;
  patterns.reserve(static_cast<std::size_t>(columns * rows));
  for (std::int64_t r = 0; r < rows; ++r) {
    for (std::int64_t c = 0; c < columns; ++c) {
      const auto left = static_cast<std::int32_t>(c * stepX);
      const auto top = static_cast<std::int32_t>(r * stepY);
      patterns.push_back(
          {left, top, left + static_cast<std::int32_t>(w), top + static_cast<std::int32_t>(h)});
    }
  }
  return patterns;
}

ImageItem::ImageItem(const assets::ImageEntry& entry) : entry_(entry) {}

void ImageItem::Prepare() {
  Image decoded;
  try {
    decoded = entry_.Kind == assets::PictureKind::Jpeg ? DecodeJpeg(entry_.Picture)
                                                       : DecodeBmp(entry_.Picture);
  } catch (const std::runtime_error& e) {
    throw std::runtime_error("Image '" + std::string(entry_.Name) + "': " + e.what());
  }
  std::vector<TRect> patterns =
      CutPatterns(decoded.Width, decoded.Height, entry_.PatternWidth, entry_.PatternHeight,
                  entry_.SkipWidth, entry_.SkipHeight);
  image_ = std::move(decoded);
  patterns_ = std::move(patterns);
  keyRows_.clear();
  if (entry_.Transparent) {
    key_ = PixelOf(entry_.TransparentColor);
  } else {
    key_.reset();
  }
  prepared_ = true;
  if (key_) {
    keyRows_.reserve(patterns_.size());
    for (int i = 0; i < PatternCount(); ++i)
      keyRows_.push_back(FindKeyRows(*Pattern(i), *key_));
  }
}

void ImageItem::Unprepare() {
  prepared_ = false;
  patterns_.clear();
  keyRows_.clear();
  image_ = {};
}

std::optional<PixelView> ImageItem::Pattern(int index) const {
  if (!prepared_ || index < 0 || index >= PatternCount()) return std::nullopt;
  const TRect& r = patterns_[static_cast<std::size_t>(index)];
  return PixelView{image_.Pixels.data() + static_cast<std::ptrdiff_t>(r.Top) * image_.Width +
                       r.Left,
                   r.Width(), r.Height(), image_.Width};
}

std::span<const std::uint8_t> ImageItem::KeyRows(int index) const {
  if (!prepared_ || index < 0 || static_cast<std::size_t>(index) >= keyRows_.size()) return {};
  return keyRows_[static_cast<std::size_t>(index)];
}

// The game has one kind of surface, the back surface.
void ImageItem::Draw(TSurface& dest, int x, int y, int patternIndex) {
  if (const auto pattern = Pattern(patternIndex)) {
    DrawPlain(dynamic_cast<BackSurface&>(dest), x, y, *pattern, key_, KeyRows(patternIndex));
  }
}

void ImageItem::DrawAdd(TSurface& dest, const TRect& destRect, int patternIndex, int alpha) {
  if (const auto pattern = Pattern(patternIndex)) {
    DrawAdditive(dynamic_cast<BackSurface&>(dest), destRect, *pattern, key_, alpha);
  }
}

void ImageItem::DrawAlpha(TSurface& dest, const TRect& destRect, int patternIndex, int alpha) {
  if (const auto pattern = Pattern(patternIndex)) {
    DrawAlphaBlend(dynamic_cast<BackSurface&>(dest), destRect, *pattern, key_, alpha);
  }
}

std::size_t CaseInsensitiveHash::operator()(std::string_view s) const {
  // FNV-1a over the lower-cased bytes.
  std::size_t h = kNameHashBasis;
  for (const char c : s) {
    h ^= static_cast<unsigned char>(LowerAscii(c));
    h *= kNameHashPrime;
  }
  return h;
}

bool CaseInsensitiveEqual::operator()(std::string_view a, std::string_view b) const {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

ImageList::ImageList(std::span<const assets::ImageEntry> entries) {
  items_.reserve(entries.size());
  for (const auto& e : entries) {
    items_.push_back(std::make_unique<ImageItem>(e));
    byName_.emplace(std::string(e.Name), items_.back().get());
  }
}

TPictureCollectionItem& ImageList::Find(std::string_view name) { return Item(name); }

ImageItem& ImageList::Item(std::string_view name) {
  const auto it = byName_.find(name);
  if (it == byName_.end()) throw EPictureCollectionError(name);
  return *it->second;
}

void ImageList::Prepare() {
  for (auto& item : items_)
    item->Prepare();
}

void ImageList::Unprepare() {
  for (auto& item : items_)
    item->Unprepare();
}

}  // namespace kvondaci
