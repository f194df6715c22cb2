// The services the game calls: the drawing, picture, sound and platform interfaces, the named
// errors of the drawing and sound layer, and the timer's settings. media/ implements the drawing
// and sound ones and window/ the platform (headless runs use game/headless_platform.h); the
// game sees only these interfaces, so every frame can run headless.
#pragma once

#include "game/geometry.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kvondaci {

// A named error of the drawing and sound layer; the application's error handler shows What().
class EComponentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  virtual const char* ClassName() const = 0;
};

class EPictureCollectionError : public EComponentError {
 public:
  explicit EPictureCollectionError(std::string_view name)
      : EComponentError("Image '" + std::string(name) + "' not found") {}
  const char* ClassName() const override { return "EPictureCollectionError"; }
};

class EWaveCollectionError : public EComponentError {
 public:
  explicit EWaveCollectionError(std::string_view name)
      : EComponentError("Wave '" + std::string(name) + "' not found") {}
  const char* ClassName() const override { return "EWaveCollectionError"; }
};

// Base of every component the game window owns.
class TComponent {
 public:
  virtual ~TComponent() = default;
};

enum class TBrushStyle { Solid, Clear };

// The canvas of the back surface: its pen, brush and font settings persist between frames.
class TCanvas {
 public:
  virtual ~TCanvas() = default;
  virtual void SetPenColor(TColor color) = 0;
  // Setting a colour while the style is clear makes the brush solid again.
  virtual void SetBrushColor(TColor color) = 0;
  // Clear also sets the stored brush colour to white.
  virtual void SetBrushStyle(TBrushStyle style) = 0;
  virtual void SetFontColor(TColor color) = 0;
  virtual void SetFontSize(int points) = 0;
  // Outline with the pen, filled with the brush; the right and bottom edges lie outside.
  virtual void Ellipse(int x1, int y1, int x2, int y2) = 0;
  // UTF-8 text with the top-left of its first character cell at (x, y).
  virtual void TextOut(int x, int y, std::string_view text) = 0;
  // Gives the drawing context back to the surface; the settings stay.
  virtual void Release() = 0;
};

class TSurface {
 public:
  virtual ~TSurface() = default;
  virtual void Fill(TColor color) = 0;
  virtual TCanvas& Canvas() = 0;
};

// GameDraw: the drawing area with its back surface.
class TDrawArea : public TComponent {
 public:
  // True when the device runs and its surfaces are usable; a lost surface is restored first.
  virtual bool CanDraw() = 0;
  virtual TSurface& Surface() = 0;
  virtual void Flip() = 0;
};

// One named picture cut into patterns.
class TPictureCollectionItem {
 public:
  virtual ~TPictureCollectionItem() = default;
  // The stored settings, not the size of the picture.
  virtual std::int32_t PatternWidth() const = 0;
  virtual std::int32_t PatternHeight() const = 0;
  virtual void Draw(TSurface& dest, int x, int y, int patternIndex) = 0;
  virtual void DrawAdd(TSurface& dest, const TRect& destRect, int patternIndex, int alpha) = 0;
  virtual void DrawAlpha(TSurface& dest, const TRect& destRect, int patternIndex, int alpha) = 0;
};

// GameImageList. Find compares names without regard to letter case and throws
// EPictureCollectionError for an absent name.
class TImageList : public TComponent {
 public:
  virtual TPictureCollectionItem& Find(std::string_view name) = 0;
};

class TWaveCollectionItem {
 public:
  virtual ~TWaveCollectionItem() = default;
  // Starts a playback of its own that overlaps any still sounding; returns at once. `wait` is
  // kept as the call is defined and never read: the game passes false, and no play waits.
  virtual void Play(bool wait) = 0;
};

// GameWaveList. Find compares without regard to letter case and throws EWaveCollectionError.
class TWaveList : public TComponent {
 public:
  virtual TWaveCollectionItem& Find(std::string_view name) = 0;
};

// DrawTimer's settings; the window's event loop raises its ticks.
struct TDrawTimer : TComponent {
  int Interval = kFrameIntervalMs;
  bool Enabled = true;
  bool ActiveOnly = true;
};

// What the window system delivers with a press.
enum class TMouseButton { Left, Right, Middle };

// Modifier keys and buttons held at a press: kept as the record defines them; the game never
// reads them.
struct TShiftState {
  bool Shift = false, Alt = false, Ctrl = false;
  bool Left = false, Right = false, Middle = false;
  bool Double = false;
};

// What the game needs of the window system.
class TPlatform {
 public:
  virtual ~TPlatform() = default;
  // Moves the system's cursor display counter; the cursor shows while it is not negative.
  virtual void ShowCursor(bool show) = 0;
  // The pointer position converted to the game window's client coordinates.
  virtual TPoint CursorPos() = 0;
  // Asks the application to terminate once the main window has closed.
  virtual void Terminate() = 0;
};

}  // namespace kvondaci
