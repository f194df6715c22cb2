// The present at the end of every frame: the back surface onto an SDL window (offscreen driver)
// at scale 1 and 2, through the way the program would choose there, and the block copy of the
// window-surface path alone.
#include "media/surface.h"
#include "tests/scoped_env.h"
#include "tools/headless_game.h"
#include "window/desktop/pixel_blocks.h"
#include "window/presenter.h"
#include "window/sdl_video.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <memory>
#include <vector>

namespace kvondaci {

namespace {

constexpr int kBytesPerPixel = 4;
// A scene with walkers on it, so that the copy sees real rows.
constexpr int kWarmUpFrames = 60;

void PresentScaled(benchmark::State& state) {
  const int scale = static_cast<int>(state.range(0));
  HeadlessGame game;
  for (int i = 0; i < kWarmUpFrames; ++i)
    game.Tick();
  const testing::ScopedEnv driver("SDL_VIDEODRIVER", "offscreen");
  SdlVideo video;
  if (!video.Start()) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  WindowPtr window(SDL_CreateWindow("present", 0, 0, kSceneWidth * scale, kSceneHeight * scale,
                                    SDL_WINDOW_HIDDEN));
  if (!window) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  {
    const std::unique_ptr<WindowPresenter> presenter = MakePresenter(window.get(), scale);
    state.SetLabel(presenter->Way());
    for (auto _ : state) {
      presenter->Present(game.Surface(), true);
    }
    if (presenter->Lost()) state.SkipWithError("the presenter lost its surface");
  }
  window.reset();
}
BENCHMARK(PresentScaled)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void CopyInBlocksScaled(benchmark::State& state) {
  const int scale = static_cast<int>(state.range(0));
  HeadlessGame game;
  for (int i = 0; i < kWarmUpFrames; ++i)
    game.Tick();
  const BackSurface& surface = game.Surface();
  const int pitch = kSceneWidth * scale * kBytesPerPixel;
  std::vector<std::uint32_t> target(static_cast<std::size_t>(pitch / kBytesPerPixel) *
                                    kSceneHeight * scale);
  const PixelRows rows{reinterpret_cast<const std::uint8_t*>(surface.Pixels().data()), kSceneWidth,
                       kSceneHeight, kSceneWidth * kBytesPerPixel};
  for (auto _ : state) {
    CopyInBlocks(rows, kBytesPerPixel, scale, reinterpret_cast<std::uint8_t*>(target.data()),
                 pitch);
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(target.size()) *
                          kBytesPerPixel);
}
BENCHMARK(CopyInBlocksScaled)->Arg(1)->Arg(2)->Arg(3)->Arg(4)->Unit(benchmark::kMicrosecond);

}  // namespace

}  // namespace kvondaci
