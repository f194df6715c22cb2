// The game window's life: creation, the new-game sequences, shooting, keys and closing.
#include "game/game_window.h"

#include <utility>

namespace kvondaci {

namespace {
constexpr std::int32_t kGameFrames = 1000;
constexpr std::int32_t kShotCost = 5;
constexpr std::int32_t kHitScore = 15;
}  // namespace

TGameWindow::TGameWindow(TGameState& state, TGameComponents components, TPlatform& platform)
    : s_(state), components_(std::move(components)), platform_(platform) {}

// The drawing device goes first, then the other components in reverse creation order.
TGameWindow::~TGameWindow() {
  components_.GameDraw.reset();
  components_.GameSound.reset();
  components_.GameWaveList.reset();
  components_.DrawTimer.reset();
  components_.GameImageList.reset();
}

void TGameWindow::FormCreate() {
  platform_.ShowCursor(false);
  s_.HoleIndex = 0;
  s_.Score = 0;
  s_.TimeLeft = kGameFrames;
  s_.IsGameOver = false;
  s_.OverAlpha = 0;
  NewGame();
}

// Both sequences spawn slot by slot: AddGen(i) takes the position KvdGen(i) has just set.
void TGameWindow::NewGame() {
  for (int i = 1; i <= kSlotCount; ++i) {
    KvdGen(i);
    AddGen(i);
  }
}

void TGameWindow::GameDrawMouseDown(TMouseButton, TShiftState, int, int) {
  if (s_.IsGameOver) return;
  if (s_.HoleIndex >= kHoleCount) s_.HoleIndex = 0;
  if (s_.Score > 0) s_.Score -= kShotCost;
  GameWaveList().Find("9mm").Play(false);
  // The shot lands where the crosshair marked in the last frame, not at the press position.
  const TPoint shot{s_.CursorX, s_.CursorY};
  s_.Holes[static_cast<std::size_t>(s_.HoleIndex)] = shot;
  ++s_.HoleIndex;
  for (int i = 1; i <= kSlotCount; ++i) {
    TWalker& w = s_.Walkers[i];
    if (PtInRect(w.HitRect, shot) && !IsDead(w)) {
      GameWaveList().Find("smrt").Play(false);
      w.Active = true;
      w.Frame = 0;
      w.LastFrame = kDeathLastFrame;
      w.ImageName = kDeathImage;
      w.Speed = 0;
      s_.Score += kHitScore;
      break;
    }
  }
}

void TGameWindow::FormKeyPress(char& key) {
  if (key == kKeyEsc) Close();
  if (key == kKeyEnter) {
    s_.TimeLeft = kGameFrames;
    s_.Score = 0;
    s_.IsGameOver = false;
    NewGame();
  }
}

void TGameWindow::FormClose() { platform_.ShowCursor(true); }

void TGameWindow::Close() {
  if (closed_) return;
  closed_ = true;
  FormClose();
  platform_.Terminate();
}

}  // namespace kvondaci
