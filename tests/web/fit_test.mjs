// The page's pure parts under node, no browser: the fitting rule (web/fit.js) on every screen the
// browser's screens test emulates, the grid, the smooth-box rule and the buttons' corner; the
// pointer's mapping (web/pointer.js) at the edges of scene pixels; the choice of the page's
// language (web/strings.js). Run by scripts/web.sh --test, or alone: node --test tests/web/fit_test.mjs
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import { fitted, gridOf, kSmoothBelow, layout } from "../../web/fit.js";
import { scenePoint } from "../../web/pointer.js";
import { kStrings, languageOf } from "../../web/strings.js";
// The screens test's table: every ratio on a desktop, a phone held sideways and upright, a tablet.
import { kDevices, kRatios } from "./screens.mjs";

const kScene = { width: 613, height: 360 };
// One button at the top right (36 CSS pixels and 4 around it), and a column of three.
const kCorners = [null, { width: 40, height: 40 }, { width: 40, height: 120 }];
const isWhole = (x) => Math.abs(x - Math.round(x)) < 1e-6;

describe("the grid: the fewest CSS pixels that are whole device pixels", () => {
  for (const [ratio, grid] of [[1, 1], [1.25, 4], [1.5, 2], [1.75, 4], [2, 1], [2.25, 4],
                               [2.625, 8], [3, 1], [3.5, 2], [1.1, 10], [Math.PI, 1]]) {
    test(`${ratio}: ${grid}`, () => assert.equal(gridOf(ratio), grid));
  }
});

describe("every screen of the screens test", () => {
  for (const device of kDevices) {
    for (const ratio of kRatios) {
      for (const corner of kCorners) {
        const name = `${device.kind} at ${ratio}, corner ${corner ? `${corner.width} × ${corner.height}` : "none"}`;
        test(name, () => {
          const box = fitted(device, ratio, kScene, corner);
          const across = Math.floor(device.width * ratio);
          const down = Math.floor(device.height * ratio);
          // Inside the viewport, its corner on the grid, in whole device pixels.
          assert.ok(box.left >= 0 && box.top >= 0 && box.left + box.width <= across &&
                    box.top + box.height <= down, "off the viewport");
          assert.ok(isWhole(box.cssLeft * ratio) && isWhole(box.cssTop * ratio), "between pixels");
          assert.equal(box.cssLeft % gridOf(ratio), 0);
          assert.equal(box.cssTop % gridOf(ratio), 0);
          // Sharp: whole s × s blocks; smooth: the scene's shape, at least the share of the
          // largest box a sharp one would have missed.
          if (box.smooth) {
            const largest = Math.min(across / kScene.width, down / kScene.height);
            assert.ok(box.width <= kScene.width * largest + 1e-9 &&
                      box.width > kScene.width * largest - 1);
            assert.ok(Math.floor(largest) < 1 ||
                      Math.floor(largest) * kScene.width < kSmoothBelow * box.width + 1);
            assert.equal(box.scale, Math.ceil(box.width / kScene.width - 1e-4));
          } else {
            assert.deepEqual([box.width, box.height],
                             [kScene.width * box.scale, kScene.height * box.scale]);
          }
          if (corner) {
            const clear = (box.left + box.width) / ratio <= device.width - corner.width + 1e-4 ||
                          box.top / ratio >= corner.height - 1e-4;
            assert.ok(clear, "the scene reaches under the buttons");
          }
        });
      }
    }
  }
});

describe("the rule's figures where players saw them", () => {
  for (const [what, device, ratio, corner, expected] of [
    ["a phone sideways at 2.625: whole 3 beside the button", { width: 915, height: 412 }, 2.625,
     { width: 40, height: 40 }, { scale: 3, smooth: false, width: 1839, height: 1080 }],
    ["a phone upright at 2.625: smooth, the full width", { width: 412, height: 915 }, 2.625,
     { width: 40, height: 40 }, { smooth: true, width: 1081, height: 634 }],
    ["a 150 % laptop: whole 3, centred on the grid of 2", { width: 1280, height: 720 }, 1.5, null,
     { scale: 3, smooth: false, width: 1839, height: 1080, cssLeft: 28, cssTop: 0 }],
    ["a desktop at 1: whole 2, beside the button", { width: 1280, height: 720 }, 1,
     { width: 40, height: 40 }, { scale: 2, smooth: false, cssLeft: 7, cssTop: 0 }],
    ["under the whole size: smooth, shrunk", { width: 500, height: 400 }, 1, null,
     { smooth: true, scale: 1, width: 500, height: 293 }],
    // 480 is 4/3 of the scene's height: whole 1 fills exactly three quarters of the largest box.
    ["exactly three quarters: whole 1, sharp", { width: 818, height: 480 }, 1, null,
     { scale: 1, smooth: false, width: 613, height: 360, cssLeft: 103, cssTop: 60 }],
  ]) {
    test(what, () => {
      const box = fitted(device, ratio, kScene, corner);
      for (const [key, value] of Object.entries(expected)) assert.equal(box[key], value, key);
    });
  }
});

describe("the smooth-box rule: whole s unless it fills less than three quarters", () => {
  // Areas one scene tall and (fits × 613) wide, at ratio 1.
  for (const [fits, smooth, scale] of [[1, false, 1], [1.3, false, 1], [1.34, true, 2],
                                       [0.9, true, 1], [2, false, 2], [2.66, false, 2],
                                       [2.7, true, 3], [4, false, 4]]) {
    test(`${fits} scenes fit: ${smooth ? "smooth" : `whole ${scale}`}`, () => {
      const area = { left: 0, top: 0, width: Math.floor(kScene.width * fits),
                     height: Math.floor(kScene.height * fits) };
      const box = layout(area, 1, kScene);
      assert.equal(box.smooth, smooth);
      assert.equal(box.scale, scale);
    });
  }
});

describe("the buttons' corner", () => {
  test("a box clear of the corner is the whole viewport's", () => {
    const device = { width: 800, height: 500 };
    assert.deepEqual(fitted(device, 1, kScene, { width: 40, height: 120 }),
                     fitted(device, 1, kScene, null));
  });
  test("a box that would reach under it: the larger of beside and below", () => {
    // 1226 × 720 at ratio 1 is whole 2 filling the height: under a column of three buttons.
    const device = { width: 1226, height: 720 };
    const free = fitted(device, 1, kScene, null);
    assert.equal(free.scale, 2);
    const box = fitted(device, 1, kScene, { width: 40, height: 120 });
    const beside = layout({ left: 0, top: 0, width: 1186, height: 720 }, 1, kScene);
    const below = layout({ left: 0, top: 120, width: 1226, height: 600 }, 1, kScene);
    assert.deepEqual(box, below.width > beside.width ? below : beside);
    assert.ok(box.left + box.width <= 1186 || box.top >= 120);
  });
});

// The box a device and ratio give (with a 40 × 40 corner), the view the pointer reads it by, and
// the scene pixel that device pixel d along a side of `size` device pixels shows (of a scene side
// of `sceneSize`): sharp, floor(d / s); smooth, floor(d · sceneSize / size).
function pointerView(device, ratio) {
  const fit = fitted(device, ratio, kScene, { width: 40, height: 40 });
  const view = { box: { left: fit.left, top: fit.top, width: fit.width, height: fit.height, ratio },
                 scale: fit.scale, smooth: fit.smooth };
  const sceneOf = (d, size, sceneSize) =>
    (fit.smooth ? Math.floor(d * sceneSize / size) : Math.floor(d / fit.scale));
  return { fit, view, sceneOf };
}

describe("the pointer: the scene pixel under each device pixel, at a block's edges", () => {
  // A device pixel's first and last hundredth, reached as CSS pixels (device over ratio) as the
  // browser reports them: a rounding error short of the pixel's edge stays in the pixel. Sharp,
  // device pixel d shows scene pixel floor(d / s); smooth, the point p at floor(p · 613 / width).
  for (const device of kDevices) {
    for (const ratio of kRatios) {
      test(`${device.kind} at ${ratio}`, () => {
        const { fit, view, sceneOf } = pointerView(device, ratio);
        const across = (x) => sceneOf(x, fit.width, kScene.width);
        const down = (y) => sceneOf(y, fit.height, kScene.height);
        const s = fit.scale;
        const pixels = fit.smooth
          ? [[0, 0], [1, 1], [fit.width >> 1, fit.height >> 1], [fit.width - 1, fit.height - 1]]
          : [[0, 0], [s - 1, s - 1], [101 * s, 57 * s], [307 * s - 1, 181 * s - 1],
             [612 * s, 359 * s], [613 * s - 1, 360 * s - 1]];
        for (const [dx, dy] of pixels) {
          for (const within of [0, 0.99]) {
            const seen = scenePoint(view, kScene, (fit.left + dx + within) / ratio,
                                    (fit.top + dy + within) / ratio);
            const point = fit.smooth ? [dx + within, dy + within] : [dx, dy];
            assert.deepEqual(seen, [across(point[0]), down(point[1])], `device pixel ${dx} + ${within}, ${dy} + ${within}`);
          }
        }
        // Left of and above the box: outside the scene, as a desktop pointer off the window.
        const [ox, oy] = scenePoint(view, kScene, (fit.left - 1) / ratio, (fit.top - 1) / ratio);
        assert.ok(ox < 0 && oy < 0);
      });
    }
  }
});

describe("the pointer swept over every device pixel of the box's middle row and column", () => {
  // Each device pixel reached at its first edge, as CSS pixels (device over ratio) the way the
  // browser reports them: the division can come back a rounding error short of the edge.
  for (const device of kDevices) {
    for (const ratio of kRatios) {
      test(`${device.kind} at ${ratio}`, () => {
        const { fit, view, sceneOf } = pointerView(device, ratio);
        const midX = fit.left + (fit.width >> 1);
        const midY = fit.top + (fit.height >> 1);
        const wrong = [];
        for (let dx = 0; dx < fit.width; ++dx) {
          const [x] = scenePoint(view, kScene, (fit.left + dx) / ratio, midY / ratio);
          if (x !== sceneOf(dx, fit.width, kScene.width)) wrong.push(`x ${dx}: ${x}`);
        }
        for (let dy = 0; dy < fit.height; ++dy) {
          const [, y] = scenePoint(view, kScene, midX / ratio, (fit.top + dy) / ratio);
          if (y !== sceneOf(dy, fit.height, kScene.height)) wrong.push(`y ${dy}: ${y}`);
        }
        assert.deepEqual(wrong, [], "device pixels read as another scene pixel");
      });
    }
  }
});

describe("the page's language", () => {
  for (const [languages, language] of [
    [["cs-CZ"], "cs"], [["cs"], "cs"], [["sk-SK", "en"], "cs"], [["en-US", "cs"], "en"],
    [["de-DE", "cs"], "cs"], [["de-DE", "fr"], "en"], [["EN-gb"], "en"], [["SK"], "cs"],
    [[], "en"], [undefined, "en"], [["pt_BR", "sk"], "cs"], [["cs_CZ", "en"], "cs"],
  ]) {
    test(`${JSON.stringify(languages)}: ${language}`, () => assert.equal(languageOf(languages), language));
  }
  test("every language has every string", () => {
    const keys = Object.keys(kStrings.cs).sort();
    for (const [language, strings] of Object.entries(kStrings)) {
      assert.deepEqual(Object.keys(strings).sort(), keys, language);
      for (const [key, text] of Object.entries(strings)) assert.ok(text.trim(), `${language}.${key}`);
    }
  });
});
