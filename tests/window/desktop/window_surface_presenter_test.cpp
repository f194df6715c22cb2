// The copy into a window surface at the scene's corner, on SDL's dummy video driver: the blocks
// land where the corner says, and what was on the surface around them turns black.
#include "tests/scoped_env.h"
#include "window/desktop/window_surface_presenter.h"
#include "window/sdl_video.h"

#include <gtest/gtest.h>
#include <vector>

namespace kvondaci {
namespace {

constexpr Uint32 kSceneColour = 0x123456;  // as the window surface holds it: 0x00RRGGBB

Uint32 PixelAt(SDL_Surface* surface, int x, int y) {
  const auto* row = static_cast<const std::uint8_t*>(surface->pixels) +
                    static_cast<std::ptrdiff_t>(y) * surface->pitch;
  return reinterpret_cast<const Uint32*>(row)[x] & 0xFFFFFF;
}

TEST(WindowSurfacePresenter, DrawsAtTheCornerOnBlack) {
  const testing::ScopedEnv driver("SDL_VIDEODRIVER", "dummy");
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  struct Case {
    int Width, Height, Scale;
    SDL_Point Corner;
    SDL_Point First;  // where the blocks start
  };
  const Case cases[] = {
      {700, 400, 1, {40, 20}, {40, 20}},
      {1300, 800, 2, {37, 40}, {37, 40}},
      // A corner that leaves no room for the blocks (the surface not yet grown): the top-left.
      {700, 400, 1, {100, 60}, {0, 0}},
  };
  BackSurface scene(kSceneWidth, kSceneHeight, nullptr);
  scene.Fill(Rgb(0x12, 0x34, 0x56));
  for (const Case& c : cases) {
    WindowPtr window(SDL_CreateWindow("test", 0, 0, c.Width, c.Height, SDL_WINDOW_HIDDEN));
    ASSERT_NE(window, nullptr) << SDL_GetError();
    SDL_Surface* target = SDL_GetWindowSurface(window.get());
    ASSERT_TRUE(CanPresentInto(target));
    ASSERT_EQ(target->format->BytesPerPixel, 4);
    SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 255, 255, 255));
    WindowSurfacePresenter presenter(window.get(), c.Scale);
    presenter.SetCorner(c.Corner);
    presenter.Present(scene, true);
    ASSERT_FALSE(presenter.Lost());
    const int right = c.First.x + kSceneWidth * c.Scale;
    const int bottom = c.First.y + kSceneHeight * c.Scale;
    const std::string where = std::to_string(c.Width) + "x" + std::to_string(c.Height);
    EXPECT_EQ(PixelAt(target, c.First.x, c.First.y), kSceneColour) << where;
    EXPECT_EQ(PixelAt(target, right - 1, bottom - 1), kSceneColour) << where;
    if (c.First.x > 0) {
      EXPECT_EQ(PixelAt(target, c.First.x - 1, c.First.y), 0u) << where;
    }
    if (c.First.y > 0) {
      EXPECT_EQ(PixelAt(target, c.First.x, c.First.y - 1), 0u) << where;
    }
    EXPECT_EQ(PixelAt(target, right, bottom - 1), 0u) << where;
    EXPECT_EQ(PixelAt(target, right - 1, bottom), 0u) << where;
    EXPECT_EQ(PixelAt(target, c.Width - 1, c.Height - 1), 0u) << where;
    EXPECT_EQ(PixelAt(target, 0, c.Height - 1), 0u) << where;
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// The black around the blocks is written once for a surface and a place of the blocks: again when
// the blocks move, and on the new surface after a size change.
TEST(WindowSurfacePresenter, BorderBlackAgainWhenTheBlocksMoveOrTheSurfaceChanges) {
  const testing::ScopedEnv driver("SDL_VIDEODRIVER", "dummy");
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  WindowPtr window(SDL_CreateWindow("test", 0, 0, 1300, 800, SDL_WINDOW_HIDDEN));
  ASSERT_NE(window, nullptr) << SDL_GetError();
  BackSurface scene(kSceneWidth, kSceneHeight, nullptr);
  scene.Fill(Rgb(0x12, 0x34, 0x56));
  WindowSurfacePresenter presenter(window.get(), 2);
  const auto whiten = [&] {
    SDL_Surface* target = SDL_GetWindowSurface(window.get());
    SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 255, 255, 255));
    return target;
  };
  struct Step {
    const char* What;
    SDL_Point Corner;
    int Width, Height;
  };
  const Step steps[] = {{"first frame", {37, 40}, 1300, 800},
                        {"blocks moved", {10, 20}, 1300, 800},
                        {"surface of another size", {10, 20}, 1400, 900}};
  for (const Step& step : steps) {
    SDL_SetWindowSize(window.get(), step.Width, step.Height);
    SDL_Surface* target = whiten();
    presenter.SetCorner(step.Corner);
    presenter.Present(scene, true);
    ASSERT_FALSE(presenter.Lost()) << step.What;
    EXPECT_EQ(PixelAt(target, step.Corner.x, step.Corner.y), kSceneColour) << step.What;
    EXPECT_EQ(PixelAt(target, 0, 0), 0u) << step.What;
    EXPECT_EQ(PixelAt(target, step.Width - 1, step.Height - 1), 0u) << step.What;
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// After the first frame in the same blocks, what changed on the back surface since the last
// frame is copied again and nothing else: the blocks show the scene after draws of every kind and
// a cover with the picture it holds, while a pixel changed on the window surface in a block whose
// scene pixel stayed is left as it is; after a fill, everything is copied again.
TEST(WindowSurfacePresenter, AfterTheFirstFrameOnlyWhatChangedIsCopiedAgain) {
  const testing::ScopedEnv driver("SDL_VIDEODRIVER", "dummy");
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  constexpr int kScale = 2;
  constexpr SDL_Point kCorner{37, 40};
  WindowPtr window(SDL_CreateWindow("test", 0, 0, 1300, 800, SDL_WINDOW_HIDDEN));
  ASSERT_NE(window, nullptr) << SDL_GetError();
  SDL_Surface* target = SDL_GetWindowSurface(window.get());
  ASSERT_TRUE(CanPresentInto(target));
  ASSERT_EQ(target->format->format, kBackSurfaceFormat);
  BackSurface scene(kSceneWidth, kSceneHeight, nullptr);
  std::vector<Pixel> picture(std::size_t(kSceneWidth) * kSceneHeight);
  for (std::size_t i = 0; i < picture.size(); ++i)
    picture[i] = static_cast<Pixel>(i * 2654435761U) & 0xFFFFFF;
  const std::vector<Pixel> sprite(std::size_t(30) * 20, 0x0A0B0C);
  const PixelView spriteView{sprite.data(), 30, 20, 30};
  WindowSurfacePresenter presenter(window.get(), kScale);
  presenter.SetCorner(kCorner);
  // Read as a reader does: a writer's row would count as changed.
  const BackSurface& shown = scene;
  const auto showsScene = [&] {
    int wrong = 0;
    for (int y = 0; y < kSceneHeight * kScale; ++y) {
      for (int x = 0; x < kSceneWidth * kScale; ++x)
        wrong += PixelAt(target, kCorner.x + x, kCorner.y + y) != shown.Row(y / kScale)[x / kScale];
    }
    return wrong;
  };
  const auto canary = [&](Uint32 colour) {
    auto* row =
        reinterpret_cast<Uint32*>(static_cast<std::uint8_t*>(target->pixels) +
                                  static_cast<std::ptrdiff_t>(kCorner.y + 500) * target->pitch);
    row[kCorner.x + 700] = colour;
  };
  scene.CoverWith(picture.data());
  presenter.Present(scene, true);
  ASSERT_FALSE(presenter.Lost());
  EXPECT_EQ(showsScene(), 0) << "the first frame";

  DrawPlain(scene, 600, 350, spriteView, std::nullopt);  // clipped at the corner
  scene.Row(3)[0] = 0x010203;
  TCanvas& canvas = scene.Canvas();
  canvas.SetPenColor(kWhite);
  canvas.SetBrushColor(kWhite);
  canvas.Ellipse(100, 100, 107, 107);
  canvas.Release();
  presenter.Present(scene, true);
  EXPECT_EQ(showsScene(), 0) << "draws since the first frame";

  // The next frame: the background again over the last one, a sprite elsewhere.
  canary(0x00FF00);
  scene.CoverWith(picture.data());
  DrawPlain(scene, 10, 200, spriteView, std::nullopt);
  presenter.Present(scene, true);
  EXPECT_EQ(PixelAt(target, kCorner.x + 700, kCorner.y + 500), 0x00FF00u)
      << "a block whose scene pixel stayed was copied again";
  canary(shown.Row(250)[350]);
  EXPECT_EQ(showsScene(), 0) << "the next frame";

  canary(0x00FF00);
  scene.Fill(kBlack);
  presenter.Present(scene, true);
  EXPECT_EQ(showsScene(), 0) << "a fill";
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Where the window surface has the back surface's layout, the back surface moves into it and each
// frame drawn there is shown without a copy; when the window's size changes it moves home first,
// with its pixels, before SDL drops that surface, and the frame shows whole on the new surface.
TEST(WindowSurfacePresenter, BackSurfaceLivesInAFittingWindowSurface) {
  const testing::ScopedEnv driver("SDL_VIDEODRIVER", "dummy");
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  WindowPtr window(SDL_CreateWindow("test", 0, 0, kSceneWidth, kSceneHeight, SDL_WINDOW_HIDDEN));
  ASSERT_NE(window, nullptr) << SDL_GetError();
  ASSERT_TRUE(CanPresentInto(SDL_GetWindowSurface(window.get())));
  BackSurface scene(kSceneWidth, kSceneHeight, nullptr);
  scene.Fill(Rgb(0x12, 0x34, 0x56));
  {
    WindowSurfacePresenter presenter(window.get(), 1);
    presenter.Attach(&scene);
    presenter.Present(scene, true);
    ASSERT_TRUE(presenter.Shared());
    SDL_Surface* target = SDL_GetWindowSurface(window.get());
    EXPECT_TRUE(scene.LivesIn(target->pixels));
    // Drawn in the window surface itself: the next present shows it.
    scene.Row(7)[9] = 0xABCDEF;
    presenter.Present(scene, true);
    EXPECT_FALSE(presenter.Lost());
    EXPECT_EQ(PixelAt(target, 9, 7), 0xABCDEFu);
    EXPECT_EQ(PixelAt(target, 10, 7), kSceneColour);

    // A scale of 2 no longer fits: the frame is copied as before.
    presenter.SetScale(2);
    SDL_SetWindowSize(window.get(), 2 * kSceneWidth, 2 * kSceneHeight);
    EXPECT_FALSE(presenter.Shared());
    EXPECT_EQ(scene.Row(7)[9], 0xABCDEFu);
    presenter.Present(scene, true);
    target = SDL_GetWindowSurface(window.get());
    ASSERT_EQ(target->w, 2 * kSceneWidth);
    EXPECT_FALSE(presenter.Shared());
    EXPECT_EQ(PixelAt(target, 19, 15), 0xABCDEFu);
    EXPECT_EQ(PixelAt(target, 2 * kSceneWidth - 1, 2 * kSceneHeight - 1), kSceneColour);

    // Back to the scene's size: shared again after one present, the pixels kept.
    presenter.SetScale(1);
    SDL_SetWindowSize(window.get(), kSceneWidth, kSceneHeight);
    presenter.Present(scene, true);
    ASSERT_TRUE(presenter.Shared());
    presenter.Present(scene, false);
    target = SDL_GetWindowSurface(window.get());
    EXPECT_EQ(PixelAt(target, 9, 7), 0xABCDEFu);

    // The drawing area stops: the back surface is in its own memory again, whole.
    presenter.Attach(nullptr);
    EXPECT_FALSE(presenter.Shared());
    EXPECT_FALSE(scene.LivesIn(target->pixels));
    EXPECT_EQ(scene.Row(7)[9], 0xABCDEFu);
    EXPECT_EQ(scene.Row(kSceneHeight - 1)[kSceneWidth - 1], 0x123456u);
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace kvondaci
