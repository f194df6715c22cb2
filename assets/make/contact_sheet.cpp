// The review sheet of the committed pictures, decoded as the game decodes them.
#include "assets/make/contact_sheet.h"

#include "assets/make/pictures.h"
#include "assets/make/writers.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace kvondaci::make {
namespace {

constexpr int kZoom = 2;
constexpr int kMargin = 16;
constexpr int kGap = 8;
constexpr int kLabelHeight = 22;
constexpr int kChecker = 4;  // checkerboard squares, in sheet pixels

struct SheetItem {
  std::string Label;
  std::string File;
  bool Jpeg;
  int PatternWidth;  // 0: the whole picture
  // Without a key, Paint draws every pixel in its own colour.
  std::optional<Rgb> Key;
};

const std::vector<SheetItem>& Items() {
  static const std::vector<SheetItem> kItems = {
      {"Background (613 x 360, key 149,105,92)", "pictures/background.jpg", true, 0,
       kBackgroundKey},
      {"CUR (38 x 38, key fuchsia)", "pictures/cur.bmp", false, 0, kFuchsia},
      {"kvondak01 (12 patterns of 46 x 78, key fuchsia)", "pictures/kvondak01.bmp", false, 46,
       kFuchsia},
      {"kvsmrt (8 patterns of 46 x 78 + 1 column, key fuchsia)", "pictures/kvsmrt.bmp", false, 46,
       kFuchsia},
      {"add (100 x 100, opaque; drawn additively)", "pictures/add.jpg", true, 0, std::nullopt},
      {"Gameover (194 x 59, key black)", "pictures/gameover.bmp", false, 0, kBlackKey},
      {"Logo (52 x 42, opaque)", "pictures/logo.jpg", true, 0, std::nullopt},
  };
  return kItems;
}

// Draws `r` magnified at (x, y), the key colour shown as a checkerboard.
void Paint(cairo_t* c, const Raster& r, int x0, int y0, int fromX, int width,
           std::optional<Rgb> key) {
  // `fromX + width` must not exceed the raster's width, because At does no bounds check and would
  // read from the next row.
  for (int y = 0; y < r.Height; ++y)
    for (int x = 0; x < width; ++x) {
      const Rgb p = r.At(fromX + x, y);
      const int sx = x0 + x * kZoom, sy = y0 + y * kZoom;
      // Only an exact match counts as key, so a pixel that merely comes close to it still shows in
      // its own colour.
      if (key && p == *key) {
        for (int dy = 0; dy < kZoom; ++dy)
          for (int dx = 0; dx < kZoom; ++dx) {
            // Squares are counted from the sheet's origin, not the picture's, so the pattern runs
            // on unbroken from one pixel to the next. At zoom 2 a square covers two picture pixels
            // each way.
            const bool light = (((sx + dx) / kChecker) + ((sy + dy) / kChecker)) % 2 == 0;
            const double v = light ? 0.80 : 0.62;
            cairo_set_source_rgb(c, v, v, v);
            cairo_rectangle(c, sx + dx, sy + dy, 1, 1);
            cairo_fill(c);
          }
      } else {
        SetRgb(c, p);
        cairo_rectangle(c, sx, sy, kZoom, kZoom);
        cairo_fill(c);
      }
    }
}

// `y` is the top of the label's strip; the text baseline sits 15 pixels lower, within
// kLabelHeight.
void Label(cairo_t* c, const std::string& text, int x, int y) {
  cairo_set_font_face(c, BoldFont());
  cairo_set_font_size(c, 13);
  cairo_set_source_rgb(c, 0.1, 0.1, 0.12);
  cairo_move_to(c, x, y + 15);
  cairo_show_text(c, text.c_str());
}

}  // namespace

void WriteContactSheet(const std::filesystem::path& assetsDir, const std::filesystem::path& png) {
  // Filled in the order of Items(), so index i means the same picture in both loops below.
  std::vector<Raster> pictures;
  for (const SheetItem& item : Items()) {
    const Bytes bytes = ReadFile(assetsDir / item.File);
    pictures.push_back(item.Jpeg ? DecodeJpeg(bytes) : DecodeBmp(bytes));
  }
  // Layout: each item's label, the whole picture, then its patterns side by side.
  int width = 0, height = kMargin;
  // This pass must add up the same steps as the drawing loop below, or the sheet is cut short. A
  // 552 x 78 strip of 46-wide patterns takes 22 + 156 + 8 for the picture, 156 + 8 for the
  // patterns and 8 after them: 358 in all.
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    const Raster& r = pictures[i];
    width = std::max(width, r.Width * kZoom);
    height += kLabelHeight + r.Height * kZoom + kGap;
    if (Items()[i].PatternWidth > 0) {
      // Integer division drops leftover columns: 369 / 46 gives 8 patterns and ignores the last
      // column.
      const int n = r.Width / Items()[i].PatternWidth;
      // The gaps can make the pattern row the wider one: 12 * (92 + 8) = 1200 against 1104 for the
      // whole strip.
      width = std::max(width, n * (Items()[i].PatternWidth * kZoom + kGap));
      height += r.Height * kZoom + kGap;
    }
    height += kGap;
  }
  // Only the width needs both margins here. The height began with the top one, and the last item's
  // two gaps of 8 leave 16 at the bottom.
  width += 2 * kMargin;
  SurfacePtr sheet = NewSurface(width, height);
  CairoPtr cr = NewContext(sheet.get());
  cairo_t* c = cr.get();
  cairo_set_antialias(c, CAIRO_ANTIALIAS_NONE);
  cairo_set_source_rgb(c, 0.95, 0.95, 0.93);
  cairo_paint(c);
  int y = kMargin;
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    const SheetItem& item = Items()[i];
    const Raster& r = pictures[i];
    Label(c, item.Label, kMargin, y);
    y += kLabelHeight;
    Paint(c, r, kMargin, y, 0, r.Width, item.Key);
    y += r.Height * kZoom + kGap;
    if (item.PatternWidth > 0) {
      const int n = r.Width / item.PatternWidth;
      // Pattern 3 of a 46-wide strip is read from column 138 and drawn at 16 + 3 * 100 = 316.
      for (int p = 0; p < n; ++p)
        Paint(c, r, kMargin + p * (item.PatternWidth * kZoom + kGap), y, p * item.PatternWidth,
              item.PatternWidth, item.Key);
      y += r.Height * kZoom + kGap;
    }
    y += kGap;
  }
  WritePng(sheet.get(), png);
}

}  // namespace kvondaci::make
