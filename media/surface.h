// The back surface: the scene's 613 × 360 pixels with 8 bits per channel, its canvas, and the three
// draws (plain with colour key, additive, alpha) with their exact per-channel arithmetic.
#pragma once

#include "game/services.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kvondaci {

// Pixels are 0x00RRGGBB words, row by row from the top.
using Pixel = std::uint32_t;
constexpr Pixel PixelOf(TColor c) {
  return (Pixel{RedOf(c)} << 16) | (Pixel{GreenOf(c)} << 8) | Pixel{BlueOf(c)};
}

// A read-only block of pixels: a picture's pattern, or any other source of a draw.
struct PixelView {
  const Pixel* Data = nullptr;
  int Width = 0;
  int Height = 0;
  int Stride = 0;  // in pixels
  const Pixel* Row(int y) const { return Data + static_cast<std::ptrdiff_t>(y) * Stride; }
};

class TextRenderer;
class SurfaceCanvas;

// A row's blocks (at most 64) as the bits of a word, the first block in the lowest bit: the bits
// of blocks first to last.
constexpr std::uint64_t BlockBits(unsigned first, unsigned last) {
  return (~std::uint64_t{0} >> (63 - last)) & (~std::uint64_t{0} << first);
}
// Calls f(first, count) for each run of set bits, from the lowest.
template <typename F> void ForEachRun(std::uint64_t bits, F f) {
  while (bits != 0) {
    const int first = std::countr_zero(bits);
    const int run = std::countr_one(bits >> first);
    bits = first + run >= 64 ? 0 : bits & (~std::uint64_t{0} << (first + run));
    f(first, run);
  }
}

// A draw as a surface that keeps its frames notes it, to be made when the pixels are looked at.
struct KeptDraw {
  enum class Kind : std::uint8_t { Fill, Plain, Additive, Alpha, Ellipse, Text };
  Kind What = Kind::Fill;
  TRect Bounds;  // every pixel it may change, on the surface
  // Plain and text: (x, y) in Left and Top; the blends: the destination; an ellipse: its box.
  TRect Where;
  PixelView Source;
  std::optional<Pixel> Key;
  std::span<const std::uint8_t> KeyRows;
  int Alpha = 0;           // the blends; a text's pixel height
  Pixel Colour = 0;        // a fill; an ellipse's pen; a text's colour (a TColor)
  Pixel Brush = 0;         // an ellipse's brush; a text's background (a TColor)
  bool Filled = false;     // an ellipse's brush solid; a text with its background
  std::size_t TextAt = 0;  // a text's bytes in its frame's text
  std::size_t TextSize = 0;
};

class BackSurface final : public TSurface {
 public:
  // The text renderer draws the canvas's texts; without one, texts draw nothing.
  BackSurface(int width, int height, TextRenderer* text);
  ~BackSurface() override;

  // The fill is written when the pixels are next read or written, unless a draw that covers
  // every pixel comes first (the frame's background over its black), which drops it. A row
  // pointer or view taken before the fill shows the fill only once something has asked again.
  void Fill(TColor color) override;
  TCanvas& Canvas() override;

  int Width() const { return width_; }
  int Height() const { return height_; }
  // Every reader and writer of the pixels sees a waiting fill written first. A writer through
  // Row may write anywhere in the row; one through Block writes columns x0 to x1 of rows y0 to
  // y1 and no other pixels, the pointer (row y0's first pixel) stepped by Width().
  Pixel* Row(int y) {
    BeforeWrite();
    ++writes_;
    Touch(0, y, width_, y + 1);
    return pixels_ + static_cast<std::ptrdiff_t>(y) * width_;
  }
  Pixel* Block(int x0, int y0, int x1, int y1) {
    BeforeWrite();
    ++writes_;
    Touch(x0, y0, x1, y1);
    return pixels_ + static_cast<std::ptrdiff_t>(y0) * width_;
  }
  const Pixel* Row(int y) const {
    Ready();
    return pixels_ + static_cast<std::ptrdiff_t>(y) * width_;
  }
  std::span<const Pixel> Pixels() const {
    Ready();
    return {pixels_, own_.size()};
  }
  PixelView View() const {
    Ready();
    return {pixels_, width_, height_, width_};
  }

  // The pixels live in `memory` from now on (width × height words, rows packed, kept alive and
  // untouched by others until MoveHome), which gets what they hold: a presenter that shows that
  // memory as it stands needs no copy of the frame. A fill still waiting stays waiting.
  void MoveInto(Pixel* memory);
  // Back into the surface's own memory, with what they hold.
  void MoveHome();
  bool LivesIn(const void* memory) const { return pixels_ == memory; }
  // What may have changed since the last ForgetChanges, for a presenter that keeps a copy of the
  // pixels: everything, or in each row a bit for each block of BlockWidth() columns touched.
  bool AllChanged() const {
    Ready();
    return allChanged_;
  }
  std::span<const std::uint64_t> ChangedBlocks() const {
    Ready();
    return changed_;
  }
  int BlockWidth() const { return blockWidth_; }
  void ForgetChanges() const;
  // Counts the fills and the writers let at the pixels (Row, Block, a cover, a move): the same
  // count again means no pixel has changed.
  std::uint64_t Writes() const { return writes_; }

  // FNV-1a 64 over the bytes R, G, B of every pixel, left to right, rows top to bottom.
  std::uint64_t Hash() const;

  // For a draw about to overwrite every pixel: a fill still waiting is dropped unwritten.
  void DropPendingFill() { pendingFill_.reset(); }
  bool FillPending() const {
    Settle();
    return pendingFill_.has_value();
  }

  // The rectangle the draws keep to: the whole surface, but while a kept frame is made again
  // where it changed, one piece of that at a time.
  const TRect& DrawBounds() const { return drawBounds_; }
  // Columns x0 to x1 of rows y0 to y1 in one colour, within DrawBounds.
  void FillBlock(int x0, int y0, int x1, int y1, Pixel colour);

  // Keeping frames: from each fill on, the draws are noted rather than made, and made at the
  // first look at the pixels or write through Row or Block. Where the draws over a pixel are
  // those that made it in the last frame kept, one for one, it keeps what it holds; the rest is
  // made again, each draw clipped to it. The sources of the draws (prepared pictures, the
  // font's glyphs) must keep their pixels from one frame to the next; ForgetKeptFrame when they
  // may not have (the pictures prepared again).
  void KeepFrames(bool keep);
  void ForgetKeptFrame();
  bool NotingDraws() const { return noting_; }
  // Notes a draw of the frame under way; `text` is a text draw's bytes.
  void Note(KeptDraw draw, std::string_view text = {});

  // Every pixel from `picture`, Width() × Height() words, rows packed: a picture prepared once
  // that keeps its pixels for as long as it is drawn (the background). A surface that still holds
  // that very picture but where it was drawn over since copies only those columns of each row;
  // a fill, written or waiting, does not count as drawn over, being wholly covered.
  void CoverWith(const Pixel* picture);

 private:
  void WritePendingFill() const {
    if (pendingFill_) [[unlikely]]
      WriteFill();
  }
  // A reader sees the kept frame made and a fill written.
  void Ready() const {
    Settle();
    WritePendingFill();
  }
  // What a writer other than the kept frame's own draws writes is no frame's: the next frame
  // kept is made whole.
  void BeforeWrite() {
    if (!makingKept_) {
      Settle();
      lastKept_ = false;
    }
    WritePendingFill();
  }
  void Settle() const {
    if (noting_) [[unlikely]]
      MakeNotedFrame();
  }
  void MakeNotedFrame() const;
  void Make(const KeptDraw& draw, const std::string& text);
  void WriteFill() const;
  // Notes what a writer is about to change, while the surface holds a covering picture.
  void Touch(int x0, int y0, int x1, int y1) const {
    if (x0 >= x1) return;
    const auto first = static_cast<unsigned>(x0 / blockWidth_);
    const auto last = static_cast<unsigned>((x1 - 1) / blockWidth_);
    const std::uint64_t blocks = BlockBits(first, last);
    for (int y = y0; y < y1; ++y) {
      changed_[static_cast<std::size_t>(y)] |= blocks;
      if (covering_ != nullptr) touched_[static_cast<std::size_t>(y)] |= blocks;
    }
  }

  int width_;
  int height_;
  // The surface's own memory, and where the pixels are now: there, or lent memory (MoveInto).
  // Written late by the const readers too: the pixels they see are those of every fill and
  // draw so far.
  std::vector<Pixel> own_;
  Pixel* pixels_;
  mutable std::optional<Pixel> pendingFill_;
  // The picture the pixels were last covered with (CoverWith), which they still hold but for the
  // blocks touched since: in each row a bit for each of kBlocksARow blocks of blockWidth_
  // columns. Nothing after a fill was written.
  static constexpr int kBlocksARow = 64;
  int blockWidth_;
  mutable std::uint64_t writes_ = 0;
  mutable const Pixel* covering_ = nullptr;
  mutable std::vector<std::uint64_t> touched_;
  // The same since the last ForgetChanges.
  mutable bool allChanged_ = true;
  mutable std::vector<std::uint64_t> changed_;
  TextRenderer* text_;
  std::unique_ptr<SurfaceCanvas> canvas_;
  TRect drawBounds_;
  // Kept frames: the draws of the frame under way and of the last frame made, which the pixels
  // hold when lastKept_; each frame's texts' bytes one after the other.
  bool keepFrames_ = false;
  mutable bool noting_ = false;
  mutable bool makingKept_ = false;
  mutable bool lastKept_ = false;
  mutable std::vector<KeptDraw> frame_;
  mutable std::string frameText_;
  mutable std::vector<KeptDraw> last_;
  mutable std::string lastText_;
  // The pieces of the surface made again, tile rows of columns; and as rectangles.
  mutable std::vector<std::uint64_t> damage_;
  mutable std::vector<TRect> damageRects_;
  int tileWidth_;
};

// The part of a rectangle on the surface, computed in 64 bits so that no position far off it
// overflows; empty when none of it lies there.
TRect OnSurface(const BackSurface& dest, std::int64_t left, std::int64_t top, std::int64_t right,
                std::int64_t bottom);
inline TRect OnSurface(const BackSurface& dest, const TRect& r) {
  return OnSurface(dest, r.Left, r.Top, r.Right, r.Bottom);
}

// The draws. Each draws nothing for an empty destination, and the additive and alpha draws
// nothing for alpha <= 0. Clipping keeps the offsets of the unclipped draw.
// keyRows, when it has one entry per source row, tells which rows hold the key colour (nonzero);
// the others are copied whole. Empty, or of another length: any row may hold it.
// ink, when given with a key, holds every pixel of src other than the key colour (in src's
// coordinates): only that rectangle is drawn, the rest changing nothing, and a surface keeping
// its frames notes only it as changed.
void DrawPlain(BackSurface& dest, int x, int y, PixelView src, std::optional<Pixel> key,
               std::span<const std::uint8_t> keyRows = {}, const TRect* ink = nullptr);
// One entry per row of src: 1 where the row holds the key colour.
std::vector<std::uint8_t> FindKeyRows(PixelView src, Pixel key);
// The smallest rectangle that holds every pixel of src other than the key colour; empty when
// there is none.
TRect FindInk(PixelView src, Pixel key);
// d' = min(255, d + s*a/256) for 0 < a < 255, min(255, d + s) for a >= 255; scaled 16.16 nearest.
void DrawAdditive(BackSurface& dest, const TRect& destRect, PixelView src, std::optional<Pixel> key,
                  int alpha);
// red, green: (s*a + d*(255-a))/256; blue: d + (s-d)*a/256; a >= 255 copies s.
void DrawAlphaBlend(BackSurface& dest, const TRect& destRect, PixelView src,
                    std::optional<Pixel> key, int alpha);

}  // namespace kvondaci
