// TGameWindow: the game window's operations and event handlers over its five components.
#pragma once

#include "game/game_state.h"
#include "game/media.h"

#include <memory>

namespace kvondaci {

// The two characters the game answers, Enter and Esc.
constexpr char kKeyEnter = 13;
constexpr char kKeyEsc = 27;

// The five components, made and bound together by the window layer (or by a test).
struct TGameComponents {
  std::unique_ptr<TImageList> GameImageList;
  std::unique_ptr<TDrawArea> GameDraw;
  std::unique_ptr<TDrawTimer> DrawTimer;
  std::unique_ptr<TWaveList> GameWaveList;
  std::unique_ptr<TComponent> GameSound;
};

class TGameWindow {
 public:
  // The state lives once for the whole program, outside the window; the window only acts on it.
  TGameWindow(TGameState& state, TGameComponents components, TPlatform& platform);
  ~TGameWindow();
  TGameWindow(const TGameWindow&) = delete;
  TGameWindow& operator=(const TGameWindow&) = delete;

  // Event handlers.
  void FormCreate();
  void DrawTimerTimer(int lagCount);
  void GameDrawMouseDown(TMouseButton button, TShiftState shift, int x, int y);
  void FormKeyPress(char& key);
  void FormClose();

  // Closes the window: runs FormClose once and asks the application to terminate.
  void Close();
  bool Closed() const { return closed_; }

  // Game operations on one slot, i from 1 to 7.
  void KvdGen(int i);
  void AddGen(int i);
  void DrawAdd(int i);
  void RectUpdate(int i);
  void Animation(int i);

  TImageList& GameImageList() { return *components_.GameImageList; }
  TDrawArea& GameDraw() { return *components_.GameDraw; }
  TDrawTimer& DrawTimer() { return *components_.DrawTimer; }
  TWaveList& GameWaveList() { return *components_.GameWaveList; }
  TComponent& GameSound() { return *components_.GameSound; }
  TGameState& State() { return s_; }

 private:
  void NewGame();
  void DrawHoles(TCanvas& canvas);
  void DrawTexts(TCanvas& canvas);
  void WalkerStep(int i, bool& allDead);
  void GameOverPulse();

  TGameState& s_;
  TGameComponents components_;
  TPlatform& platform_;
  bool closed_ = false;
};

}  // namespace kvondaci
