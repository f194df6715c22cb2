// Stub, to be replaced.
#include "window/draw_area.h"

namespace kvondaci {
// Keeps the drawing state without drawing: back_ borrows the renderer that text_ holds, Initialize
// and Finalize switch what CanDraw answers, and Flip, Repaint and RestoreSurfaces do nothing.
DrawArea::DrawArea(ImageList& images, std::unique_ptr<TextRenderer> text)
    : images_(images), text_(std::move(text)), back_(kSurfaceWidth, kSurfaceHeight, text_.get()) {}
void DrawArea::Initialize(Presenter* presenter) {
  presenter_ = presenter;
  initialized_ = true;
}
void DrawArea::Finalize() { initialized_ = false; }
bool DrawArea::CanDraw() { return initialized_; }
void DrawArea::Flip() {}
void DrawArea::Repaint() {}
void DrawArea::LoseSurface(int failedTests) { failingTests_ = failedTests; }
void DrawArea::RestoreSurfaces() {}
}  // namespace kvondaci
