// The back surface onto the page's canvas: converted to RGBA in wasm and handed over as an
// ImageData that views the program's memory, one putImageData a frame. A canvas of the scene's
// size is enlarged by the browser's compositor; one at a whole multiple of it (the page's
// smoothly filtered box) gets the scene widened to that size in wasm.
#include "window/web/presenter_web.h"

#include <algorithm>
#include <cstring>
#include <emscripten.h>
#ifdef __wasm_simd128__
#include <wasm_simd128.h>
#endif

namespace kvondaci {

namespace {

constexpr std::uint32_t kOpaque = 0xFF000000u;
// The largest whole scale made in wasm: 613·6 × 360·6 RGBA is 32 MB. A canvas of any other size
// gets the scene at its own size in its corner.
constexpr int kMostWholeScale = 6;

// clang-format off
// The scale s when the page's canvas is exactly 613·s × 360·s; 0 otherwise.
EM_JS(int, WholeCanvasScale, (int width, int height, int most), {
  var canvas = Module["canvas"];
  if (!canvas) return 0;
  var scale = canvas.width / width;
  return scale >= 1 && scale <= most && scale === Math.floor(scale) &&
         canvas.height === height * scale ? scale : 0;
});

// `pixels` (RGBA, `width` × `height`) onto the canvas's top-left corner with one putImageData.
// The view of the program's memory is made again only when that memory has grown or the pixels
// have moved or changed size.
EM_JS(void, PutOnCanvas, (const void* pixels, int width, int height), {
  var blit = Module["kvondaciBlit"] || (Module["kvondaciBlit"] = {});
  var canvas = Module["canvas"];
  if (blit.canvas !== canvas) {
    blit.canvas = canvas;
    blit.context = canvas.getContext("2d", { alpha: false, desynchronized: true });
  }
  if (!blit.image || blit.image.data.buffer !== HEAPU8.buffer || blit.pixels !== pixels ||
      blit.image.width !== width || blit.image.height !== height) {
    blit.image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4),
                               width, height);
    blit.pixels = pixels;
  }
  blit.context.putImageData(blit.image, 0, 0);
});
// clang-format on

// 0x00RRGGBB words to the bytes R, G, B, 255 (a little-endian word 0xFFBBGGRR).
void ToRgba(const Pixel* source, std::uint32_t* target, std::size_t count) {
  std::size_t i = 0;
#ifdef __wasm_simd128__
  // Four pixels at a time: their bytes B, G, R, 0 shuffled to R, G, B and the alpha set.
  const v128_t opaque = wasm_i32x4_splat(static_cast<std::int32_t>(kOpaque));
  for (; i + 4 <= count; i += 4) {
    const v128_t bgr = wasm_v128_load(source + i);
    const v128_t rgb =
        wasm_i8x16_shuffle(bgr, bgr, 2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15);
    wasm_v128_store(target + i, wasm_v128_or(rgb, opaque));
  }
#endif
  for (; i < count; ++i) {
    const Pixel p = source[i];
    target[i] = kOpaque | ((p & 0xFFu) << 16) | (p & 0xFF00u) | ((p >> 16) & 0xFFu);
  }
}

// Every scene pixel an s × s block: each row widened once, then copied below itself.
void ScaleUp(const std::uint32_t* scene, int scale, std::uint32_t* shown) {
  const std::size_t width = static_cast<std::size_t>(kSceneWidth) * scale;
  for (int y = 0; y < kSceneHeight; ++y) {
    const std::uint32_t* from = scene + static_cast<std::size_t>(y) * kSceneWidth;
    std::uint32_t* row = shown + static_cast<std::size_t>(y) * scale * width;
    int x = 0;
#ifdef __wasm_simd128__
    if (scale == 2) {
      for (; x + 4 <= kSceneWidth; x += 4) {
        const v128_t four = wasm_v128_load(from + x);
        wasm_v128_store(row + 2 * x, wasm_i32x4_shuffle(four, four, 0, 0, 1, 1));
        wasm_v128_store(row + 2 * x + 4, wasm_i32x4_shuffle(four, four, 2, 2, 3, 3));
      }
    }
#endif
    for (; x < kSceneWidth; ++x) {
      std::fill_n(row + static_cast<std::size_t>(x) * scale, scale, from[x]);
    }
    for (int k = 1; k < scale; ++k)
      std::memcpy(row + k * width, row, width * sizeof *row);
  }
}

// The program's one presenter, for the page's call to draw the last frame again.
WebPresenter* shownBy = nullptr;

}  // namespace

WebPresenter::WebPresenter() : WindowPresenter(1), rgba_(kSceneWidth * kSceneHeight) {
  shownBy = this;
}

WebPresenter::~WebPresenter() {
  if (shownBy == this) shownBy = nullptr;
}

bool WebPresenter::Show(const BackSurface& surface) {
  ToRgba(surface.Pixels().data(), rgba_.data(), rgba_.size());
  ShowLast();
  return true;
}

void WebPresenter::ShowLast() {
  const int scale = WholeCanvasScale(kSceneWidth, kSceneHeight, kMostWholeScale);
  if (scale <= 1) {
    PutOnCanvas(rgba_.data(), kSceneWidth, kSceneHeight);
    return;
  }
  const int width = kSceneWidth * scale, height = kSceneHeight * scale;
  // Made again only when the page's scale changes.
  scaled_.resize(static_cast<std::size_t>(width) * height);
  ScaleUp(rgba_.data(), scale, scaled_.data());
  PutOnCanvas(scaled_.data(), width, height);
}

std::unique_ptr<WindowPresenter> MakePresenter(SDL_Window*, int) {
  return std::make_unique<WebPresenter>();
}

}  // namespace kvondaci

// The page sized the canvas anew, which blanked it: the last frame again, at the new size (and
// the buffer of that size made now, not in the next frame).
extern "C" EMSCRIPTEN_KEEPALIVE void kvondaci_show_last() {
  if (kvondaci::shownBy != nullptr) kvondaci::shownBy->ShowLast();
}
