// Stub, to be replaced.
#include "window/image_list.h"

namespace kvondaci {
Image DecodeJpeg(std::span<const std::uint8_t>) { return {}; }
Image DecodeBmp(std::span<const std::uint8_t>) { return {}; }
std::vector<TRect> CutPatterns(int, int, std::int32_t, std::int32_t, std::int32_t, std::int32_t) {
  return {};
}
ImageItem::ImageItem(const assets::ImageEntry& entry) : entry_(entry) {}
void ImageItem::Draw(TSurface&, int, int, int) {}
void ImageItem::DrawAdd(TSurface&, const TRect&, int, int) {}
void ImageItem::DrawAlpha(TSurface&, const TRect&, int, int) {}
void ImageItem::Prepare() { prepared_ = true; }
void ImageItem::Unprepare() { prepared_ = false; }
std::optional<PixelView> ImageItem::Pattern(int) const { return std::nullopt; }
ImageList::ImageList(std::span<const assets::ImageEntry> entries) {
  for (const auto& e : entries) items_.push_back(std::make_unique<ImageItem>(e));
}
TPictureCollectionItem& ImageList::Find(std::string_view name) { return Item(name); }
ImageItem& ImageList::Item(std::string_view name) { throw EPictureCollectionError(name); }
void ImageList::Prepare() {}
void ImageList::Unprepare() {}
}  // namespace kvondaci
