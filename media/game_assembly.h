// The one way a game is put together: the five components over a catalogue, a sound device
// and (when given) a presenter, bound to each other and to the game window. The program, the
// replay tool, the benchmarks and the tests all build their game here.
#pragma once

#include "assets/catalogue.h"
#include "game/game_state.h"
#include "game/game_window.h"
#include "media/draw_area.h"
#include "media/image_list.h"
#include "media/sound_device.h"
#include "media/wave_list.h"

#include <cstdint>
#include <memory>
#include <span>

namespace kvondaci {

// What the lists are filled from: the built-in pictures, sounds and font unless a test gives
// its own. The lists copy the entries; the bytes they point to must outlive the game.
struct GameCatalogue {
  std::span<const assets::ImageEntry> Images = assets::Images();
  std::span<const assets::WaveEntry> Waves = assets::Waves();
  std::span<const std::uint8_t> Font = assets::Font();
};

// The concrete components behind the game window's interfaces, for the layers that drive them.
struct MediaParts {
  ImageList* Images = nullptr;
  DrawArea* Draw = nullptr;
  WaveList* Waves = nullptr;
  SoundDevice* Sound = nullptr;
};

struct AssembledGame {
  std::unique_ptr<TGameWindow> Window;
  MediaParts Parts;
};

// Builds the components in their creation order and the window over them. With a presenter the
// drawing device starts at once (headless runs); the program passes none and starts it at the
// window's first show. The creation event is the caller's to raise.
AssembledGame AssembleGame(TGameState& state, TPlatform& platform,
                           std::unique_ptr<SoundDevice> sound, Presenter* presenter = nullptr,
                           const GameCatalogue& catalogue = {});

}  // namespace kvondaci
