// GameImageList: named pictures, decoded and cut into patterns when the drawing device sets up
// or restores its surfaces; case-insensitive hashed lookup.
#pragma once

#include "assets/catalogue.h"
#include "game/services.h"
#include "media/picture_decoders.h"
#include "media/surface.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kvondaci {

// The grid rule: pattern size from the settings (<= 0: the picture's), steps with the skips,
// only whole patterns, numbered row by row.
std::vector<TRect> CutPatterns(int pictureWidth, int pictureHeight, std::int32_t patternWidth,
                               std::int32_t patternHeight, std::int32_t skipWidth,
                               std::int32_t skipHeight);

class ImageItem final : public TPictureCollectionItem {
 public:
  explicit ImageItem(const assets::ImageEntry& entry);

  std::int32_t PatternWidth() const override { return entry_.PatternWidth; }
  std::int32_t PatternHeight() const override { return entry_.PatternHeight; }
  void Draw(TSurface& dest, int x, int y, int patternIndex) override;
  void DrawAdd(TSurface& dest, const TRect& destRect, int patternIndex, int alpha) override;
  void DrawAlpha(TSurface& dest, const TRect& destRect, int patternIndex, int alpha) override;

  // Decodes the picture and cuts the patterns; a malformed picture throws, naming the item.
  void Prepare();
  void Unprepare();
  bool Prepared() const { return prepared_; }
  const Image& Picture() const { return image_; }
  int PatternCount() const { return static_cast<int>(patterns_.size()); }
  // nullopt for a bad index or an unprepared item.
  std::optional<PixelView> Pattern(int index) const;
  // Which rows of a pattern hold the key colour, one entry a row; empty for a picture without
  // a key, a bad index or an unprepared item.
  std::span<const std::uint8_t> KeyRows(int index) const;
  const assets::ImageEntry& Entry() const { return entry_; }

 private:
  assets::ImageEntry entry_;
  Image image_;
  std::vector<TRect> patterns_;
  std::optional<Pixel> key_;
  std::vector<std::vector<std::uint8_t>> keyRows_;  // per pattern, found once at Prepare
  std::vector<TRect> inks_;                         // the same, with FindInk
  bool prepared_ = false;
};

// ASCII letter case is ignored by both, so a lookup needs no lower-cased copy of the name.
struct CaseInsensitiveHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const;
};
struct CaseInsensitiveEqual {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const;
};

class ImageList final : public TImageList {
 public:
  explicit ImageList(std::span<const assets::ImageEntry> entries);

  TPictureCollectionItem& Find(std::string_view name) override;
  ImageItem& Item(std::string_view name);  // as Find, with the concrete type
  void Prepare();
  void Unprepare();
  int Count() const { return static_cast<int>(items_.size()); }
  ImageItem& operator[](int index) { return *items_[static_cast<std::size_t>(index)]; }

 private:
  std::vector<std::unique_ptr<ImageItem>> items_;
  // Keyed by the names as stored; the first item of a name wins.
  std::unordered_map<std::string, ImageItem*, CaseInsensitiveHash, CaseInsensitiveEqual> byName_;
};

}  // namespace kvondaci
