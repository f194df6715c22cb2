// GameDraw: the back surface, the can-draw test with restoring of lost surfaces, and the flip
// through a presenter (the window's renderer; none when headless).
#pragma once

#include "game/services.h"
#include "media/canvas.h"
#include "media/image_list.h"
#include "media/surface.h"

#include <memory>

namespace kvondaci {

class Presenter {
 public:
  virtual ~Presenter() = default;
  // Copies the whole back surface, unscaled, onto the window; waitVBlank false on an expose.
  virtual void Present(const BackSurface& surface, bool waitVBlank) = 0;
  // True when the window's surface has been lost (the renderer's targets were reset).
  virtual bool Lost() { return false; }
  // Makes the window's surface usable again; false when it cannot be yet.
  virtual bool Restore() { return true; }
  // The back surface it will present, from when the drawing area starts until it stops (null):
  // a presenter may let its pixels live in memory that it shows without a copy.
  virtual void Attach(BackSurface* back) { (void)back; }
};

class DrawArea final : public TDrawArea {
 public:
  DrawArea(ImageList& images, std::unique_ptr<TextRenderer> text);

  // Starts the drawing device once: the back surface is filled black and the pictures are
  // prepared. With no presenter the area runs headless and the flip shows nothing.
  void Initialize(Presenter* presenter);
  void Finalize();
  bool Initialized() const { return initialized_; }

  bool CanDraw() override;
  TSurface& Surface() override { return back_; }
  void Flip() override;
  // Presents the last finished frame again, without waiting for the vertical blank.
  void Repaint();

  // The next `failedTests` can-draw tests find the surface lost and fail; the one after that
  // restores it. Used by the replay tool and by tests.
  void LoseSurface(int failedTests);

  BackSurface& Back() { return back_; }

 private:
  void RestoreSurfaces();
  // The can-draw conditions without a restore: started, nothing lost, a window to show on.
  bool Usable() const;

  ImageList& images_;
  std::unique_ptr<TextRenderer> text_;
  BackSurface back_;
  Presenter* presenter_ = nullptr;
  bool initialized_ = false;
  bool lost_ = false;
  int failingTests_ = 0;
};

}  // namespace kvondaci
