// What the game asks of the window system: the cursor's display counter, the pointer in client
// coordinates and the request to terminate.
#pragma once

#include "game/services.h"
#include "window/display_scale.h"
#include "window/gamepad.h"

#include <SDL.h>

namespace kvondaci {

class SdlPlatform final : public TPlatform {
 public:
  void SetWindow(SDL_Window* window) { window_ = window; }
  void SetScale(SceneScale scale) { scale_ = scale; }
  // The pads share the crosshair with the pointer: whichever moved last places it.
  void FollowPads(Gamepads* pads) { pads_ = pads; }

  // The system cursor shows over the window while the counter is not negative.
  void ShowCursor(bool show) override;
  // The pointer relative to the client origin, so also right outside the window, in scene
  // pixels; or the pads' crosshair, when a pad moved last.
  TPoint CursorPos() override;
  void Terminate() override { terminated_ = true; }
  bool Terminated() const { return terminated_; }

 private:
  SDL_Window* window_ = nullptr;
  SceneScale scale_;
  Gamepads* pads_ = nullptr;
  int displayCounter_ = 0;
  bool terminated_ = false;
};

}  // namespace kvondaci
