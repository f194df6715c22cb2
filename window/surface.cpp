// Stub, to be replaced.
#include "window/surface.h"

#include "window/canvas.h"

namespace kvondaci {
BackSurface::BackSurface(int width, int height, TextRenderer* text)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width * height)),
      text_(text) {}
// Defined here because the header only forward-declares SurfaceCanvas, and destroying the
// unique_ptr that holds it needs the complete type from window/canvas.h.
BackSurface::~BackSurface() = default;
void BackSurface::Fill(TColor color) { std::fill(pixels_.begin(), pixels_.end(), PixelOf(color)); }
TCanvas& BackSurface::Canvas() {
  // Made on the first call and kept, so later calls return the same canvas; it lives as long as
  // the surface.
  if (!canvas_) canvas_ = std::make_unique<SurfaceCanvas>(*this, text_);
  return *canvas_;
}
std::uint64_t BackSurface::Hash() const { return 0; }
void DrawPlain(BackSurface&, int, int, PixelView, std::optional<Pixel>) {}
void DrawAdditive(BackSurface&, const TRect&, PixelView, std::optional<Pixel>, int) {}
void DrawAlphaBlend(BackSurface&, const TRect&, PixelView, std::optional<Pixel>, int) {}
}  // namespace kvondaci
