// The back surface's canvas: pen, brush and font state kept across frames, GDI-style ellipses
// and text through the text renderer.
#include "window/canvas.h"

#include "window/surface.h"

#include <algorithm>
#include <cmath>

namespace kvondaci {

namespace {

constexpr int kScreenPixelsPerInch = 96;
constexpr int kPointsPerInch = 72;
// Larger boxes draw nothing: beyond it the exact test below would overflow 64 bits, and no
// figure on a 613 × 360 surface comes near it.
constexpr std::int64_t kMaxEllipseSize = 32767;

// One row of an ellipse: the box columns [Left, Right) that lie inside it; empty when none.
struct Span {
  int Left = 0;
  int Right = 0;
  bool Holds(int column) const { return Left <= column && column < Right; }
};

// The pixel (column, row) of a w × h box belongs to the ellipse inscribed in the box when its
// centre does: with u and v twice the centre's offsets from the box's centre, u²h² + v²w² ≤ w²h².
// The test is symmetric in both axes, so the figure is too. The top and bottom rows of a tall,
// thin box hold no pixel centre; they get the middle pixels, so that the figure touches every
// row of its box as a GDI ellipse does.
Span EllipseRow(int w, int h, int row) {
  if (row < 0 || row >= h) return {};
  const std::int64_t v = 2 * std::int64_t{row} + 1 - h;
  const std::int64_t ww = std::int64_t{w} * w;
  const std::int64_t hh = std::int64_t{h} * h;
  const std::int64_t room = ww * hh - v * v * ww;
  for (int column = 0; column < (w + 1) / 2; ++column) {
    const std::int64_t u = 2 * std::int64_t{column} + 1 - w;
    if (u * u * hh <= room) return {column, w - column};
  }
  return {(w - 1) / 2, w - (w - 1) / 2};
}

} // namespace

SurfaceCanvas::SurfaceCanvas(BackSurface& surface, TextRenderer* text)
    : surface_(surface), text_(text) {}

void SurfaceCanvas::SetPenColor(TColor color) { penColor_ = color; }

void SurfaceCanvas::SetBrushColor(TColor color) {
  brushColor_ = color;
  brushStyle_ = TBrushStyle::Solid;
}

void SurfaceCanvas::SetBrushStyle(TBrushStyle style) {
  brushStyle_ = style;
  if (style == TBrushStyle::Clear) brushColor_ = kWhite;
}

void SurfaceCanvas::SetFontColor(TColor color) { fontColor_ = color; }

void SurfaceCanvas::SetFontSize(int points) { fontSize_ = points; }

int SurfaceCanvas::FontPixelHeight() const {
  return static_cast<int>(
      std::lround(static_cast<double>(fontSize_) * kScreenPixelsPerInch / kPointsPerInch));
}

// Pen of width 1: the outline is every pixel of the figure with a horizontal or vertical
// neighbour outside it; the brush fills the rest.
void SurfaceCanvas::Ellipse(int x1, int y1, int x2, int y2) {
  bound_ = true;
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  const std::int64_t w64 = std::int64_t{x2} - x1;
  const std::int64_t h64 = std::int64_t{y2} - y1;
  if (w64 == 0 || h64 == 0 || w64 > kMaxEllipseSize || h64 > kMaxEllipseSize) return;
  const int w = static_cast<int>(w64);
  const int h = static_cast<int>(h64);
  const Pixel pen = PixelOf(penColor_);
  const Pixel brush = PixelOf(brushColor_);
  const bool filled = brushStyle_ == TBrushStyle::Solid;
  // Only the rows and columns on the surface are visited.
  const int firstRow = static_cast<int>(std::max<std::int64_t>(0, -std::int64_t{y1}));
  const int lastRow =
      static_cast<int>(std::min<std::int64_t>(h, std::int64_t{surface_.Height()} - y1));
  const int firstColumn = static_cast<int>(std::max<std::int64_t>(0, -std::int64_t{x1}));
  const int lastColumn =
      static_cast<int>(std::min<std::int64_t>(w, std::int64_t{surface_.Width()} - x1));
  Span above = EllipseRow(w, h, firstRow - 1);
  Span here = EllipseRow(w, h, firstRow);
  for (int row = firstRow; row < lastRow; ++row) {
    const Span below = EllipseRow(w, h, row + 1);
    Pixel* line = surface_.Row(y1 + row);
    const int from = std::max(here.Left, firstColumn);
    const int to = std::min(here.Right, lastColumn);
    // The outline at this row: the span's ends, and the columns not covered above or below.
    for (int column = from; column < to; ++column) {
      const bool edge = column == here.Left || column == here.Right - 1 || !above.Holds(column) ||
                        !below.Holds(column);
      if (edge) {
        line[x1 + column] = pen;
      } else if (filled) {
        line[x1 + column] = brush;
      }
    }
    above = here;
    here = below;
  }
}

void SurfaceCanvas::TextOut(int x, int y, std::string_view text) {
  bound_ = true;
  if (!text_) return;
  const TColor* background = brushStyle_ == TBrushStyle::Solid ? &brushColor_ : nullptr;
  text_->Draw(surface_, x, y, text, FontPixelHeight(), fontColor_, background);
}

void SurfaceCanvas::Release() { bound_ = false; }

} // namespace kvondaci
