// GameImageList: pictures decoded and cut into patterns, the draws of an item, and the
// case-insensitive lookup.
#include "media/image_list.h"

#include "media/ascii.h"

#include <algorithm>
#include <stdexcept>

namespace kvondaci {

namespace {

constexpr std::uint64_t kNameHashBasis = 14695981039346656037ull;  // FNV-1a 64
constexpr std::uint64_t kNameHashPrime = 1099511628211ull;

}  // namespace

std::vector<TRect> CutPatterns(int pictureWidth, int pictureHeight, std::int32_t patternWidth,
                               std::int32_t patternHeight, std::int32_t skipWidth,
                               std::int32_t skipHeight) {
  // Widened to 64 bits so that adding a skip to a pattern size below cannot overflow.
  const std::int64_t w = patternWidth > 0 ? patternWidth : pictureWidth;
  const std::int64_t h = patternHeight > 0 ? patternHeight : pictureHeight;
  if (pictureWidth <= 0 || pictureHeight <= 0) return {};
  // Returned before the steps are worked out, so a pattern as large as the picture ignores the
  // skips, even negative ones.
  if (w == pictureWidth && h == pictureHeight) return {TRect{0, 0, pictureWidth, pictureHeight}};
  const std::int64_t stepX = w + skipWidth;
  const std::int64_t stepY = h + skipHeight;
  // Gaps that swallow the pattern itself leave no grid at all.
  if (stepX <= 0 || stepY <= 0) return {};
  // The last pattern needs no gap after it, so one skip is added to the picture's size: width 100,
  // pattern 32 and skip 2 give 102 / 34 = 3 columns, the last ending at 100. A negative skip can
  // make the sum negative (10 - 30 over a step of 2 gives -10), hence the floor of 0, without
  // which the reserve below could get a huge size.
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

// May be called again on a prepared item, as a surface restore does. Decoding and cutting work on
// locals, so if either throws, the item keeps its former picture and patterns.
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
  // This replaces the pixel buffer, so views taken from Pattern before now no longer hold.
  image_ = std::move(decoded);
  patterns_ = std::move(patterns);
  keyRows_.clear();
  inks_.clear();
  if (entry_.Transparent) {
    key_ = PixelOf(entry_.TransparentColor);
  } else {
    key_.reset();
  }
  // Must be set before the loops below: Pattern gives nullopt until then, and they dereference its
  // result unchecked.
  prepared_ = true;
  if (key_) {
    keyRows_.reserve(patterns_.size());
    for (int i = 0; i < PatternCount(); ++i)
      keyRows_.push_back(FindKeyRows(*Pattern(i), *key_));
    inks_.reserve(patterns_.size());
    for (int i = 0; i < PatternCount(); ++i)
      inks_.push_back(FindInk(*Pattern(i), *key_));
  }
}

// From here Pattern gives nullopt, so draws do nothing. The key may stay, since Prepare sets or
// clears it again.
void ImageItem::Unprepare() {
  prepared_ = false;
  patterns_.clear();
  keyRows_.clear();
  inks_.clear();
  image_ = {};
}

std::optional<PixelView> ImageItem::Pattern(int index) const {
  if (!prepared_ || index < 0 || index >= PatternCount()) return std::nullopt;
  const TRect& r = patterns_[static_cast<std::size_t>(index)];
  // The view copies nothing: it starts at the pattern's top-left pixel and steps by the whole
  // picture's width. In a picture 100 wide, a pattern at left 34, top 10 starts at pixel 1034.
  return PixelView{image_.Pixels.data() + static_cast<std::ptrdiff_t>(r.Top) * image_.Width +
                       r.Left,
                   r.Width(), r.Height(), image_.Width};
}

std::span<const std::uint8_t> ImageItem::KeyRows(int index) const {
  // Checked against the key rows, not the patterns: without a key there are patterns but no rows.
  if (!prepared_ || index < 0 || static_cast<std::size_t>(index) >= keyRows_.size()) return {};
  return keyRows_[static_cast<std::size_t>(index)];
}

// The game has one kind of surface, the back surface.
void ImageItem::Draw(TSurface& dest, int x, int y, int patternIndex) {
  if (const auto pattern = Pattern(patternIndex)) {
    // Without a key the inks are empty, so a null pointer is passed instead of a rectangle.
    const auto k = static_cast<std::size_t>(patternIndex);
    DrawPlain(dynamic_cast<BackSurface&>(dest), x, y, *pattern, key_, KeyRows(patternIndex),
              k < inks_.size() ? &inks_[k] : nullptr);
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

// Must fold case just as CaseInsensitiveEqual does, or equal names would land in different
// buckets.
std::size_t CaseInsensitiveHash::operator()(std::string_view s) const {
  // FNV-1a over the lower-cased bytes, in 64 bits also where size_t is narrower.
  std::uint64_t h = kNameHashBasis;
  for (const char c : s) {
    // The cast keeps a byte above 127 from being sign-extended into the upper bits.
    h ^= static_cast<unsigned char>(AsciiLower(c));
    h *= kNameHashPrime;
  }
  return static_cast<std::size_t>(h);
}

bool CaseInsensitiveEqual::operator()(std::string_view a, std::string_view b) const {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

ImageList::ImageList(std::span<const assets::ImageEntry> entries) {
  items_.reserve(entries.size());
  for (const auto& e : entries) {
    items_.push_back(std::make_unique<ImageItem>(e));
    // The map points at the heap objects, not at the vector's slots. A later duplicate name is not
    // entered, but its item is still prepared and can be reached by index.
    byName_.emplace(std::string(e.Name), items_.back().get());
  }
}

TPictureCollectionItem& ImageList::Find(std::string_view name) { return Item(name); }

ImageItem& ImageList::Item(std::string_view name) {
  const auto it = byName_.find(name);
  if (it == byName_.end()) throw EPictureCollectionError(name);
  return *it->second;
}

// The first item that throws ends the loop, leaving those before it prepared; DrawArea::Initialize
// then calls Unprepare for all.
void ImageList::Prepare() {
  for (auto& item : items_)
    item->Prepare();
}

void ImageList::Unprepare() {
  for (auto& item : items_)
    item->Unprepare();
}

}  // namespace kvondaci
