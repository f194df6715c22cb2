// Builds and binds the five components and the game window over them.
#include "media/game_assembly.h"

#include "media/text.h"

#include <utility>

namespace kvondaci {

// Builds the picture list, drawing area and wave list around references to one another and to the
// sound device, records their plain addresses, then hands ownership to the window.
AssembledGame AssembleGame(TGameState& state, TPlatform& platform,
                           std::unique_ptr<SoundDevice> sound, Presenter* presenter,
                           const GameCatalogue& catalogue) {
  auto images = std::make_unique<ImageList>(catalogue.Images);
  auto draw = std::make_unique<DrawArea>(*images, MakeFontText(catalogue.Font));
  auto waves = std::make_unique<WaveList>(catalogue.Waves, *sound);
  AssembledGame game;
  // Taken before the moves below empty these pointers; moving a unique_ptr leaves its object at
  // the same address, so Parts stays valid.
  game.Parts = {images.get(), draw.get(), waves.get(), sound.get()};
  TGameComponents c;
  c.GameImageList = std::move(images);
  c.GameDraw = std::move(draw);
  c.DrawTimer = std::make_unique<TDrawTimer>();
  c.GameWaveList = std::move(waves);
  c.GameSound = std::move(sound);
  game.Window = std::make_unique<TGameWindow>(state, std::move(c), platform);
  if (presenter != nullptr) game.Parts.Draw->Initialize(presenter);
  return game;
}

}  // namespace kvondaci
