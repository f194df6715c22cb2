// Fakes of the game window's components (the drawing area with its surface and canvas, the
// picture list, the wave list) that record every call, so the rules can be checked call by call.
#pragma once

#include "game/game_window.h"
#include "game/headless_platform.h"

#include <cctype>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace kvondaci::testing {

// FakePicture fills this by position, so the order of the fields matters: X, Y, Pattern and
// Strength are all ints, and swapping two of them would still compile. A plain draw leaves Rect at
// its default and Strength at 0; the other two kinds leave X and Y at 0.
struct DrawCall {
  std::string Image;
  enum Kind { Plain, Add, Alpha } How = Plain;
  int X = 0, Y = 0;  // plain draws
  TRect Rect;        // additive and alpha draws
  int Pattern = 0;
  int Strength = 0;
};

// The fakes of one game share a single Log by reference. Draws keeps the call order across
// different pictures, but nothing records how a draw lies in time against a text, an ellipse or a
// sound.
struct Log {
  std::vector<DrawCall> Draws;
  std::vector<std::string> Texts;
  std::vector<TRect> Ellipses;
  std::vector<std::string> Sounds;
  int Fills = 0;
  int Flips = 0;
  // Sounds and Flips are left alone and run on from frame to frame, so a check on one frame has to
  // compare them with their state before it.
  void ClearFrame() {
    Draws.clear();
    Texts.clear();
    Ellipses.clear();
    Fills = 0;
  }
  // Matches the name exactly as the image list's constructor spells it: "CUR" finds the cursor's
  // draws, "cur" finds none, although Find ignores case. The result is a copy and outlives
  // ClearFrame.
  std::vector<DrawCall> DrawsOf(const std::string& image) const {
    std::vector<DrawCall> out;
    for (const auto& d : Draws)
      if (d.Image == image) out.push_back(d);
    return out;
  }
};

class FakeCanvas final : public TCanvas {
 public:
  explicit FakeCanvas(Log& log) : log_(log) {}
  void SetPenColor(TColor) override {}
  void SetBrushColor(TColor) override {}
  void SetBrushStyle(TBrushStyle) override {}
  void SetFontColor(TColor) override {}
  void SetFontSize(int) override {}
  void Ellipse(int x1, int y1, int x2, int y2) override {
    log_.Ellipses.push_back({x1, y1, x2, y2});
  }
  // The position is dropped; the text is copied, since a view need not outlive the call.
  void TextOut(int, int, std::string_view text) override { log_.Texts.emplace_back(text); }
  void Release() override {}

 private:
  Log& log_;
};

class FakeSurface final : public TSurface {
 public:
  explicit FakeSurface(Log& log) : log_(log), canvas_(log) {}
  void Fill(TColor) override { ++log_.Fills; }
  TCanvas& Canvas() override { return canvas_; }

 private:
  Log& log_;
  FakeCanvas canvas_;
};

class FakeDrawArea final : public TDrawArea {
 public:
  explicit FakeDrawArea(Log& log) : log_(log), surface_(log) {}
  bool CanDraw() override { return canDraw; }
  TSurface& Surface() override { return surface_; }
  void Flip() override { ++log_.Flips; }
  // Set to false, this makes CanDraw refuse; the surface and Flip still record whatever is called
  // on them.
  bool canDraw = true;

 private:
  Log& log_;
  FakeSurface surface_;
};

class FakePicture final : public TPictureCollectionItem {
 public:
  FakePicture(Log& log, std::string name, int w, int h) : log_(log), name_(name), w_(w), h_(h) {}
  std::int32_t PatternWidth() const override { return w_; }
  std::int32_t PatternHeight() const override { return h_; }
  void Draw(TSurface&, int x, int y, int pattern) override {
    log_.Draws.push_back({name_, DrawCall::Plain, x, y, {}, pattern, 0});
  }
  void DrawAdd(TSurface&, const TRect& r, int pattern, int a) override {
    log_.Draws.push_back({name_, DrawCall::Add, 0, 0, r, pattern, a});
  }
  void DrawAlpha(TSurface&, const TRect& r, int pattern, int a) override {
    log_.Draws.push_back({name_, DrawCall::Alpha, 0, 0, r, pattern, a});
  }

 private:
  Log& log_;
  std::string name_;
  int w_, h_;
};

inline std::string Lower(std::string_view s) {
  std::string out(s);
  // The cast to unsigned char is needed because tolower is undefined for negative values, which a
  // plain char above 127 may have.
  for (char& c : out)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

class FakeImageList final : public TImageList {
 public:
  explicit FakeImageList(Log& log) {
    // The first entry spells out std::tuple so that the bare braces after it take the same type.
    // Only the two 46 by 78 pictures have a size; the others report 0 for width and height.
    for (auto [name, w, h] : {std::tuple{"Background", 0, 0},
                              {"CUR", 0, 0},
                              {"kvondak01", 46, 78},
                              {"kvsmrt", 46, 78},
                              {"add", 0, 0},
                              {"Gameover", 0, 0},
                              {"Logo", 0, 0}})
      items_[Lower(name)] = std::make_unique<FakePicture>(log, name, w, h);
  }
  TPictureCollectionItem& Find(std::string_view name) override {
    const auto it = items_.find(Lower(name));
    if (it == items_.end()) throw EPictureCollectionError(name);
    return *it->second;
  }
  // Makes a later Find of this name throw, to test a missing picture. The picture is destroyed, so
  // references to it from an earlier Find must not be used again. An unknown name changes nothing.
  void Remove(std::string_view name) { items_.erase(Lower(name)); }

 private:
  std::map<std::string, std::unique_ptr<FakePicture>> items_;
};

class FakeWave final : public TWaveCollectionItem {
 public:
  FakeWave(Log& log, std::string name) : log_(log), name_(std::move(name)) {}
  void Play(bool) override { log_.Sounds.push_back(name_); }

 private:
  Log& log_;
  std::string name_;
};

class FakeWaveList final : public TWaveList {
 public:
  explicit FakeWaveList(Log& log) {
    // These keys are stored as written while Find lowers the name it is given, so they must be
    // lower case: "9MM" finds "9mm", but a key with a capital would never be found.
    for (const char* name : {"9mm", "logo", "smrt", "magie", "bim"})
      items_[name] = std::make_unique<FakeWave>(log, name);
  }
  TWaveCollectionItem& Find(std::string_view name) override {
    const auto it = items_.find(Lower(name));
    if (it == items_.end()) throw EWaveCollectionError(name);
    return *it->second;
  }

 private:
  std::map<std::string, std::unique_ptr<FakeWave>> items_;
};

// A game window over the fakes, with the creation sequence run.
struct FakeGame {
  // Declared before window and so destroyed after it. The fakes hold references to this log, so a
  // FakeGame must stay where it was built.
  Log log;
  TGameState state;
  HeadlessPlatform platform;
  // Neither this pointer nor images owns anything: both are taken before the fakes are moved into
  // the window, and moving a unique_ptr leaves its object in place.
  FakeDrawArea* draw = nullptr;
  FakeImageList* images = nullptr;
  std::unique_ptr<TGameWindow> window;

  FakeGame() {
    TGameComponents c;
    auto images_ = std::make_unique<FakeImageList>(log);
    images = images_.get();
    auto draw_ = std::make_unique<FakeDrawArea>(log);
    draw = draw_.get();
    c.GameImageList = std::move(images_);
    c.GameDraw = std::move(draw_);
    c.DrawTimer = std::make_unique<TDrawTimer>();
    c.GameWaveList = std::make_unique<FakeWaveList>(log);
    c.GameSound = std::make_unique<TComponent>();
    window = std::make_unique<TGameWindow>(state, std::move(c), platform);
    window->FormCreate();
  }
  TWalker& W(int i) { return state.Walkers[i]; }
  TAddEffect& E(int i) { return state.AddEffects[i]; }
  // Runs one frame with a fresh log of its draws.
  void Frame() {
    log.ClearFrame();
    window->DrawTimerTimer(1);
  }
  // Afterwards the log holds the draws of the last frame only, but the sounds and flips of all n.
  void Frames(int n) {
    for (int k = 0; k < n; ++k)
      Frame();
  }
  // The aim goes in through the state; the press itself carries 0, 0 whatever p is. The cursor
  // stays at p afterwards, and no frame is run here.
  void ShootAt(TPoint p) {
    state.CursorX = p.X;
    state.CursorY = p.Y;
    window->GameDrawMouseDown(TMouseButton::Left, {}, 0, 0);
  }
  void Key(char k) { window->FormKeyPress(k); }
};

}  // namespace kvondaci::testing
