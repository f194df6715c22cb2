// Each draw on its real sizes, and the whole scene, twice in one run: through our exact draws
// (Ours) and through SDL2's own software blitters as a typical SDL game would compose it (SDL:
// colour-keyed SDL_BlitSurface, SDL_BlitScaled with the add and blend modes, SDL_FillRect for
// the marks, text blitted with blending from ARGB surfaces made of our glyphs, as a font library
// would hand them over; SDL_RLE: the colour-keyed sources RLE-coded).
#include "assets/catalogue.h"
#include "bench/bench_support.h"
#include "media/canvas.h"
#include "media/image_list.h"
#include "media/sdl_handles.h"
#include "media/surface.h"
#include "media/text.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

namespace kvondaci {

namespace {

// The walker drawn alone, and the flash drawn alone around its feet.
constexpr SceneWalker kLoneWalker = kSceneWalkers[3];
// SdlScene::RenderText uses kWhite directly, so changing the colour here alone would make the two
// sides draw different texts.
constexpr TColor kTextColour = kWhite;

// ---- Ours -----------------------------------------------------------------------------

class OurScene {
 public:
  // The surface is handed a raw pointer to the text renderer, which therefore has to exist first.
  // The order of the members below decides that, not the order of this list.
  OurScene()
      : images_(assets::Images()), text_(MakeFontText(assets::Font())),
        surface_(kSceneWidth, kSceneHeight, text_.get()), marks_(SceneMarks(kHoleCount)) {
    images_.Prepare();
  }

  BackSurface& Surface() { return surface_; }
  ImageItem& Image(std::string_view name) { return images_.Item(name); }

  // What the scene is drawn over in the single-draw benchmarks: the street.
  void Ground() {
    surface_.Fill(kBlack);
    Image("Background").Draw(surface_, 0, 0, 0);
  }

  // `count` must not exceed kHoleCount, the number marks_ was made for; the index is not checked.
  void Marks(int count) {
    TCanvas& canvas = surface_.Canvas();
    for (int k = 0; k < count; ++k) {
      const TPoint& m = marks_[static_cast<std::size_t>(k)];
      // Both colours are set again for every mark, so the measured time includes these calls as
      // well as the ellipses.
      canvas.SetPenColor(kBlack);
      canvas.SetBrushColor(kBlack);
      // Right and bottom are exclusive: a mark at (10, 20) gets the box 10, 20, 17, 27 and covers
      // columns 10 to 16, the seven columns of the widest rows in kDiscRows.
      canvas.Ellipse(m.X, m.Y, m.X + kMarkSize, m.Y + kMarkSize);
    }
    canvas.Release();
  }

  void Texts() {
    TCanvas& canvas = surface_.Canvas();
    // Clear leaves the ground visible between the letters, as the blended text surfaces do on the
    // SDL side.
    canvas.SetBrushStyle(TBrushStyle::Clear);
    canvas.SetFontColor(kTextColour);
    // The size is given in points here and in pixels in RenderText. 12 points at 96 pixels per
    // inch are 12 * 96 / 72 = 16 pixels, so kTextPoints and kTextPixelHeight have to change
    // together.
    canvas.SetFontSize(kTextPoints);
    for (const SceneText& t : kSceneTexts)
      canvas.TextOut(t.X, t.Y, t.Text);
    canvas.Release();
  }

  // Paints from back to front, and SdlScene::Scene repeats the same steps in the same order; a
  // draw added to one side only would make the Scene ratios meaningless.
  void Scene() {
    surface_.Fill(kBlack);
    Image("Background").Draw(surface_, 0, 0, 0);
    Image("Logo").Draw(surface_, 0, 0, 0);
    Marks(kHoleCount);
    Texts();
    ImageItem& flash = Image("add");
    ImageItem& walker = Image("kvondak01");
    // Each flash goes under its own walker. Neighbouring flashes overlap and add up: the first
    // spans columns 20 + 25 - 53 = 45 to 98, the second starts at 105 + 25 - 53 = 77. The last one
    // reaches down to row 281 + 70 + 26 = 377, past the 360 rows of the background, so clipping is
    // part of the work.
    for (const SceneWalker& w : kSceneWalkers) {
      flash.DrawAdd(surface_, FlashRect(w), 0, kFlashAlpha);
      walker.Draw(surface_, w.X, w.Y, w.Frame);
    }
    Image("GameOver").DrawAlpha(surface_, kGameOverRect, 0, kGameOverAlpha);
    Image("CUR").Draw(surface_, kCrosshairAt.X, kCrosshairAt.Y, 0);
  }

 private:
  ImageList images_;
  // Keep this above surface_: members are built in this order and destroyed in reverse, so the
  // renderer outlives the surface that points to it.
  std::unique_ptr<TextRenderer> text_;
  BackSurface surface_;
  std::vector<TPoint> marks_;
};

// Built on the first call and shared by every benchmark after that, so pixels left by one
// benchmark are still there for the next. Ground() gives the single draws a known start.
OurScene& Ours() {
  static OurScene scene;
  return scene;
}

// ---- SDL ------------------------------------------------------------------------------

SurfacePtr Checked(SDL_Surface* s, const char* what) {
  // Turns SDL's null result into an exception and otherwise takes ownership, so callers never hold
  // a null surface.
  if (s == nullptr) throw std::runtime_error(std::string(what) + ": " + SDL_GetError());
  return SurfacePtr(s);
}

// The same 0x00RRGGBB pixels our draws use, in SDL's matching format.
SurfacePtr SurfaceOf(const Image& image) {
  SurfacePtr s = Checked(
      SDL_CreateRGBSurfaceWithFormat(0, image.Width, image.Height, 32, SDL_PIXELFORMAT_RGB888),
      "SDL_CreateRGBSurfaceWithFormat");
  const auto rowBytes = static_cast<std::size_t>(image.Width) * sizeof(Pixel);
  // Copied row by row because SDL chooses the pitch, which may be larger than the width times four
  // bytes; the source rows are packed without gaps.
  for (int y = 0; y < image.Height; ++y) {
    std::memcpy(static_cast<std::uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch,
                image.Pixels.data() + static_cast<std::ptrdiff_t>(y) * image.Width, rowBytes);
  }
  return s;
}

SurfacePtr KeyedSurfaceOf(const ImageItem& item, bool rle) {
  SurfacePtr s = SurfaceOf(item.Picture());
  const std::uint32_t key = item.Entry().TransparentColor;  // $00BBGGRR
  // The key has red in its low byte while the surface has blue there, so it is taken apart and
  // mapped anew: 0x000000FF, pure red, becomes 0x00FF0000. Passing it on unchanged would key out
  // the wrong colour.
  SDL_SetColorKey(s.get(), SDL_TRUE, SDL_MapRGB(s->format, RedOf(key), GreenOf(key), BlueOf(key)));
  // Requested only after the pixels are in place, because an RLE-coded surface must be locked
  // before its pixels are touched directly.
  if (rle) SDL_SetSurfaceRLE(s.get(), 1);
  return s;
}

// The rows of the 7 × 7 disc our ellipse draws for a mark: (first column, width).
constexpr std::array<std::array<int, 2>, kMarkSize> kDiscRows = {
    {{2, 3}, {1, 5}, {0, 7}, {0, 7}, {0, 7}, {1, 5}, {2, 3}}};

// The same scene composed with SDL's blitters. The constructor prepares the sources, with their
// keys, blend modes and rendered texts, so that the draw methods mostly just blit into dest_. It
// takes the decoded pictures from Ours(), which is therefore built first and, as a function
// static, destroyed last.
class SdlScene {
 public:
  SdlScene()
      : dest_(Checked(SDL_CreateRGBSurfaceWithFormat(0, kSceneWidth, kSceneHeight, 32,
                                                     SDL_PIXELFORMAT_RGB888),
                      "SDL_CreateRGBSurfaceWithFormat")) {
    // The very pictures our draws use, decoded by our image list.
    OurScene& ours = Ours();
    for (const bool rle : {false, true}) {
      Keyed& k = Variant(rle);
      k.Background = KeyedSurfaceOf(ours.Image("Background"), rle);
      k.Walkers = KeyedSurfaceOf(ours.Image("kvondak01"), rle);
      k.Cursor = KeyedSurfaceOf(ours.Image("CUR"), rle);
    }
    // Without a colour key or blending the logo is copied as a full opaque rectangle.
    logo_ = SurfaceOf(ours.Image("Logo").Picture());
    flash_ = SurfaceOf(ours.Image("add").Picture());
    SDL_SetSurfaceBlendMode(flash_.get(), SDL_BLENDMODE_ADD);
    // SDL scales the source by 250 / 255 before adding it to the target.
    SDL_SetSurfaceAlphaMod(flash_.get(), kFlashAlpha);
    gameOver_ = KeyedSurfaceOf(ours.Image("GameOver"), false);
    SDL_SetSurfaceBlendMode(gameOver_.get(), SDL_BLENDMODE_BLEND);
    SDL_SetSurfaceAlphaMod(gameOver_.get(), kGameOverAlpha);

    // RenderText needs text_ and textGround_; their default initialisers have run by the time this
    // body starts.
    for (std::size_t k = 0; k < kSceneTexts.size(); ++k)
      texts_[k] = RenderText(kSceneTexts[k].Text);

    // Stores seven one-pixel-high rectangles per mark, one after another, and Marks() relies on
    // that layout. For a mark at (10, 20) the first row {2, 3} becomes x 12, y 20, width 3.
    for (const TPoint& m : SceneMarks(kHoleCount)) {
      for (int row = 0; row < kMarkSize; ++row) {
        const auto [left, width] = kDiscRows[static_cast<std::size_t>(row)];
        markRows_.push_back({m.X + left, m.Y + row, width, 1});
      }
    }
  }

  // Uses the plain background for the RLE benchmarks too, so that all SDL variants start from the
  // same pixels.
  void Ground() {
    SDL_FillRect(dest_.get(), nullptr, 0);
    Blit(Variant(false).Background.get(), nullptr, 0, 0);
  }
  void Fill() { SDL_FillRect(dest_.get(), nullptr, 0); }
  void Background(bool rle) { Blit(Variant(rle).Background.get(), nullptr, 0, 0); }
  void Walker(bool rle, const SceneWalker& w) {
    // The patterns lie side by side in one strip: frame 6 starts at column 6 * 46 = 276.
    const SDL_Rect pattern{w.Frame * kLoneWalkerWidth, 0, kLoneWalkerWidth, kLoneWalkerHeight};
    Blit(Variant(rle).Walkers.get(), &pattern, w.X, w.Y);
  }
  void Flash(const SceneWalker& w) { BlitScaled(flash_.get(), FlashRect(w)); }
  void GameOver() { BlitScaled(gameOver_.get(), kGameOverRect); }
  void Cursor(bool rle) {
    Blit(Variant(rle).Cursor.get(), nullptr, kCrosshairAt.X, kCrosshairAt.Y);
  }
  void Marks(int count) {
    for (int k = 0; k < count; ++k) {
      // Mark k owns the rectangles from k * 7 on, mark 2 those from 14 to 20. `count` must stay
      // within kHoleCount, as the list ends there.
      SDL_FillRects(dest_.get(), &markRows_[static_cast<std::size_t>(k) * kMarkSize], kMarkSize, 0);
    }
  }
  void Texts() {
    for (std::size_t k = 0; k < kSceneTexts.size(); ++k) {
      Blit(texts_[k].get(), nullptr, kSceneTexts[k].X, kSceneTexts[k].Y);
    }
  }
  // What a game does that renders its changing texts afresh every frame.
  void TextsRenderedEachFrame() {
    for (std::size_t k = 0; k < kSceneTexts.size(); ++k) {
      // The surface is created, filled and freed within each pass, so the timing covers all of
      // that besides the blit.
      const SurfacePtr t = RenderText(kSceneTexts[k].Text);
      Blit(t.get(), nullptr, kSceneTexts[k].X, kSceneTexts[k].Y);
    }
  }

  void Scene(bool rle) {
    Fill();
    Background(rle);
    Blit(logo_.get(), nullptr, 0, 0);
    Marks(kHoleCount);
    Texts();
    for (const SceneWalker& w : kSceneWalkers) {
      Flash(w);
      Walker(rle, w);
    }
    GameOver();
    Cursor(rle);
  }

 private:
  static constexpr int kLoneWalkerWidth = 46;
  static constexpr int kLoneWalkerHeight = 78;

  struct Keyed {
    SurfacePtr Background, Walkers, Cursor;
  };

  // Index 0 holds the plain surfaces, index 1 the RLE-coded ones.
  Keyed& Variant(bool rle) { return keyed_[rle ? 1 : 0]; }

  // White text whose alpha is the glyphs' coverage: drawn white on black, the blue channel.
  SurfacePtr RenderText(std::string_view text) {
    // textGround_ is scratch space shared by all calls; without the fill the previous text would
    // show through the new one.
    textGround_.Fill(kBlack);
    text_->Draw(textGround_, 0, 0, text, kTextPixelHeight, kWhite, nullptr);
    SurfacePtr s = Checked(
        SDL_CreateRGBSurfaceWithFormat(0, kTextWidth, kTextHeight, 32, SDL_PIXELFORMAT_ARGB8888),
        "SDL_CreateRGBSurfaceWithFormat");
    for (int y = 0; y < kTextHeight; ++y) {
      auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) +
                                                   static_cast<std::ptrdiff_t>(y) * s->pitch);
      // Moves the low byte into the alpha channel and makes the colour full white: a half-covered
      // pixel 0x00808080 becomes 0x80FFFFFF, an untouched black one 0x00FFFFFF, which is invisible
      // when blended.
      for (int x = 0; x < kTextWidth; ++x)
        row[x] = (textGround_.Row(y)[x] & 0xFF) << 24 | 0xFFFFFF;
    }
    SDL_SetSurfaceBlendMode(s.get(), SDL_BLENDMODE_BLEND);
    return s;
  }

  void Blit(SDL_Surface* src, const SDL_Rect* part, int x, int y) {
    // SDL_BlitSurface reads only the position and ignores the zero size. It also writes the
    // clipped rectangle back, hence a local variable. A null `part` means the whole source.
    SDL_Rect at{x, y, 0, 0};
    SDL_BlitSurface(src, part, dest_.get(), &at);
  }
  void BlitScaled(SDL_Surface* src, const TRect& r) {
    // Here the size counts: the source is stretched or squeezed to fill it.
    SDL_Rect at{r.Left, r.Top, r.Width(), r.Height()};
    SDL_BlitScaled(src, nullptr, dest_.get(), &at);
  }

  // A fixed width for all texts; a longer text in kSceneTexts would be cut off unless this grows.
  static constexpr int kTextWidth = 116;  // the longest text's ink, "Nová hra: Enter", is 112 wide
  static constexpr int kTextHeight = 18;  // the 16-pixel size's cell
  std::unique_ptr<TextRenderer> text_ = MakeFontText(assets::Font());
  BackSurface textGround_{kTextWidth, kTextHeight, nullptr};
  SurfacePtr dest_;
  std::array<Keyed, 2> keyed_;
  SurfacePtr logo_, flash_, gameOver_;
  std::array<SurfacePtr, kSceneTexts.size()> texts_;
  std::vector<SDL_Rect> markRows_;
};

SdlScene& Sdl() {
  static SdlScene scene;
  return scene;
}

// ---- The benchmarks -------------------------------------------------------------------

template <typename Draw> void Measure(benchmark::State& state, Draw draw) {
  for (auto _ : state) {
    draw();
    // Makes the compiler assume that memory is read here, so it cannot drop the pixel writes of a
    // pass whose result nobody uses.
    benchmark::ClobberMemory();
  }
}

// The name decides what is compared: PrintRatios sets "Group/Ours" against every other name that
// starts with "Group/". `fn` is a plain function pointer, so the lambdas passed in cannot capture
// and do their set-up in their own bodies.
void Register(const std::string& name, void (*fn)(benchmark::State&)) {
  benchmark::RegisterBenchmark(name.c_str(), fn)->Unit(benchmark::kMicrosecond);
}

// Runs during static initialisation, before main. It only registers: Ours() and Sdl() are first
// called inside running benchmarks, after main has called CountSdlAllocations(), which must
// precede SDL's first allocation.
[[maybe_unused]] const bool kRegistered = [] {
  // The fill with black.
  Register("Draw/Fill/Ours",
           [](benchmark::State& s) { Measure(s, [] { Ours().Surface().Fill(kBlack); }); });
  Register("Draw/Fill/SDL", [](benchmark::State& s) { Measure(s, [] { Sdl().Fill(); }); });

  // The colour-keyed background, 613 × 360.
  Register("Draw/Background/Ours", [](benchmark::State& s) {
    OurScene& o = Ours();
    // Set-up outside the timed loop, done once and not before each pass.
    o.Ground();
    Measure(s, [&o] { o.Image("Background").Draw(o.Surface(), 0, 0, 0); });
  });
  Register("Draw/Background/SDL", [](benchmark::State& s) {
    Sdl().Ground();
    Measure(s, [] { Sdl().Background(false); });
  });
  Register("Draw/Background/SDL_RLE", [](benchmark::State& s) {
    Sdl().Ground();
    Measure(s, [] { Sdl().Background(true); });
  });

  // One walker pattern, 46 × 78, colour-keyed.
  Register("Draw/Walker/Ours", [](benchmark::State& s) {
    OurScene& o = Ours();
    o.Ground();
    Measure(s, [&o] {
      o.Image("kvondak01").Draw(o.Surface(), kLoneWalker.X, kLoneWalker.Y, kLoneWalker.Frame);
    });
  });
  Register("Draw/Walker/SDL", [](benchmark::State& s) {
    Sdl().Ground();
    Measure(s, [] { Sdl().Walker(false, kLoneWalker); });
  });
  Register("Draw/Walker/SDL_RLE", [](benchmark::State& s) {
    Sdl().Ground();
    Measure(s, [] { Sdl().Walker(true, kLoneWalker); });
  });

  // The additive flash at its largest: 100 × 100 squeezed into 106 × 52, strength 250.
  Register("Draw/Flash/Ours", [](benchmark::State& s) {
    OurScene& o = Ours();
    o.Ground();
    Measure(s,
            [&o] { o.Image("add").DrawAdd(o.Surface(), FlashRect(kLoneWalker), 0, kFlashAlpha); });
  });
  Register("Draw/Flash/SDL", [](benchmark::State& s) {
    Sdl().Ground();
    // The ground is not restored between passes, so the flash keeps adding to its own result until
    // the lit channels stop at 255.
    Measure(s, [] { Sdl().Flash(kLoneWalker); });
  });

  // The game-over picture, 194 × 59 into 194 × 50, alpha-blended, black keyed out.
  Register("Draw/GameOver/Ours", [](benchmark::State& s) {
    OurScene& o = Ours();
    o.Ground();
    Measure(s,
            [&o] { o.Image("GameOver").DrawAlpha(o.Surface(), kGameOverRect, 0, kGameOverAlpha); });
  });
  Register("Draw/GameOver/SDL", [](benchmark::State& s) {
    Sdl().Ground();
    Measure(s, [] { Sdl().GameOver(); });
  });

  // The crosshair, 38 × 38, colour-keyed.
  Register("Draw/Crosshair/Ours", [](benchmark::State& s) {
    OurScene& o = Ours();
    o.Ground();
    Measure(s, [&o] { o.Image("CUR").Draw(o.Surface(), kCrosshairAt.X, kCrosshairAt.Y, 0); });
  });
  Register("Draw/Crosshair/SDL", [](benchmark::State& s) {
    Sdl().Ground();
    Measure(s, [] { Sdl().Cursor(false); });
  });
  Register("Draw/Crosshair/SDL_RLE", [](benchmark::State& s) {
    Sdl().Ground();
    Measure(s, [] { Sdl().Cursor(true); });
  });

  // Shot marks: 7 × 7 black discs through the canvas, against one SDL_FillRects per disc.
  Register("Draw/Marks100/Ours", [](benchmark::State& s) {
    Ours().Ground();
    Measure(s, [] { Ours().Marks(100); });
  });
  Register("Draw/Marks100/SDL", [](benchmark::State& s) {
    Sdl().Ground();
    Measure(s, [] { Sdl().Marks(100); });
  });
  Register("Draw/Marks500/Ours", [](benchmark::State& s) {
    Ours().Ground();
    // The count comes from kHoleCount but the 500 in the name is fixed text, so a change of the
    // constant needs new names here and in the SDL counterpart.
    Measure(s, [] { Ours().Marks(kHoleCount); });
  });
  Register("Draw/Marks500/SDL", [](benchmark::State& s) {
    Sdl().Ground();
    Measure(s, [] { Sdl().Marks(kHoleCount); });
  });

  // The four texts, 16 pixels high, white, without a background.
  Register("Draw/Texts/Ours", [](benchmark::State& s) {
    Ours().Ground();
    Measure(s, [] { Ours().Texts(); });
  });
  Register("Draw/Texts/SDL", [](benchmark::State& s) {
    Sdl().Ground();
    Measure(s, [] { Sdl().Texts(); });
  });
  // A third name in the group, so the report lists it as a further ratio against the same "Ours"
  // time.
  Register("Draw/Texts/SDL_RenderEachFrame", [](benchmark::State& s) {
    Sdl().Ground();
    Measure(s, [] { Sdl().TextsRenderedEachFrame(); });
  });

  // The whole scene at once.
  Register("Scene/Ours", [](benchmark::State& s) { Measure(s, [] { Ours().Scene(); }); });
  // PrintRatios also looks up "Scene/SDL" and "Scene/SDL_RLE" literally, to compare them with the
  // whole frame step; after a renaming those lines would silently vanish from the report.
  Register("Scene/SDL", [](benchmark::State& s) { Measure(s, [] { Sdl().Scene(false); }); });
  Register("Scene/SDL_RLE", [](benchmark::State& s) { Measure(s, [] { Sdl().Scene(true); }); });
  return true;
}();

}  // namespace

}  // namespace kvondaci
