// The page's main paths in one browser engine, written once over the tab of engines.mjs:
// the click that starts the game, the crosshair under the pointer at two device pixel ratios
// (in the game's state and on the screen), a shot's mark, a tap's shot where the engine's driver
// can send one, and the offline worker serving a reload. firefox_test.mjs and webkit_test.mjs
// run them, each in its engine.
//
//   KVONDACI_WEB_DIR, KVONDACI_TEST_WEB_DIR   build-web/web and build-web/test-web
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { kSceneHeight, kSceneWidth, kWebDir, serve } from "./browser.mjs";
import { kEngines } from "./engines.mjs";
import { kStrings } from "../../web/strings.js";

const kViewport = { width: 800, height: 500 };
const kLargeViewport = { width: 1300, height: 800 };
const kFullTime = 1000;

// --- In the page. ---------------------------------------------------------------------------------
const programReady = () => window.kvondaci !== undefined && window.kvondaci.held !== null;
const running = (n) => window.kvondaci.instance !== null && window.kvondaci.frames >= n;
const readState = () => window.kvondaci.state();
const errorsShown = () => Array.from(document.querySelectorAll("#errors .error"), (e) => e.textContent);
const overlayShown = () => document.getElementById("overlay")?.hidden === false;
// A hash of what the canvas shows; given an earlier one, whether the game plays since: the
// overlay gone and the picture another.
const canvasLook = (earlier) => {
  const canvas = document.getElementById("canvas");
  const data = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
  let h = 0;
  for (let i = 0; i < data.length; i += 4) h = (h * 31 + data[i] + data[i + 1] + data[i + 2]) | 0;
  return earlier === null ? h : document.getElementById("overlay").hidden && h !== earlier;
};
const framesPast = (n) => window.kvondaci.frames >= n;
const holeIndexNot = (n) => window.kvondaci.state().HoleIndex !== n;
const geometry = () => ({ box: window.kvondaci.box, scale: window.kvondaci.scale,
                          smooth: window.kvondaci.smooth, ratio: window.devicePixelRatio,
                          viewport: [innerWidth, innerHeight] });
const overlayCentre = () => {
  const r = document.getElementById("overlay").getBoundingClientRect();
  return { x: Math.round(r.left + r.width / 2), y: Math.round(r.top + r.height / 2),
           text: document.getElementById("overlay-text").textContent,
           language: document.documentElement.lang,
           hidden: document.getElementById("overlay").hidden };
};
// The pixel of the canvas's backing store at scene pixel (x, y) (the backing is the scene's own
// size wherever the box shows whole blocks).
const backingPixel = ([x, y]) =>
  Array.from(document.getElementById("canvas").getContext("2d").getImageData(x, y, 1, 1).data);
// The bounds of the pure red pixels (the crosshair's dot) of a PNG screenshot within `reach`
// device pixels of a point, and the screenshot's size.
function redInShot({ png, around: [cx, cy], reach }) {
  return (async () => {
    const blob = await (await fetch(`data:image/png;base64,${png}`)).blob();
    const bitmap = await createImageBitmap(blob);
    const canvas = document.createElement("canvas");
    canvas.width = bitmap.width;
    canvas.height = bitmap.height;
    const context = canvas.getContext("2d");
    context.drawImage(bitmap, 0, 0);
    const left = Math.max(0, cx - reach);
    const top = Math.max(0, cy - reach);
    const data = context.getImageData(left, top, 2 * reach, 2 * reach).data;
    let red = null;
    for (let y = 0; y < 2 * reach; ++y) {
      for (let x = 0; x < 2 * reach; ++x) {
        const [r, g, b] = data.slice((y * 2 * reach + x) * 4, (y * 2 * reach + x) * 4 + 3);
        if (r < 230 || g > 40 || b > 40) continue;
        const [px, py] = [left + x, top + y];
        red = red ? { left: Math.min(red.left, px), top: Math.min(red.top, py),
                      right: Math.max(red.right, px + 1), bottom: Math.max(red.bottom, py + 1) }
                  : { left: px, top: py, right: px + 1, bottom: py + 1 };
      }
    }
    return { size: [bitmap.width, bitmap.height], red };
  })();
}
// The worker controls the page and its cache holds every file it serves.
const workerReady = () => (async () => {
  const registration = await navigator.serviceWorker.getRegistration();
  if (!registration || registration.installing || registration.waiting ||
      registration.active?.state !== "activated") return false;
  const names = (await caches.keys()).filter((n) => n.startsWith("kvondaci "));
  if (names.length !== 1) return false;
  const cached = (await (await caches.open(names[0])).keys()).length;
  return cached > 0 && { cached, controlled: navigator.serviceWorker.controller !== null };
})();

// --- In node. -------------------------------------------------------------------------------------
// A whole client point (drivers round any other) inside the block of device pixels that shows
// scene pixel (x, y): its first CSS pixel, or with `last` its last one.
function clientPoint({ box, scale, smooth }, x, y, last = false) {
  assert.ok(!smooth && scale >= box.ratio, "a scene pixel narrower than a CSS pixel");
  const first = (d) => Math.ceil(d / box.ratio - 1e-9);
  const point = last ? [box.left + (x + 1) * scale, box.top + (y + 1) * scale].map((d) => first(d) - 1)
                     : [box.left + x * scale, box.top + y * scale].map(first);
  return { x: point[0], y: point[1] };
}

export function engineChecks(engineName) {
  let engine;
  before(async () => {
    engine = await kEngines[engineName].launch();
  });
  after(async () => {
    if (engine) console.log(`${engineName}: ${engine.version}`);
    await engine?.close();
  });

  // A tab on a server of its own (so an origin of its own), with the program made ready.
  async function open(t, options = {}) {
    const site = await serve(options.serve);
    const tab = await engine.open({ ...kViewport, ...options });
    t.after(async () => {
      await tab.close().catch(() => {});
      await site.stop();
    });
    await tab.goto(site.url);
    await tab.waitFor(programReady, null, { what: "the program made ready" });
    return { tab, site };
  }
  async function startByClick(tab) {
    const overlay = await tab.evaluate(overlayCentre);
    await tab.click(overlay.x, overlay.y);
    await tab.waitFor(running, 3, { what: "frames after the click" });
  }
  async function noErrors(tab) {
    assert.deepEqual(await tab.evaluate(errorsShown), [], "the page's error box");
  }

  describe(`${engineName}: start, pointer, shots, offline`, () => {
    test("the click on the overlay starts the game, and is not a shot", async (t) => {
      const { tab } = await open(t);
      const overlay = await tab.evaluate(overlayCentre);
      assert.equal(overlay.text, kStrings[overlay.language]?.start, `in ${overlay.language}`);
      assert.equal(overlay.hidden, false);
      assert.equal(await tab.evaluate(() => window.kvondaci.instance), null);
      await startByClick(tab);
      assert.equal((await tab.evaluate(overlayCentre)).hidden, true);
      const s = await tab.evaluate(readState);
      assert.equal(s.HoleIndex, 0);
      assert.equal(s.Score, 0);
      assert.ok(s.TimeLeft < kFullTime, "the clock does not run");
      await noErrors(tab);
    });

    // Whole scale 2 both times: a scene pixel two CSS pixels across at ratio 1, one at ratio 2
    // (where the canvas is laid out at twice its CSS size and scaled down).
    for (const { ratio, viewport } of [{ ratio: 1, viewport: kLargeViewport },
                                       { ratio: 2, viewport: kViewport }]) {
      test(`the crosshair is under the pointer at pixel ratio ${ratio}: in the game and on the screen`,
           async (t) => {
        const { tab } = await open(t, { ratio, ...viewport });
        await startByClick(tab);
        const g = await tab.evaluate(geometry);
        assert.deepEqual([g.ratio, g.viewport], [ratio, [viewport.width, viewport.height]]);
        assert.equal(g.scale, 2);
        assert.deepEqual([g.box.width, g.box.height], [kSceneWidth * 2, kSceneHeight * 2]);
        for (const [x, y, last] of [[0, 0], [306, 180, true], [612, 359, true], [101, 57]]) {
          const p = clientPoint(g, x, y, last);
          await tab.move(p.x, p.y);
          const n = await tab.evaluate(() => window.kvondaci.frames);
          await tab.waitFor(framesPast, n + 1);
          const s = await tab.evaluate(readState);
          assert.deepEqual([s.CursorX, s.CursorY], [x, y], `pointer at ${p.x}, ${p.y}`);
        }
        // On the screen: the dot two scene pixels right of and below the pointer. (The clock runs:
        // WebKit's screenshot waits for a paint that a held game never asks for.)
        const [x, y] = [420, 100];
        const p = clientPoint(g, x, y);
        await tab.move(p.x, p.y);
        const n = await tab.evaluate(() => window.kvondaci.frames);
        await tab.waitFor(framesPast, n + 2);
        const png = await tab.screenshot();
        const s = g.scale;
        const seen = await tab.evaluate(redInShot, {
          png, around: [g.box.left + x * s, g.box.top + y * s], reach: 8 * s });
        assert.deepEqual(seen.size, [viewport.width * ratio, viewport.height * ratio]);
        assert.ok(seen.red, "no crosshair dot near the pointer");
        assert.deepEqual([seen.red.left, seen.red.top, seen.red.right, seen.red.bottom],
                         [g.box.left + (x + 1) * s, g.box.top + (y + 1) * s,
                          g.box.left + (x + 3) * s, g.box.top + (y + 3) * s]);
        await noErrors(tab);
      });
    }

    test("a click shoots where the crosshair is and leaves its mark", async (t) => {
      const { tab } = await open(t);
      await startByClick(tab);
      const g = await tab.evaluate(geometry);
      const shot = [300, 20];
      const p = clientPoint(g, ...shot);
      await tab.move(p.x, p.y);
      const n = await tab.evaluate(() => window.kvondaci.frames);
      await tab.waitFor(framesPast, n + 1);
      const before = await tab.evaluate(readState);
      await tab.click(p.x, p.y);
      await tab.waitFor(holeIndexNot, before.HoleIndex, { what: "the shot" });
      const s = await tab.evaluate(readState);
      assert.deepEqual(s.Holes[before.HoleIndex % s.Holes.length], shot);
      // The mark, a black disc about 7 pixels across from the shot's corner, once the
      // crosshair has gone elsewhere.
      const away = clientPoint(g, 500, 300);
      await tab.move(away.x, away.y);
      const m = await tab.evaluate(() => window.kvondaci.frames);
      await tab.waitFor(framesPast, m + 2);
      assert.deepEqual(await tab.evaluate(backingPixel, [shot[0] + 3, shot[1] + 3]), [0, 0, 0, 255]);
      await noErrors(tab);
    });

    const noTouch = kEngines[engineName].noTouch;
    test("a tap aims and shoots at its point", { skip: noTouch }, async (t) => {
      const { tab } = await open(t, { touch: true });
      await startByClick(tab);
      const g = await tab.evaluate(geometry);
      for (const point of [[200, 40], [451, 300]]) {
        const before = await tab.evaluate(readState);
        const p = clientPoint(g, ...point);
        await tab.tap(p.x, p.y);
        await tab.waitFor(holeIndexNot, before.HoleIndex, { what: `the tap at ${point}` });
        const s = await tab.evaluate(readState);
        assert.deepEqual(s.Holes[before.HoleIndex % s.Holes.length], point);
      }
      await noErrors(tab);
    });

    // The published page alone: the worker caches its files, and it has no probe, so that it
    // plays is seen on its canvas.
    test("after one visit the worker controls a reload, which plays with the server gone",
         async (t) => {
      const site = await serve({ dirs: [kWebDir] });
      const tab = await engine.open(kViewport);
      t.after(async () => {
        await tab.close().catch(() => {});
        await site.stop();
      });
      await tab.goto(site.url);
      const first = await tab.waitFor(workerReady, null, { timeout: 30000, what: "the worker" });
      assert.ok(first.cached > 5, `${first.cached} files cached`);
      await site.stop();
      await tab.reload();
      await tab.waitFor(overlayShown, null, { what: "the start overlay, offline" });
      assert.ok((await tab.evaluate(workerReady)).controlled, "the worker does not control the page");
      const before = await tab.evaluate(canvasLook, null);
      const overlay = await tab.evaluate(overlayCentre);
      await tab.click(overlay.x, overlay.y);
      await tab.waitFor(canvasLook, before, { what: "the game playing offline" });
      await noErrors(tab);
    });
  });
}
