// The back surface and its three draws: plain with colour key, additive and alpha, each clipped
// to the surface and, for the blended two, scaled by 16.16 nearest-pixel steps.
#include "media/surface.h"

#include "media/canvas.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace kvondaci {

namespace {

constexpr std::uint64_t kFnvOffsetBasis = 14695981039346656037ull;
constexpr std::uint64_t kFnvPrime = 1099511628211ull;
constexpr int kFixedShift = 16;  // 16.16 fixed-point scaling steps
// A kept frame is made again in tiles of at least this size where it changed (as wide as the
// blocks of a row that the surface notes as changed, 10 columns at 613).
constexpr int kTileWidth = 8;
constexpr int kTileHeight = 4;
constexpr int kOpaqueAlpha = 255;
// Source pixels gathered per step of a scaled row; a whole row of the game's surface fits.
constexpr int kGatherChunk = 1024;
// a >= 255 adds the whole source: the same as the formula with a = 256.
constexpr std::uint32_t kFullAdd = 256;

constexpr std::uint32_t kRedBlueMask = 0x00FF00FF;
constexpr std::uint32_t kGreenMask = 0x0000FF00;
constexpr std::uint32_t kRedMask = 0x00FF0000;
constexpr std::uint32_t kBlueMask = 0x000000FF;
constexpr std::uint32_t kRedBlueCarry = 0x01000100;
constexpr std::uint32_t kGreenCarry = 0x00010000;

constexpr int RedOfPixel(Pixel p) { return static_cast<int>((p >> 16) & 0xFF); }
constexpr int GreenOfPixel(Pixel p) { return static_cast<int>((p >> 8) & 0xFF); }
constexpr int BlueOfPixel(Pixel p) { return static_cast<int>(p & 0xFF); }

// The part of a destination rectangle that lies on the surface, with the offset of its first
// pixel from the rectangle's own top-left corner.
// Computed in 64 bits, so that no position far off the surface overflows.
struct Clip {
  int X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;  // surface coordinates, X1 and Y1 outside
  std::int64_t SkipX = 0, SkipY = 0;   // rectangle columns and rows left out, left and top
  bool Empty() const { return X1 <= X0 || Y1 <= Y0; }
};

Clip ClipToSurface(const BackSurface& dest, std::int64_t left, std::int64_t top, std::int64_t right,
                   std::int64_t bottom) {
  const TRect& bounds = dest.DrawBounds();
  const std::int64_t x0 = std::max<std::int64_t>(left, bounds.Left);
  const std::int64_t y0 = std::max<std::int64_t>(top, bounds.Top);
  const std::int64_t x1 = std::min<std::int64_t>(right, bounds.Right);
  const std::int64_t y1 = std::min<std::int64_t>(bottom, bounds.Bottom);
  Clip c;
  if (x1 <= x0 || y1 <= y0) return c;
  c.X0 = static_cast<int>(x0);
  c.Y0 = static_cast<int>(y0);
  c.X1 = static_cast<int>(x1);
  c.Y1 = static_cast<int>(y1);
  c.SkipX = x0 - left;
  c.SkipY = y0 - top;
  return c;
}

// d' = min(255, d + floor(s * a / 256)) per channel, red and blue in one word; a <= 256.
inline Pixel AddPixel(Pixel d, Pixel s, std::uint32_t a) {
  const std::uint32_t srb = (((s & kRedBlueMask) * a) >> 8) & kRedBlueMask;
  const std::uint32_t sg = (((s & kGreenMask) * a) >> 8) & kGreenMask;
  std::uint32_t rb = (d & kRedBlueMask) + srb;
  std::uint32_t g = (d & kGreenMask) + sg;
  // A carry out of a channel saturates it at 255.
  const std::uint32_t rbCarry = rb & kRedBlueCarry;
  const std::uint32_t gCarry = g & kGreenCarry;
  rb = (rb | (rbCarry - (rbCarry >> 8))) & kRedBlueMask;
  g = (g | (gCarry - (gCarry >> 8))) & kGreenMask;
  return rb | g;
}

// Red and green: floor((s*a + d*(255-a)) / 256); blue: d + floor((s-d)*a / 256), which for an
// integer d is floor((s*a + d*(256-a)) / 256), so that no product is negative. 0 < a < 255.
// Each channel's sum stays below 65536, so red and blue share one word without carries.
inline Pixel AlphaPixel(Pixel d, Pixel s, std::uint32_t a) {
  const std::uint32_t redGreenKeep = std::uint32_t{kOpaqueAlpha} - a;
  const std::uint32_t blueKeep = kFullAdd - a;
  const std::uint32_t rb =
      ((s & kRedBlueMask) * a + (d & kRedMask) * redGreenKeep + (d & kBlueMask) * blueKeep) >> 8;
  const std::uint32_t g = ((s & kGreenMask) * a + (d & kGreenMask) * redGreenKeep) >> 8;
  return (rb & kRedBlueMask) | (g & kGreenMask);
}

struct CopyOp {
  Pixel operator()(Pixel, Pixel s) const { return s; }
};
struct AddOp {
  std::uint32_t A;
  Pixel operator()(Pixel d, Pixel s) const { return AddPixel(d, s, A); }
};
struct AlphaOp {
  std::uint32_t A;
  Pixel operator()(Pixel d, Pixel s) const { return AlphaPixel(d, s, A); }
};

// One destination row from the same number of source columns.
template <bool kKeyed, typename Op>
inline void UnscaledRow(Pixel* d, int count, const Pixel* s, Pixel key, Op op) {
  for (int i = 0; i < count; ++i) {
    if constexpr (kKeyed) {
      d[i] = s[i] == key ? d[i] : op(d[i], s[i]);
    } else {
      d[i] = op(d[i], s[i]);
    }
  }
}

template <bool kKeyed, typename Op>
void ScaledDraw(BackSurface& dest, const TRect& r, PixelView src, Pixel key, Op op) {
  const Clip c = ClipToSurface(dest, r.Left, r.Top, r.Right, r.Bottom);
  if (c.Empty()) return;
  // Steps come from the whole rectangles, so a clipped draw keeps the unclipped draw's pixels.
  const std::int64_t width = std::int64_t{r.Right} - r.Left;
  const std::int64_t height = std::int64_t{r.Bottom} - r.Top;
  const std::int64_t stepX = (std::int64_t{src.Width} << kFixedShift) / width;
  const std::int64_t stepY = (std::int64_t{src.Height} << kFixedShift) / height;
  const int count = c.X1 - c.X0;
  const std::int64_t u0 = c.SkipX * stepX;
  std::int64_t v = c.SkipY * stepY;
  Pixel* d = dest.Block(c.X0, c.Y0, c.X1, c.Y1) + c.X0;
  if (stepX == (std::int64_t{1} << kFixedShift)) {
    const auto sx = static_cast<std::ptrdiff_t>(c.SkipX);
    for (int y = c.Y0; y < c.Y1; ++y, v += stepY, d += dest.Width()) {
      UnscaledRow<kKeyed>(d, count, src.Row(static_cast<int>(v >> kFixedShift)) + sx, key, op);
    }
    return;
  }
  // Each row gathers its source columns into a small buffer first, so that the blend runs over
  // two plain arrays and vectorises like the unscaled draw.
  std::array<Pixel, kGatherChunk> gathered;
  for (int y = c.Y0; y < c.Y1; ++y, v += stepY, d += dest.Width()) {
    const Pixel* s = src.Row(static_cast<int>(v >> kFixedShift));
    std::int64_t u = u0;
    for (int done = 0; done < count; done += kGatherChunk) {
      const int n = std::min(kGatherChunk, count - done);
      for (int i = 0; i < n; ++i, u += stepX)
        gathered[i] = s[u >> kFixedShift];
      UnscaledRow<kKeyed>(d + done, n, gathered.data(), key, op);
    }
  }
}

template <typename Op>
void ScaledDrawKeyed(BackSurface& dest, const TRect& r, PixelView src, std::optional<Pixel> key,
                     Op op) {
  if (key) {
    ScaledDraw<true>(dest, r, src, *key, op);
  } else {
    ScaledDraw<false>(dest, r, src, 0, op);
  }
}

bool NothingToBlend(const TRect& destRect, PixelView src, int alpha) {
  return alpha <= 0 || destRect.Empty() || src.Width <= 0 || src.Height <= 0;
}

// A plain draw that sets every pixel of the surface: what comes before it there never shows.
bool CoversWholly(const KeptDraw& d, int width, int height) {
  return d.What == KeptDraw::Kind::Plain && d.Bounds == TRect{0, 0, width, height} &&
         (!d.Key || (d.KeyRows.size() == static_cast<std::size_t>(d.Source.Height) &&
                     std::none_of(d.KeyRows.begin(), d.KeyRows.end(),
                                  [](std::uint8_t k) { return k != 0; })));
}

bool Overlap(const TRect& a, const TRect& b) {
  return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

bool SameView(const PixelView& a, const PixelView& b) {
  return a.Data == b.Data && a.Width == b.Width && a.Height == b.Height && a.Stride == b.Stride;
}

// The same draw, which over the same pixels makes the same pixels.
bool SameDraw(const KeptDraw& a, const std::string& aText, const KeptDraw& b,
              const std::string& bText) {
  return a.What == b.What && a.Bounds == b.Bounds && a.Where == b.Where &&
         SameView(a.Source, b.Source) && a.Key == b.Key && a.KeyRows.data() == b.KeyRows.data() &&
         a.KeyRows.size() == b.KeyRows.size() && a.Alpha == b.Alpha && a.Colour == b.Colour &&
         a.Brush == b.Brush && a.Filled == b.Filled &&
         std::string_view(aText).substr(a.TextAt, a.TextSize) ==
             std::string_view(bText).substr(b.TextAt, b.TextSize);
}

void PlainNow(BackSurface& dest, int x, int y, PixelView src, std::optional<Pixel> key,
              std::span<const std::uint8_t> keyRows);
void AdditiveNow(BackSurface& dest, const TRect& destRect, PixelView src, std::optional<Pixel> key,
                 int alpha);
void AlphaBlendNow(BackSurface& dest, const TRect& destRect, PixelView src,
                   std::optional<Pixel> key, int alpha);

}  // namespace

TRect OnSurface(const BackSurface& dest, std::int64_t left, std::int64_t top, std::int64_t right,
                std::int64_t bottom) {
  const std::int64_t x0 = std::max<std::int64_t>(left, 0);
  const std::int64_t y0 = std::max<std::int64_t>(top, 0);
  const std::int64_t x1 = std::min<std::int64_t>(right, dest.Width());
  const std::int64_t y1 = std::min<std::int64_t>(bottom, dest.Height());
  if (x1 <= x0 || y1 <= y0) return {};
  return {static_cast<std::int32_t>(x0), static_cast<std::int32_t>(y0),
          static_cast<std::int32_t>(x1), static_cast<std::int32_t>(y1)};
}

BackSurface::BackSurface(int width, int height, TextRenderer* text)
    : width_(width), height_(height),
      own_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height)),
      pixels_(own_.data()), blockWidth_(std::max(1, (width + kBlocksARow - 1) / kBlocksARow)),
      touched_(static_cast<std::size_t>(std::max(height, 0))), changed_(touched_.size()),
      text_(text), drawBounds_{0, 0, width, height},
      damage_(static_cast<std::size_t>((std::max(height, 0) + kTileHeight - 1) / kTileHeight)),
      tileWidth_(std::max(kTileWidth, (width + kBlocksARow - 1) / kBlocksARow)) {}

BackSurface::~BackSurface() = default;

void BackSurface::Fill(TColor color) {
  if (keepFrames_ && !makingKept_) {
    Settle();
    noting_ = true;
    KeptDraw fill;
    fill.What = KeptDraw::Kind::Fill;
    fill.Bounds = {0, 0, width_, height_};
    fill.Colour = PixelOf(color);
    Note(fill);
    return;
  }
  if (drawBounds_ != TRect{0, 0, width_, height_}) {
    FillBlock(0, 0, width_, height_, PixelOf(color));
    return;
  }
  pendingFill_ = PixelOf(color);
  ++writes_;
}

void BackSurface::FillBlock(int x0, int y0, int x1, int y1, Pixel colour) {
  x0 = std::max(x0, drawBounds_.Left);
  y0 = std::max(y0, drawBounds_.Top);
  x1 = std::min(x1, drawBounds_.Right);
  y1 = std::min(y1, drawBounds_.Bottom);
  if (x0 >= x1 || y0 >= y1) return;
  Pixel* row = Block(x0, y0, x1, y1);
  for (int y = y0; y < y1; ++y, row += width_)
    std::fill(row + x0, row + x1, colour);
}

void BackSurface::KeepFrames(bool keep) {
  Settle();
  keepFrames_ = keep;
  ForgetKeptFrame();
}

void BackSurface::ForgetKeptFrame() {
  Settle();
  lastKept_ = false;
  last_.clear();
  lastText_.clear();
}

void BackSurface::Note(KeptDraw draw, std::string_view text) {
  if (draw.Bounds.Empty()) return;
  ++writes_;
  draw.TextAt = frameText_.size();
  draw.TextSize = text.size();
  frameText_.append(text);
  frame_.push_back(draw);
}

void BackSurface::Make(const KeptDraw& d, const std::string& text) {
  switch (d.What) {
  case KeptDraw::Kind::Fill:
    Fill(d.Colour);
    break;
  case KeptDraw::Kind::Plain:
    PlainNow(*this, d.Where.Left, d.Where.Top, d.Source, d.Key, d.KeyRows);
    break;
  case KeptDraw::Kind::Additive:
    AdditiveNow(*this, d.Where, d.Source, d.Key, d.Alpha);
    break;
  case KeptDraw::Kind::Alpha:
    AlphaBlendNow(*this, d.Where, d.Source, d.Key, d.Alpha);
    break;
  case KeptDraw::Kind::Ellipse:
    static_cast<SurfaceCanvas&>(Canvas()).DrawFigure(d.Where.Left, d.Where.Top, d.Where.Right,
                                                     d.Where.Bottom, d.Colour, d.Brush, d.Filled);
    break;
  case KeptDraw::Kind::Text: {
    const TColor background = d.Brush;
    if (text_ != nullptr) {
      text_->Draw(*this, d.Where.Left, d.Where.Top,
                  std::string_view(text).substr(d.TextAt, d.TextSize), d.Alpha, d.Colour,
                  d.Filled ? &background : nullptr);
    }
    break;
  }
  }
}

// The noted frame against the last one made, draw for draw: what lies under no draw that
// differs stays. The two lists are matched from both ends, and where what lies between them is
// as long in both, draw for draw; otherwise all of it counts as differing.
void BackSurface::MakeNotedFrame() const {
  auto* self = const_cast<BackSurface*>(this);  // a const reader sees every draw made
  noting_ = false;
  makingKept_ = true;
  const bool all = !lastKept_;
  std::fill(damage_.begin(), damage_.end(), 0);
  auto mark = [&](const TRect& r) {
    const std::uint64_t columns = BlockBits(static_cast<unsigned>(r.Left / tileWidth_),
                                            static_cast<unsigned>((r.Right - 1) / tileWidth_));
    for (int t = r.Top / kTileHeight; t <= (r.Bottom - 1) / kTileHeight; ++t)
      damage_[static_cast<std::size_t>(t)] |= columns;
  };
  if (!all) {
    const std::size_t n = frame_.size();
    const std::size_t m = last_.size();
    std::size_t head = 0;
    while (head < std::min(n, m) && SameDraw(frame_[head], frameText_, last_[head], lastText_))
      ++head;
    std::size_t tail = 0;
    while (tail < std::min(n, m) - head &&
           SameDraw(frame_[n - 1 - tail], frameText_, last_[m - 1 - tail], lastText_)) {
      ++tail;
    }
    const bool pairwise = n == m;
    for (std::size_t i = head; i < n - tail; ++i) {
      if (pairwise && SameDraw(frame_[i], frameText_, last_[i], lastText_)) continue;
      mark(frame_[i].Bounds);
      if (pairwise) mark(last_[i].Bounds);
    }
    if (!pairwise) {
      for (std::size_t i = head; i < m - tail; ++i)
        mark(last_[i].Bounds);
    }
  }
  if (all) {
    for (const KeptDraw& d : frame_)
      self->Make(d, frameText_);
  } else {
    // Each run of tiles a tile row, runs alike in rows one under the other as one rectangle;
    // no two overlap, so that no pixel is blended twice.
    damageRects_.clear();
    std::size_t open = 0;  // the rectangles that reach the tile row above
    for (std::size_t t = 0; t < damage_.size(); ++t) {
      const std::size_t openEnd = damageRects_.size();
      const int top = static_cast<int>(t) * kTileHeight;
      const int bottom = std::min(top + kTileHeight, height_);
      ForEachRun(damage_[t], [&](int first, int run) {
        const int left = first * tileWidth_;
        const int right = std::min((first + run) * tileWidth_, width_);
        if (left >= right) return;
        auto above = std::find_if(
            damageRects_.begin() + static_cast<std::ptrdiff_t>(open),
            damageRects_.begin() + static_cast<std::ptrdiff_t>(openEnd),
            [&](const TRect& r) { return r.Left == left && r.Right == right && r.Bottom == top; });
        if (above != damageRects_.begin() + static_cast<std::ptrdiff_t>(openEnd)) {
          above->Bottom = bottom;
        } else {
          damageRects_.push_back({left, top, right, bottom});
        }
      });
      // Rectangles not carried down to this row are closed (moved before those still open).
      const auto stillOpen =
          std::partition(damageRects_.begin() + static_cast<std::ptrdiff_t>(open),
                         damageRects_.end(), [&](const TRect& r) { return r.Bottom != bottom; });
      open = static_cast<std::size_t>(stillOpen - damageRects_.begin());
    }
    for (std::size_t i = 0; i < frame_.size(); ++i) {
      const KeptDraw& d = frame_[i];
      // What lies under a draw that sets every pixel is never seen (the black under the ground).
      if (i + 1 < frame_.size() && CoversWholly(frame_[i + 1], width_, height_)) continue;
      for (const TRect& r : damageRects_) {
        if (!Overlap(d.Bounds, r)) continue;
        self->drawBounds_ = r;
        self->Make(d, frameText_);
      }
    }
    self->drawBounds_ = {0, 0, width_, height_};
  }
  makingKept_ = false;
  lastKept_ = true;
  std::swap(frame_, last_);
  std::swap(frameText_, lastText_);
  frame_.clear();
  frameText_.clear();
}

void BackSurface::WriteFill() const {
  std::fill(pixels_, pixels_ + own_.size(), *pendingFill_);
  pendingFill_.reset();
  covering_ = nullptr;
  allChanged_ = true;
  ++writes_;
}

void BackSurface::ForgetChanges() const {
  allChanged_ = false;
  std::fill(changed_.begin(), changed_.end(), 0);
}

void BackSurface::CoverWith(const Pixel* picture) {
  if (!makingKept_) {
    Settle();
    lastKept_ = false;
  }
  pendingFill_.reset();
  ++writes_;
  if (covering_ != picture) {
    std::copy(picture, picture + own_.size(), pixels_);
    allChanged_ = true;
  } else {
    for (std::size_t y = 0; y < touched_.size(); ++y) {
      changed_[y] |= touched_[y];
      // Each run of touched blocks is one copy.
      const std::size_t row = y * static_cast<std::size_t>(width_);
      ForEachRun(touched_[y], [&](int first, int run) {
        const std::size_t from = static_cast<std::size_t>(first) * blockWidth_;
        const std::size_t to =
            std::min<std::size_t>(static_cast<std::size_t>(first + run) * blockWidth_, width_);
        std::copy(picture + row + from, picture + row + to, pixels_ + row + from);
      });
    }
  }
  covering_ = picture;
  std::fill(touched_.begin(), touched_.end(), 0);
}

void BackSurface::MoveInto(Pixel* memory) {
  Settle();
  if (memory == pixels_) return;
  ++writes_;
  allChanged_ = true;
  std::copy(pixels_, pixels_ + own_.size(), memory);
  pixels_ = memory;
}

void BackSurface::MoveHome() { MoveInto(own_.data()); }

TCanvas& BackSurface::Canvas() {
  if (!canvas_) canvas_ = std::make_unique<SurfaceCanvas>(*this, text_);
  return *canvas_;
}

std::uint64_t BackSurface::Hash() const {
  Ready();
  std::uint64_t h = kFnvOffsetBasis;
  for (const Pixel p : Pixels()) {
    for (const int byte : {RedOfPixel(p), GreenOfPixel(p), BlueOfPixel(p)}) {
      h ^= static_cast<std::uint64_t>(byte);
      h *= kFnvPrime;
    }
  }
  return h;
}

void DrawPlain(BackSurface& dest, int x, int y, PixelView src, std::optional<Pixel> key,
               std::span<const std::uint8_t> keyRows, const TRect* ink) {
  // Outside its ink the source holds only the key, which changes nothing: only the ink is drawn.
  if (key && ink != nullptr && *ink != TRect{0, 0, src.Width, src.Height}) {
    if (ink->Empty()) return;
    if (keyRows.size() == static_cast<std::size_t>(src.Height)) {
      keyRows = keyRows.subspan(static_cast<std::size_t>(ink->Top),
                                static_cast<std::size_t>(ink->Height()));
    }
    src = {src.Row(ink->Top) + ink->Left, ink->Width(), ink->Height(), src.Stride};
    x = ClampedAdd(x, ink->Left);
    y = ClampedAdd(y, ink->Top);
  }
  if (dest.NotingDraws()) {
    KeptDraw plain;
    plain.What = KeptDraw::Kind::Plain;
    plain.Bounds = OnSurface(dest, x, y, std::int64_t{x} + src.Width, std::int64_t{y} + src.Height);
    plain.Where = {x, y, 0, 0};
    plain.Source = src;
    plain.Key = key;
    plain.KeyRows = keyRows;
    dest.Note(plain);
    return;
  }
  PlainNow(dest, x, y, src, key, keyRows);
}

namespace {

void PlainNow(BackSurface& dest, int x, int y, PixelView src, std::optional<Pixel> key,
              std::span<const std::uint8_t> keyRows) {
  const Clip c =
      ClipToSurface(dest, x, y, std::int64_t{x} + src.Width, std::int64_t{y} + src.Height);
  if (c.Empty()) return;
  const bool rowsKnown = keyRows.size() == static_cast<std::size_t>(src.Height);
  const auto firstRow = static_cast<std::size_t>(c.SkipY);
  const auto rows = static_cast<std::size_t>(c.Y1 - c.Y0);
  // Rows drawn with the key test; none when the source rows drawn hold no key pixel.
  const std::span<const std::uint8_t> drawnKeyRows =
      rowsKnown ? keyRows.subspan(firstRow, rows) : std::span<const std::uint8_t>{};
  const bool copiesAll =
      !key || (rowsKnown && std::none_of(drawnKeyRows.begin(), drawnKeyRows.end(),
                                         [](std::uint8_t k) { return k != 0; }));
  if (copiesAll && c.X0 == 0 && c.Y0 == 0 && c.X1 == dest.Width() && c.Y1 == dest.Height()) {
    dest.DropPendingFill();
  }
  const int count = c.X1 - c.X0;
  const auto bytes = static_cast<std::size_t>(count) * sizeof(Pixel);
  const Pixel* s = src.Row(static_cast<int>(c.SkipY)) + c.SkipX;
  // Whole rows packed on both sides (the background): one copy of the block, as a program
  // presenting one picture makes; a row at a time was 360 starts of the C library's long copy.
  if (copiesAll && count == dest.Width() && src.Stride == count) {
    // A pattern with its key rows known was prepared once and keeps its pixels.
    if (rowsKnown && rows == static_cast<std::size_t>(dest.Height())) {
      dest.CoverWith(s);
    } else {
      std::memcpy(dest.Block(0, c.Y0, count, c.Y1), s, bytes * rows);
    }
    return;
  }
  Pixel* d = dest.Block(c.X0, c.Y0, c.X1, c.Y1) + c.X0;
  for (std::size_t k = 0; k < rows; ++k, s += src.Stride, d += dest.Width()) {
    if (copiesAll || (rowsKnown && drawnKeyRows[k] == 0)) {
      std::memcpy(d, s, bytes);
    } else {
      UnscaledRow<true>(d, count, s, *key, CopyOp{});
    }
  }
}

void AdditiveNow(BackSurface& dest, const TRect& destRect, PixelView src, std::optional<Pixel> key,
                 int alpha) {
  const std::uint32_t a = alpha >= kOpaqueAlpha ? kFullAdd : static_cast<std::uint32_t>(alpha);
  ScaledDrawKeyed(dest, destRect, src, key, AddOp{a});
}

void AlphaBlendNow(BackSurface& dest, const TRect& destRect, PixelView src,
                   std::optional<Pixel> key, int alpha) {
  if (alpha >= kOpaqueAlpha) {
    ScaledDrawKeyed(dest, destRect, src, key, CopyOp{});
  } else {
    ScaledDrawKeyed(dest, destRect, src, key, AlphaOp{static_cast<std::uint32_t>(alpha)});
  }
}

// A blend as a surface keeping its frames notes it.
KeptDraw Blend(const BackSurface& dest, KeptDraw::Kind what, const TRect& destRect, PixelView src,
               std::optional<Pixel> key, int alpha) {
  KeptDraw blend;
  blend.What = what;
  blend.Bounds = OnSurface(dest, destRect.Left, destRect.Top, destRect.Right, destRect.Bottom);
  blend.Where = destRect;
  blend.Source = src;
  blend.Key = key;
  blend.Alpha = alpha;
  return blend;
}

}  // namespace

std::vector<std::uint8_t> FindKeyRows(PixelView src, Pixel key) {
  std::vector<std::uint8_t> rows(static_cast<std::size_t>(std::max(src.Height, 0)));
  for (int y = 0; y < src.Height; ++y) {
    const Pixel* row = src.Row(y);
    rows[static_cast<std::size_t>(y)] = std::find(row, row + src.Width, key) != row + src.Width;
  }
  return rows;
}

TRect FindInk(PixelView src, Pixel key) {
  TRect ink{src.Width, src.Height, 0, 0};
  for (int y = 0; y < src.Height; ++y) {
    const Pixel* row = src.Row(y);
    for (int x = 0; x < src.Width; ++x) {
      if (row[x] == key) continue;
      ink = {std::min(ink.Left, x), std::min(ink.Top, y), std::max(ink.Right, x + 1),
             std::max(ink.Bottom, y + 1)};
    }
  }
  return ink.Empty() ? TRect{} : ink;
}

void DrawAdditive(BackSurface& dest, const TRect& destRect, PixelView src, std::optional<Pixel> key,
                  int alpha) {
  if (NothingToBlend(destRect, src, alpha)) return;
  if (dest.NotingDraws()) {
    dest.Note(Blend(dest, KeptDraw::Kind::Additive, destRect, src, key, alpha));
    return;
  }
  AdditiveNow(dest, destRect, src, key, alpha);
}

void DrawAlphaBlend(BackSurface& dest, const TRect& destRect, PixelView src,
                    std::optional<Pixel> key, int alpha) {
  if (NothingToBlend(destRect, src, alpha)) return;
  if (dest.NotingDraws()) {
    dest.Note(Blend(dest, KeptDraw::Kind::Alpha, destRect, src, key, alpha));
    return;
  }
  AlphaBlendNow(dest, destRect, src, key, alpha);
}

}  // namespace kvondaci
