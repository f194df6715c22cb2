// Builds the game window's five components from the built-in catalogue and binds them:
// the image list to the drawing area, the sound list to the sound device.
#pragma once

#include "game/game_window.h"
#include "window/draw_area.h"
#include "window/image_list.h"
#include "window/wave_list.h"

#include <memory>

namespace kvondaci {

// The concrete components, for the window layer and the tools; owned by TGameComponents.
struct MediaParts {
  ImageList* Images = nullptr;
  DrawArea* Draw = nullptr;
  WaveList* Waves = nullptr;
  SoundDevice* Sound = nullptr;
};

TGameComponents MakeGameComponents(std::unique_ptr<SoundDevice> sound, MediaParts& parts);

}  // namespace kvondaci
