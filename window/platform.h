// What the game asks of the window system: the cursor's display counter, the pointer in client
// coordinates and the request to terminate.
#pragma once

#include "game/services.h"
#include "window/display_scale.h"
#include "window/gamepad.h"

#include <SDL.h>
#include <functional>
#include <utility>

namespace kvondaci {

class SdlPlatform final : public TPlatform {
 public:
  // The pointer of `window` from now on; none (the pointer at the origin) while it is null.
  void SetWindow(SDL_Window* window);
  // Where the pointer is in client coordinates, in place of a window's (a test's own pointer).
  void SetPointer(std::function<TPoint()> pointer) { pointer_ = std::move(pointer); }
  void SetScale(SceneScale scale) { scale_ = scale; }
  // The pads share the crosshair with the pointer: whichever moved last places it.
  void FollowPads(Gamepads* pads) { pads_ = pads; }

  // The system cursor shows over the window while the counter is not negative.
  void ShowCursor(bool show) override;
  // The pointer relative to the scene's corner, in scene pixels: in the window also right
  // outside it, in fullscreen held on the scene; or the pads' crosshair, when a pad moved last.
  TPoint CursorPos() override;
  void Terminate() override { terminated_ = true; }
  bool Terminated() const { return terminated_; }

 private:
  std::function<TPoint()> pointer_;
  SceneScale scale_;
  Gamepads* pads_ = nullptr;
  int displayCounter_ = 0;
  bool terminated_ = false;
};

}  // namespace kvondaci
