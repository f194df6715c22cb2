// The back surface onto the page's canvas: converted to RGBA in wasm, handed over as an
// ImageData that views the program's memory (made again only when that memory has grown).
#include "window/presenter_web.h"

#include <emscripten.h>
#ifdef __wasm_simd128__
#include <wasm_simd128.h>
#endif

namespace kvondaci {

namespace {

constexpr std::uint32_t kOpaque = 0xFF000000u;

// clang-format off
// A canvas of the page's size other than the scene's gets the scene through a second canvas of
// the scene's size, drawn scaled: nearest in whole blocks, or filtered when the page asks. The
// page can have the last frame drawn again (Module.kvondaciShowLast) when it sizes the canvas
// anew, which blanks it.
EM_JS(void, PutOnCanvas, (const void* rgba, int width, int height), {
  var blit = Module["kvondaciBlit"] || (Module["kvondaciBlit"] = {});
  if (blit.buffer !== HEAPU8.buffer || blit.bytes !== rgba) {
    blit.image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4),
                               width, height);
    blit.buffer = HEAPU8.buffer;
    blit.bytes = rgba;
  }
  if (!blit.show) {
    blit.show = function() {
      var canvas = Module["canvas"];
      if (blit.canvas !== canvas) {
        blit.canvas = canvas;
        blit.context = canvas.getContext("2d", { alpha: false });
      }
      var canvasWidth = canvas.width, canvasHeight = canvas.height;
      if (canvasWidth === width && canvasHeight === height) {
        blit.context.putImageData(blit.image, 0, 0);
        return;
      }
      if (!blit.scene) {
        blit.scene = document.createElement("canvas");
        blit.scene.width = width;
        blit.scene.height = height;
        blit.sceneContext = blit.scene.getContext("2d", { alpha: false });
      }
      blit.sceneContext.putImageData(blit.image, 0, 0);
      var context = blit.context;
      if (canvas.dataset.scaling === "smooth") {
        context.imageSmoothingEnabled = true;
        context.imageSmoothingQuality = "high";
        context.drawImage(blit.scene, 0, 0, canvasWidth, canvasHeight);
      } else {
        var scale = Math.max(1, Math.floor(Math.min(canvasWidth / width, canvasHeight / height)));
        context.imageSmoothingEnabled = false;
        context.drawImage(blit.scene, 0, 0, width * scale, height * scale);
      }
    };
    Module["kvondaciShowLast"] = function() {
      if (blit.buffer !== HEAPU8.buffer) return;  // the memory grew: the view is stale
      blit.show();
    };
  }
  blit.show();
});
// clang-format on

}  // namespace

bool WebPresenter::Show(const BackSurface& surface) {
  // 0x00RRGGBB words to the bytes R, G, B, 255 (a little-endian word 0xFFBBGGRR).
  const Pixel* source = surface.Pixels().data();
  std::uint32_t* target = rgba_.data();
  std::size_t i = 0;
#ifdef __wasm_simd128__
  // Four pixels at a time: their bytes B, G, R, 0 shuffled to R, G, B and the alpha set.
  const v128_t opaque = wasm_i32x4_splat(static_cast<std::int32_t>(kOpaque));
  for (; i + 4 <= rgba_.size(); i += 4) {
    const v128_t bgr = wasm_v128_load(source + i);
    const v128_t rgb =
        wasm_i8x16_shuffle(bgr, bgr, 2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15);
    wasm_v128_store(target + i, wasm_v128_or(rgb, opaque));
  }
#endif
  for (; i < rgba_.size(); ++i) {
    const Pixel p = source[i];
    target[i] = kOpaque | ((p & 0xFFu) << 16) | (p & 0xFF00u) | ((p >> 16) & 0xFFu);
  }
  PutOnCanvas(rgba_.data(), kSurfaceWidth, kSurfaceHeight);
  return true;
}

std::unique_ptr<WindowPresenter> MakePresenter(SDL_Window*, int) {
  return std::make_unique<WebPresenter>();
}

}  // namespace kvondaci
