// One frame: advance the game by a step and draw the whole scene afresh, in this exact order.
#include "game/game_window.h"

#include <charconv>
#include <string_view>

namespace kvondaci {

namespace {
constexpr int kHoleSize = 7;
constexpr int kTextPoints = 12;
constexpr TPoint kQuitTextAt{509, 0};
constexpr TPoint kNewGameTextAt{490, 340};
constexpr TPoint kScoreTextAt{5, 0};
constexpr TPoint kTimeTextAt{5, 340};
constexpr std::int32_t kTimeTextDivisor = 10;
constexpr std::int32_t kFlashDoneAlpha = 255;
// The street is 613 wide: a walker past 640 comes back in at the left, 26 of 46 columns showing.
constexpr std::int32_t kWrapRight = 640;
constexpr std::int32_t kWrapToX = -20;
constexpr std::int32_t kPulseStep = 10;
constexpr std::int32_t kPulseTop = 255;
constexpr std::int32_t kPulseBottom = 50;
constexpr TRect kGameOverRect{209, 155, 403, 205};
// The shot point is the crosshair picture's pixel (17, 17).
constexpr int kCrosshairHotSpot = 17;
// A label followed by a number in decimal, formatted without touching the heap.
class LabelledNumber {
 public:
  LabelledNumber(std::string_view label, std::int32_t value) {
    label.copy(buffer_, label.size());
    end_ = std::to_chars(buffer_ + label.size(), buffer_ + sizeof buffer_, value).ptr;
  }
  std::string_view View() const { return {buffer_, static_cast<std::size_t>(end_ - buffer_)}; }

 private:
  char buffer_[32];
  char* end_;
};

}  // namespace

void TGameWindow::DrawTimerTimer(int /*lagCount*/) {
  // 1. A surface that cannot be drawn on skips the whole frame: the clock stands still.
  if (!GameDraw().CanDraw()) return;
  // 2. Countdown.
  if (!s_.IsGameOver) --s_.TimeLeft;
  // 3. Hit rectangles from the positions and flags the previous frame left.
  for (int i = 1; i <= kSlotCount; ++i) {
    RectUpdate(i);
    s_.Walkers[i].Active = false;
  }
  // 4. Clear.
  TSurface& surface = GameDraw().Surface();
  surface.Fill(kBlack);
  // 5. Background and logo.
  GameImageList().Find("Background").Draw(surface, 0, 0, 0);
  GameImageList().Find("Logo").Draw(surface, 0, 0, 0);
  // 6. Shot marks.
  TCanvas& canvas = surface.Canvas();
  DrawHoles(canvas);
  // 7. Texts, then the canvas goes back before any image is drawn again.
  DrawTexts(canvas);
  canvas.Release();
  // 8. Effects and walkers, slot by slot.
  bool allDead = true;
  for (int i = 1; i <= kSlotCount; ++i)
    WalkerStep(i, allDead);
  // 9. Wave respawn.
  if (allDead) NewGame();
  // 10. End of the game; TimeLeft only counts down while running, so it cannot pass 0.
  if (s_.TimeLeft == 0) s_.IsGameOver = true;
  // 11. Game-over picture.
  if (s_.IsGameOver) GameOverPulse();
  // 12. Cursor.
  const TPoint cursor = platform_.CursorPos();
  s_.CursorX = cursor.X;
  s_.CursorY = cursor.Y;
  // 13. Crosshair.
  GameImageList().Find("CUR").Draw(surface, ClampedAdd(s_.CursorX, -kCrosshairHotSpot),
                                   ClampedAdd(s_.CursorY, -kCrosshairHotSpot), 0);
  // 14. Present.
  GameDraw().Flip();
}

// Every slot of the ring, written or not: unwritten ones draw at (0, 0).
void TGameWindow::DrawHoles(TCanvas& canvas) {
  for (const TPoint& hole : s_.Holes) {
    canvas.SetPenColor(kBlack);
    canvas.SetBrushColor(kBlack);  // also makes the brush solid after the texts left it clear
    canvas.Ellipse(hole.X, hole.Y, ClampedAdd(hole.X, kHoleSize), ClampedAdd(hole.Y, kHoleSize));
  }
}

void TGameWindow::DrawTexts(TCanvas& canvas) {
  canvas.SetBrushStyle(TBrushStyle::Clear);
  canvas.SetFontColor(kWhite);
  canvas.SetFontSize(kTextPoints);
  canvas.TextOut(kQuitTextAt.X, kQuitTextAt.Y, "Ukončit: ESC");
  canvas.TextOut(kNewGameTextAt.X, kNewGameTextAt.Y, "Nová hra: Enter");
  canvas.TextOut(kScoreTextAt.X, kScoreTextAt.Y, LabelledNumber("Body: ", s_.Score).View());
  canvas.TextOut(kTimeTextAt.X, kTimeTextAt.Y,
                 LabelledNumber("Čas: ", s_.TimeLeft / kTimeTextDivisor).View());
}

void TGameWindow::WalkerStep(int i, bool& allDead) {
  TWalker& w = s_.Walkers[i];
  DrawAdd(i);
  // The gate opens in the frame of the flash's 25th draw and stays open until the next spawn.
  if (s_.AddEffects[i].Alpha >= kFlashDoneAlpha) {
    w.X += w.Speed;
    w.Active = true;
  }
  if (w.X > kWrapRight) w.X = kWrapToX;
  Animation(i);
  if (w.Frame > kDeathLastFrame && IsDead(w)) w.Frame = kDeathLastFrame;
  if (!IsDead(w)) allDead = false;
}

void TGameWindow::GameOverPulse() {
  if (s_.OverRising) {
    s_.OverAlpha += kPulseStep;
    if (s_.OverAlpha >= kPulseTop) {
      s_.OverRising = false;
      GameWaveList().Find("bim").Play(false);
    }
  } else {
    s_.OverAlpha -= kPulseStep;
    if (s_.OverAlpha <= kPulseBottom) s_.OverRising = true;
  }
  GameImageList().Find("GameOver").DrawAlpha(GameDraw().Surface(), kGameOverRect, 0, s_.OverAlpha);
}

}  // namespace kvondaci
