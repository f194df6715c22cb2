// The real TGameWindow with the built-in catalogue, run headless: no window, a recording sound
// device, the cursor set from outside. Used by the replay tool, tests and benchmarks.
#pragma once

#include "game/game_window.h"
#include "media/game_assembly.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kvondaci {

class HeadlessPlatform final : public TPlatform {
 public:
  void ShowCursor(bool show) override { cursorCounter_ += show ? 1 : -1; }
  TPoint CursorPos() override { return cursor_; }
  void Terminate() override { terminated_ = true; }

  void SetCursor(TPoint p) { cursor_ = p; }
  int CursorCounter() const { return cursorCounter_; }
  bool Terminated() const { return terminated_; }

 private:
  TPoint cursor_;
  int cursorCounter_ = 0;
  bool terminated_ = false;
};

class HeadlessGame {
 public:
  // Builds the components, starts the drawing device and runs the creation sequence.
  HeadlessGame();
  ~HeadlessGame();

  // One tick of the frame timer; true when the frame ran (the surface could be drawn on).
  bool Tick();
  void Press(TMouseButton button = TMouseButton::Left);
  void Key(int code);
  // The next `ticks` ticks find the drawing surface unusable.
  void Lose(int ticks);
  void SetCursor(TPoint p) { platform_.SetCursor(p); }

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
  class CountingPresenter;

  TGameState state_;
  HeadlessPlatform platform_;
  MediaParts parts_;
  RecordingSoundDevice* sound_ = nullptr;
  std::unique_ptr<CountingPresenter> presenter_;
  std::unique_ptr<TGameWindow> window_;
  std::int64_t ticks_ = 0;
};

// One line of the JSON Lines trace, keys in their fixed order, without the newline.
std::string TraceLine(const HeadlessGame& game, std::string_view event, bool drawn,
                      const std::vector<std::string>& sounds);

}  // namespace kvondaci
