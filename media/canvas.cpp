// The back surface's canvas: pen, brush and font state kept across frames, GDI-style ellipses
// and text through the text renderer.
#include "media/canvas.h"

#include "media/surface.h"

#include <algorithm>
#include <cmath>

namespace kvondaci {

namespace {

constexpr int kScreenPixelsPerInch = 96;
constexpr int kPointsPerInch = 72;
// Larger boxes draw nothing: beyond it the exact test below would overflow 64 bits, and no
// figure on a 613 × 360 surface comes near it.
constexpr std::int64_t kMaxEllipseSize = 32767;

}  // namespace

// The pixel (column, row) of a w × h box belongs to the ellipse inscribed in the box when its
// centre does: with u and v twice the centre's offsets from the box's centre, u²h² + v²w² ≤ w²h².
// The test is symmetric in both axes, so the figure is too. The top and bottom rows of a tall,
// thin box hold no pixel centre; they get the middle pixels, so that the figure touches every
// row of its box as a GDI ellipse does.
SurfaceCanvas::Span SurfaceCanvas::EllipseRow(int w, int h, int row) {
  const std::int64_t v = 2 * std::int64_t{row} + 1 - h;
  const std::int64_t ww = std::int64_t{w} * w;
  const std::int64_t hh = std::int64_t{h} * h;
  const std::int64_t room = ww * hh - v * v * ww;
  // The largest |u| that fits, from a square root corrected to the exact integer test.
  auto fits = [&](std::int64_t u) { return u * u * hh <= room; };
  auto m =
      static_cast<std::int64_t>(std::sqrt(static_cast<double>(room) / static_cast<double>(hh)));
  while (fits(m + 1))
    ++m;
  while (m > 0 && !fits(m))
    --m;
  // Column c has |u| = w - 1 - 2c; the first column that fits is the row's left end.
  const std::int64_t first = std::max<std::int64_t>(0, (w - m) / 2);
  if (first >= (w + 1) / 2 || !fits(w - 1 - 2 * first)) return {(w - 1) / 2, w - (w - 1) / 2};
  return {static_cast<int>(first), static_cast<int>(w - first)};
}

const std::vector<SurfaceCanvas::Span>& SurfaceCanvas::EllipseRows(int w, int h) {
  if (w != rowsWidth_ || h != rowsHeight_) {
    rows_.resize(static_cast<std::size_t>(h));
    for (int row = 0; row < h; ++row)
      rows_[static_cast<std::size_t>(row)] = EllipseRow(w, h, row);
    rowsWidth_ = w;
    rowsHeight_ = h;
  }
  return rows_;
}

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
  const Figure figure{
      x1, y1, x2, y2, PixelOf(penColor_), PixelOf(brushColor_), brushStyle_ == TBrushStyle::Solid};
  // The same figure again with nothing written since would set every pixel it sets to what it
  // holds: the ring's shot marks not yet made all lie at (0, 0), one after the other.
  if (lastFigure_ == figure && writesAfterLast_ == surface_.Writes()) return;
  if (surface_.NotingDraws()) {
    KeptDraw ellipse;
    ellipse.What = KeptDraw::Kind::Ellipse;
    ellipse.Bounds = OnSurface(surface_, {x1, y1, x2, y2});
    ellipse.Where = {x1, y1, x2, y2};
    ellipse.Colour = figure.Pen;
    ellipse.Brush = figure.Brush;
    ellipse.Filled = figure.Filled;
    surface_.Note(ellipse);
  } else {
    DrawFigure(x1, y1, x2, y2, figure.Pen, figure.Brush, figure.Filled);
  }
  lastFigure_ = figure;
  writesAfterLast_ = surface_.Writes();
}

void SurfaceCanvas::DrawFigure(int x1, int y1, int x2, int y2, Pixel pen, Pixel brush,
                               bool filled) {
  const TRect& on = surface_.DrawBounds();
  // Every shot mark: a filled disc whose pen and brush agree, wholly within the bounds. One run a
  // row, without the clipping below (the box's corners lie inside, so w and h cannot overflow).
  if (filled && pen == brush && x1 >= on.Left && y1 >= on.Top && x2 <= on.Right &&
      y2 <= on.Bottom && x1 < x2 && y1 < y2) {
    const std::ptrdiff_t stride = surface_.Width();
    Pixel* line = surface_.Block(x1, y1, x2, y2) + x1;
    for (const Span& here : EllipseRows(x2 - x1, y2 - y1)) {
      for (int c = here.Left; c < here.Right; ++c)
        line[c] = pen;
      line += stride;
    }
    return;
  }
  const std::int64_t w64 = std::int64_t{x2} - x1;
  const std::int64_t h64 = std::int64_t{y2} - y1;
  if (w64 == 0 || h64 == 0 || w64 > kMaxEllipseSize || h64 > kMaxEllipseSize) return;
  const int w = static_cast<int>(w64);
  const int h = static_cast<int>(h64);
  // Only the rows and columns on the surface are visited; a box wholly off it draws nothing
  // (and the clamps below need firstColumn < lastColumn).
  const std::int64_t firstRow64 = std::max<std::int64_t>(0, std::int64_t{on.Top} - y1);
  const std::int64_t lastRow64 = std::min<std::int64_t>(h, std::int64_t{on.Bottom} - y1);
  const std::int64_t firstColumn64 = std::max<std::int64_t>(0, std::int64_t{on.Left} - x1);
  const std::int64_t lastColumn64 = std::min<std::int64_t>(w, std::int64_t{on.Right} - x1);
  if (firstRow64 >= lastRow64 || firstColumn64 >= lastColumn64) return;
  const int firstRow = static_cast<int>(firstRow64);
  const int lastRow = static_cast<int>(lastRow64);
  const int firstColumn = static_cast<int>(firstColumn64);
  const int lastColumn = static_cast<int>(lastColumn64);
  const std::vector<Span>& rows = EllipseRows(w, h);
  const Span outside{w, 0};  // holds no column, and leaves the whole row to the outline
  if (filled && pen == brush) {
    // Outline and inside alike, clipped: one run a row, the rows stepped by pointer.
    const std::ptrdiff_t stride = surface_.Width();
    Pixel* line =
        surface_.Block(x1 + firstColumn, y1 + firstRow, x1 + lastColumn, y1 + lastRow) + x1;
    for (int row = firstRow; row < lastRow; ++row, line += stride) {
      const Span& here = rows[static_cast<std::size_t>(row)];
      const int from = std::clamp(here.Left, firstColumn, lastColumn);
      const int to = std::clamp(here.Right, firstColumn, lastColumn);
      for (int c = from; c < to; ++c)
        line[c] = pen;
    }
    return;
  }
  for (int row = firstRow; row < lastRow; ++row) {
    const Span& here = rows[static_cast<std::size_t>(row)];
    const Span& above = row > 0 ? rows[static_cast<std::size_t>(row) - 1] : outside;
    const Span& below = row + 1 < h ? rows[static_cast<std::size_t>(row) + 1] : outside;
    // The outline: the span's ends and the columns not covered above or below; inside lies
    // [innerFrom, innerTo).
    const int innerFrom = std::max({here.Left + 1, above.Left, below.Left});
    const int innerTo = std::min({here.Right - 1, above.Right, below.Right});
    const int leftPenTo = std::min(here.Right, innerFrom);
    const int rightPenFrom = std::max(leftPenTo, std::max(here.Left, innerTo));
    Pixel* line = surface_.Block(x1 + firstColumn, y1 + row, x1 + lastColumn, y1 + row + 1);
    auto paint = [&](int from, int to, Pixel colour) {
      from = std::clamp(from, firstColumn, lastColumn);
      to = std::clamp(to, firstColumn, lastColumn);
      if (from < to) std::fill(line + (x1 + from), line + (x1 + to), colour);
    };
    paint(here.Left, leftPenTo, pen);
    if (filled) paint(leftPenTo, rightPenFrom, brush);
    paint(rightPenFrom, here.Right, pen);
  }
}

void SurfaceCanvas::TextOut(int x, int y, std::string_view text) {
  bound_ = true;
  if (!text_) return;
  const TColor* background = brushStyle_ == TBrushStyle::Solid ? &brushColor_ : nullptr;
  if (surface_.NotingDraws()) {
    KeptDraw draw;
    draw.What = KeptDraw::Kind::Text;
    draw.Bounds =
        OnSurface(surface_, text_->Bounds(x, y, text, FontPixelHeight(), background != nullptr));
    draw.Where = {x, y, 0, 0};
    draw.Alpha = FontPixelHeight();
    draw.Colour = fontColor_;
    draw.Brush = background != nullptr ? *background : 0;
    draw.Filled = background != nullptr;
    surface_.Note(draw, text);
    return;
  }
  text_->Draw(surface_, x, y, text, FontPixelHeight(), fontColor_, background);
}

void SurfaceCanvas::Release() { bound_ = false; }

}  // namespace kvondaci
