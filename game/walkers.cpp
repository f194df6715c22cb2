// The walkers and their spawn flashes: spawning, the flash, the hit rectangle and animation.
#include "game/game_window.h"

namespace kvondaci {

namespace {
constexpr std::int32_t kFirstRowY = 110;
constexpr std::int32_t kRowGapRange = 30;
constexpr std::int32_t kMinRowGap = 10;
constexpr std::int32_t kSpeedRange = 5;
constexpr std::int32_t kMinSpeed = 4;
// The flash centre lies at the walker's feet, near the bottom middle of its 46 × 78 box.
constexpr std::int32_t kFlashOffsetX = 25;
constexpr std::int32_t kFlashOffsetY = 70;
constexpr std::int32_t kFlashStartAlpha = 10;
constexpr std::int32_t kFlashStartHalfWidth = 5;
constexpr std::int32_t kFlashStartHalfHeight = 2;
constexpr std::int32_t kFlashAlphaStep = 10;
constexpr std::int32_t kFlashWidthStep = 2;
constexpr std::int32_t kFlashHeightStep = 1;
constexpr std::int32_t kFlashMaxAlpha = 255;
}  // namespace

// Active, HitRect and DelayCount stay as they were.
void TGameWindow::KvdGen(int i) {
  TWalker& w = s_.Walkers[i];
  w.X = NextRandom(s_, kSceneWidth);
  // Each row lies 10 to 39 pixels below the one spawned just before it.
  w.Y = i == 1 ? kFirstRowY : NextRandom(s_, kRowGapRange) + s_.Walkers[i - 1].Y + kMinRowGap;
  w.LastFrame = kWalkLastFrame;
  w.ImageName = kWalkImage;
  w.Speed = NextRandom(s_, kSpeedRange) + kMinSpeed;
  w.FrameDelay = 0;
  w.Frame = 0;
}

void TGameWindow::AddGen(int i) {
  TAddEffect& e = s_.AddEffects[i];
  e.X = s_.Walkers[i].X + kFlashOffsetX;
  e.Y = s_.Walkers[i].Y + kFlashOffsetY;
  e.Alpha = kFlashStartAlpha;
  e.HalfWidth = kFlashStartHalfWidth;
  e.HalfHeight = kFlashStartHalfHeight;
  GameWaveList().Find("magie").Play(false);
}

void TGameWindow::DrawAdd(int i) {
  TAddEffect& e = s_.AddEffects[i];
  if (e.Alpha > kFlashMaxAlpha) return;
  const TRect r{e.X - e.HalfWidth, e.Y - e.HalfHeight, e.X + e.HalfWidth, e.Y + e.HalfHeight};
  GameImageList().Find("add").DrawAdd(GameDraw().Surface(), r, 0, e.Alpha);
  e.Alpha += kFlashAlphaStep;
  e.HalfWidth += kFlashWidthStep;
  e.HalfHeight += kFlashHeightStep;
}

// Taken before the walker moves, so the rectangle lags one frame behind the figure.
void TGameWindow::RectUpdate(int i) {
  TWalker& w = s_.Walkers[i];
  if (!w.Active) return;
  const TPictureCollectionItem& item = GameImageList().Find(w.ImageName);
  w.HitRect = {w.X, w.Y, w.X + item.PatternWidth(), w.Y + item.PatternHeight()};
}

void TGameWindow::Animation(int i) {
  TWalker& w = s_.Walkers[i];
  if (!w.Active) return;
  if (w.Frame > w.LastFrame) w.Frame = 0;
  if (w.DelayCount > w.FrameDelay) w.DelayCount = 0;
  GameImageList().Find(w.ImageName).Draw(GameDraw().Surface(), w.X, w.Y, w.Frame);
  if (w.DelayCount == w.FrameDelay) ++w.Frame;
}

}  // namespace kvondaci
