// The real TGameWindow with the built-in catalogue, run headless: no window, the cursor set from
// outside, and the sound device its driver gives (a recording one unless told otherwise). Used by
// the replay tool, the tests and the benchmarks.
#pragma once

#include "game/game_window.h"
#include "game/headless_platform.h"
#include "media/game_assembly.h"
#include "media/null_presenter.h"
#include "media/sound_device.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kvondaci {

class HeadlessGame {
 public:
  // Builds the components over `sound`, starts the drawing device and runs the creation sequence.
  explicit HeadlessGame(
      std::unique_ptr<SoundDevice> sound = std::make_unique<RecordingSoundDevice>());
  ~HeadlessGame();
  HeadlessGame(const HeadlessGame&) = delete;
  HeadlessGame& operator=(const HeadlessGame&) = delete;

  // One tick of the frame timer; true when the frame ran (the surface could be drawn on).
  bool Tick();
  void Press(TMouseButton button = TMouseButton::Left);
  void Key(int code);
  // The next `ticks` ticks find the drawing surface unusable.
  void Lose(int ticks);
  void SetCursor(TPoint p) { platform_.cursor = p; }

  // The names played since the last call, in order, when the sound device records them; none
  // over any other device.
  std::vector<std::string> TakeSounds();
  std::int64_t Ticks() const { return ticks_; }
  TGameWindow& Window() { return *window_; }
  const TGameWindow& Window() const { return *window_; }
  TGameState& State() { return state_; }
  const TGameState& State() const { return state_; }
  MediaParts& Parts() { return parts_; }
  HeadlessPlatform& Platform() { return platform_; }
  const BackSurface& Surface() const { return parts_.Draw->Back(); }

 private:
  TGameState state_;
  HeadlessPlatform platform_;
  NullPresenter presenter_;
  MediaParts parts_;
  RecordingSoundDevice* recorder_ = nullptr;
  std::unique_ptr<TGameWindow> window_;
  std::int64_t ticks_ = 0;
};

// One line of the JSON Lines trace, keys in their fixed order, without the newline.
std::string TraceLine(const HeadlessGame& game, std::string_view event, bool drawn,
                      const std::vector<std::string>& sounds);

}  // namespace kvondaci
