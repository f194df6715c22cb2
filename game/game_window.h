// TGameWindow: the game window's operations and event handlers over its five components.
//
// How a host drives it (window/application.cpp natively and in the page, tools/headless_game.cpp
// headless), one handler at a time on one thread:
//   create   AssembleGame (media/game_assembly.h) makes the components and the window over a
//            TGameState and a TPlatform that the host keeps; FormCreate once, before any tick
//            (the cursor hidden, the first game and its seven spawn sounds). The drawing area
//            starts with the host's presenter, once there is a window to draw into; until then
//            a tick fails its can-draw test and does nothing, the clock standing still.
//   ticks    DrawTimerTimer on every tick of a timer of DrawTimer().Interval ms (40), while
//            DrawTimer().Enabled; a host that falls behind raises one tick, never a burst, and
//            with ActiveOnly stops the timer while its window has no focus. Each tick samples
//            TPlatform::CursorPos for the crosshair.
//   presses  GameDrawMouseDown for a press on the scene, any button: the shot lands where the
//            crosshair was in the last frame, whatever x and y say.
//   keys     FormKeyPress with each typed character: 13 (Enter) a new game, 27 (Esc) a close.
//   close    Close, for the window system's close too: FormClose runs once and the game asks
//            TPlatform::Terminate; the host ends its loop then. An error of the layers below
//            escapes a handler as an exception: the host shows it and goes on.
//
// The names are the game's own from its first version, kept so that the rules read as they were
// written. What they stand for:
//   TGameWindow      the rules and their handlers, the form of the first version; not a window
//                    (window/ makes the SDL window and calls these handlers)
//   FormCreate, FormKeyPress, FormClose
//                    the form's events: created, a character typed, closed
//   GameDraw         the drawing area: back surface, can-draw test, flip (TDrawArea)
//   GameDrawMouseDown  a mouse press on the drawing area: a shot
//   DrawTimer, DrawTimerTimer
//                    the frame timer's settings, and its tick handler: one whole frame step
//   GameImageList, GameWaveList, GameSound
//                    the pictures, the sounds, and the sound device the sounds play on
//   KvdGen(i)        spawns walker i, a "kvondák" (one of the Kvondáci): column, row, speed
//   AddGen(i)        starts slot i's spawn flash at its walker's feet, drawn additively from
//                    the picture "add"; DrawAdd(i) draws it and lets it grow
//   RectUpdate(i), Animation(i)
//                    walker i's hit rectangle; its draw and its next pattern
//   TWalker, TAddEffect  a walker's slot, a spawn flash's slot (see game_state.h)
//   Holes, HoleIndex the ring of shot marks and the next slot to write
//   OverAlpha, OverRising  the pulse of "Konec hry" once the game is over
//   kvondak01, kvsmrt  the walk and death pictures ("smrt" is death: also the hit sound);
//                    "magie" the spawn sound, "9mm" the shot, "bim" the pulse's peak
//   T..., E...       types and error classes, named as the first version named them
#pragma once

#include "game/game_state.h"
#include "game/services.h"

#include <memory>

namespace kvondaci {

// The five components, made and bound together by the window layer (or by a test).
struct TGameComponents {
  std::unique_ptr<TImageList> GameImageList;
  std::unique_ptr<TDrawArea> GameDraw;
  std::unique_ptr<TDrawTimer> DrawTimer;
  std::unique_ptr<TWaveList> GameWaveList;
  // The sounds play on it through GameWaveList; the game never calls it itself.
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
  // lagCount (ticks the timer fell behind) is kept as the handler is defined, and never read:
  // a late tick is one frame.
  void DrawTimerTimer(int lagCount);
  // button, shift, x and y are kept as the handler is defined, and never read: any button
  // shoots, at the crosshair of the last frame.
  void GameDrawMouseDown(TMouseButton button, TShiftState shift, int x, int y);
  // The key is taken by reference as the handler is defined, and never changed.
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
