// Stub, to be replaced.
#include "window/canvas.h"

namespace kvondaci {
SurfaceCanvas::SurfaceCanvas(BackSurface& surface, TextRenderer* text)
    : surface_(surface), text_(text) {}
void SurfaceCanvas::SetPenColor(TColor color) { penColor_ = color; }
void SurfaceCanvas::SetBrushColor(TColor color) { brushColor_ = color; }
void SurfaceCanvas::SetBrushStyle(TBrushStyle style) { brushStyle_ = style; }
void SurfaceCanvas::SetFontColor(TColor color) { fontColor_ = color; }
void SurfaceCanvas::SetFontSize(int points) { fontSize_ = points; }
void SurfaceCanvas::Ellipse(int, int, int, int) {}
void SurfaceCanvas::TextOut(int, int, std::string_view) {}
void SurfaceCanvas::Release() { bound_ = false; }
}  // namespace kvondaci
