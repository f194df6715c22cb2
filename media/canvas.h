// The canvas of the back surface: pen, brush and font kept across frames, GDI-style ellipses
// and text through the embedded font.
#pragma once

#include "game/services.h"

#include <climits>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace kvondaci {

class BackSurface;

// Rasterised glyphs of the embedded font, made once per size and kept.
class TextRenderer {
 public:
  virtual ~TextRenderer() = default;
  // Blends UTF-8 text in `color` with the top-left of its first character cell at (x, y).
  // When `background` is set, the cells are first filled with it (an opaque brush).
  virtual void Draw(BackSurface& dest, int x, int y, std::string_view text, int pixelHeight,
                    TColor color, const TColor* background) = 0;
  // Every pixel that Draw may change, unclipped: the glyphs' ink, and with a background the cells.
  // A renderer that cannot tell may change any.
  virtual TRect Bounds(int x, int y, std::string_view text, int pixelHeight,
                       bool background) const {
    (void)x, (void)y, (void)text, (void)pixelHeight, (void)background;
    return {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
  }
};

class SurfaceCanvas final : public TCanvas {
 public:
  SurfaceCanvas(BackSurface& surface, TextRenderer* text);

  void SetPenColor(TColor color) override;
  void SetBrushColor(TColor color) override;
  void SetBrushStyle(TBrushStyle style) override;
  void SetFontColor(TColor color) override;
  void SetFontSize(int points) override;
  void Ellipse(int x1, int y1, int x2, int y2) override;
  void TextOut(int x, int y, std::string_view text) override;
  void Release() override;

  TColor PenColor() const { return penColor_; }
  TColor BrushColor() const { return brushColor_; }
  TBrushStyle BrushStyle() const { return brushStyle_; }
  TColor FontColor() const { return fontColor_; }
  int FontSize() const { return fontSize_; }
  // The character height of the font size on a 96 pixels-per-inch screen: 12 points give 16.
  int FontPixelHeight() const;
  bool Bound() const { return bound_; }
  // An ellipse in its box with the corners in order, as noted by a surface keeping its frames.
  void DrawFigure(int x1, int y1, int x2, int y2, std::uint32_t pen, std::uint32_t brush,
                  bool filled);

 private:
  // One row of an ellipse: the box columns [Left, Right) that lie inside it.
  struct Span {
    int Left = 0;
    int Right = 0;
  };
  static Span EllipseRow(int w, int h, int row);
  // The rows of the last box size drawn, kept: every shot mark has the same size.
  const std::vector<Span>& EllipseRows(int w, int h);
  // An ellipse as drawn: its box (corners in order) and colours.
  struct Figure {
    int X1, Y1, X2, Y2;
    std::uint32_t Pen, Brush;  // as pixels
    bool Filled;
    bool operator==(const Figure&) const = default;
  };

  BackSurface& surface_;
  TextRenderer* text_;
  TColor penColor_ = kBlack;
  TColor brushColor_ = kWhite;
  TBrushStyle brushStyle_ = TBrushStyle::Solid;
  TColor fontColor_ = kBlack;  // clWindowText
  int fontSize_ = 8;
  bool bound_ = false;
  std::vector<Span> rows_;
  int rowsWidth_ = 0;
  int rowsHeight_ = 0;
  // The last ellipse drawn, and the surface's count of writes just after it.
  std::optional<Figure> lastFigure_;
  std::uint64_t writesAfterLast_ = 0;
};

}  // namespace kvondaci
