// Builds and binds the five components over the built-in catalogue.
#include "window/components.h"

#include "window/text.h"

namespace kvondaci {

TGameComponents MakeGameComponents(std::unique_ptr<SoundDevice> sound, MediaParts& parts) {
  TGameComponents c;
  auto images = std::make_unique<ImageList>(assets::Images());
  auto draw = std::make_unique<DrawArea>(*images, MakeFontText(assets::Font()));
  // `sound` must not be null here: it is dereferenced before ownership moves to the result.
  auto waves = std::make_unique<WaveList>(assets::Waves(), *sound);
  // Filled before the moves below, which leave the local pointers null; the objects stay put, so
  // these non-owning pointers hold while the components live.
  parts = {images.get(), draw.get(), waves.get(), sound.get()};
  c.GameImageList = std::move(images);
  c.GameDraw = std::move(draw);
  c.DrawTimer = std::make_unique<TDrawTimer>();
  c.GameWaveList = std::move(waves);
  c.GameSound = std::move(sound);
  return c;
}

}  // namespace kvondaci
