// GameDraw: starts the drawing device, answers the can-draw test (restoring lost surfaces
// first) and presents the back surface through the window's presenter, if there is one.
#include "media/draw_area.h"

#include <algorithm>

namespace kvondaci {

DrawArea::DrawArea(ImageList& images, std::unique_ptr<TextRenderer> text)
    : images_(images), text_(std::move(text)), back_(kSceneWidth, kSceneHeight, text_.get()) {
  // A frame draws the whole scene afresh; most of it is the last frame's again.
  back_.KeepFrames(true);
}

void DrawArea::Initialize(Presenter* presenter) {
  if (initialized_) return;
  back_.ForgetKeptFrame();
  back_.Fill(kBlack);
  try {
    images_.Prepare();
  } catch (...) {
    images_.Unprepare();
    throw;
  }
  presenter_ = presenter;
  if (presenter_) presenter_->Attach(&back_);
  lost_ = false;
  initialized_ = true;
}

void DrawArea::Finalize() {
  if (!initialized_) return;
  images_.Unprepare();
  if (presenter_) presenter_->Attach(nullptr);
  presenter_ = nullptr;
  lost_ = false;
  initialized_ = false;
}

bool DrawArea::CanDraw() {
  if (!initialized_) return false;
  if (failingTests_ > 0) {
    --failingTests_;
    lost_ = true;
    return false;
  }
  if (lost_ || (presenter_ && presenter_->Lost())) RestoreSurfaces();
  return !lost_;
}

bool DrawArea::Usable() const {
  return initialized_ && !lost_ && presenter_ && !presenter_->Lost();
}

void DrawArea::Flip() {
  if (Usable()) presenter_->Present(back_, true);
}

void DrawArea::Repaint() {
  if (Usable()) presenter_->Present(back_, false);
}

void DrawArea::LoseSurface(int failedTests) { failingTests_ = std::max(failedTests, 0); }

// Both surfaces come back black and every picture is prepared again. Until that has all
// worked the surface stays lost, and the next test tries again.
void DrawArea::RestoreSurfaces() {
  lost_ = true;
  if (presenter_ && !presenter_->Restore()) return;
  back_.ForgetKeptFrame();
  back_.Fill(kBlack);
  images_.Prepare();
  lost_ = false;
}

}  // namespace kvondaci
