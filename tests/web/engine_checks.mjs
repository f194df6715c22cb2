// The page's main paths in one browser engine, written once over the tab of engines.mjs:
// the click that starts the game, the crosshair under the pointer at two device pixel ratios
// (in the game's state and on the screen), a shot's mark, a tap's shot where the engine's driver
// can send one, the sound switched off and on (by the program's own output, pulled by hand: no
// sound device need run), the offline worker serving a reload, and, beside all these in a window
// of its own, a game played to its end and a new one started by the page's control.
// firefox_test.mjs and webkit_test.mjs run them, each in its engine.
//
//   KVONDACI_WEB_DIR, KVONDACI_TEST_WEB_DIR   build-web/web and build-web/test-web
//   KVONDACI_SHOTS                            optional: a folder for the screenshots
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { kSceneHeight, kSceneWidth, kShotsDir, kTestWebDir, kWebDir, serve } from "./browser.mjs";
import { kEngines } from "./engines.mjs";
import { kStrings } from "../../web/strings.js";

assert.ok(kWebDir && kTestWebDir, "set KVONDACI_WEB_DIR and KVONDACI_TEST_WEB_DIR");

const kViewport = { width: 800, height: 500 };
const kLargeViewport = { width: 1300, height: 800 };
const kFullTime = 1000;
const kLoud = 0.01;
// Buffers of the program's mix (2048 frames at 44100 Hz) that outlast the first wave's sounds:
// 2.8 s.
const kSoundsOverBuffers = 60;
// A game runs 1000 frames of 40 ms.
const kGameOverMs = 60000;

// --- In the page. ---------------------------------------------------------------------------------
const programReady = () => window.kvondaci !== undefined && window.kvondaci.held !== null;
const running = (n) => window.kvondaci.instance !== null && window.kvondaci.frames >= n;
const readState = () => window.kvondaci.state();
const errorsShown = () => Array.from(document.querySelectorAll("#errors .error"), (e) => e.textContent);
const overlayShown = () => document.getElementById("overlay")?.hidden === false;
// The first picture's decoded width, 0 while (or if) the engine cannot decode it.
const firstPictureWidth = () => (async () => {
  const picture = document.getElementById("first-picture");
  await picture.decode().catch(() => {});
  return picture.naturalWidth;
})();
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

const buttonOf = (id) => {
  const b = document.getElementById(id);
  const r = b.getBoundingClientRect();
  return { x: Math.round(r.left + r.width / 2), y: Math.round(r.top + r.height / 2),
           hidden: b.hidden, label: b.getAttribute("aria-label"),
           pressed: b.getAttribute("aria-pressed"), language: document.documentElement.lang };
};
// The program's own sound output, pulled by hand as the browser's sound device pulls it (SDL's
// ScriptProcessorNode handler filling a buffer from the game's mix): the loudest sample of
// `buffers` buffers. No sound device needs to run: headless Firefox here never runs one.
const pullMix = (buffers) => {
  const node = window.kvondaci.instance.SDL2.audio.scriptProcessorNode;
  const channels = [new Float32Array(node.bufferSize), new Float32Array(node.bufferSize)];
  const outputBuffer = { numberOfChannels: channels.length, length: node.bufferSize,
                         getChannelData: (c) => channels[c] };
  let peak = 0;
  for (let b = 0; b < buffers; ++b) {
    node.onaudioprocess({ outputBuffer });
    for (const channel of channels) {
      for (const v of channel) peak = Math.max(peak, Math.abs(v));
    }
  }
  return peak;
};
// The key M as the program's own listeners would get it, after the page's capture phase.
const countMKeys = () => {
  window.mKeys = 0;
  for (const type of ["keydown", "keypress", "keyup"]) {
    window.addEventListener(type, (e) => { if (e.code === "KeyM" || e.key === "m") window.mKeys += 1; });
  }
};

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

  // A tap where the engine's driver can send one, else a click.
  const pressAt = (tab, p) => (noTouch ? tab.click(p.x, p.y) : tab.tap(p.x, p.y));
  const noTouch = kEngines[engineName].noTouch;

  // The long game beside the rest, in a window of its own.
  describe(engineName, { concurrency: 2 }, () => {
    test("after game over one press of the new-game control starts a new game", async (t) => {
      const { tab } = await open(t, { touch: !noTouch, window: "long" });
      const control = await tab.evaluate(buttonOf, "new-game");
      assert.equal(control.hidden, false, "no new-game control");
      assert.equal(control.label, kStrings[control.language].newGame);
      const overlay = await tab.evaluate(overlayCentre);
      await pressAt(tab, overlay);
      await tab.waitFor(running, 3, { what: "frames after the start" });
      await tab.waitFor(() => window.kvondaci.state().IsGameOver, null,
                        { timeout: kGameOverMs, every: 500, what: "game over" });
      const over = await tab.evaluate(readState);
      assert.equal(over.TimeLeft, 0);
      // Presses on the scene stay ignored after the end.
      const g = await tab.evaluate(geometry);
      await pressAt(tab, clientPoint(g, 300, 20));
      const n = await tab.evaluate(() => window.kvondaci.frames);
      await tab.waitFor(framesPast, n + 3);
      const ignored = await tab.evaluate(readState);
      assert.deepEqual([ignored.IsGameOver, ignored.HoleIndex, ignored.TimeLeft],
                       [true, over.HoleIndex, 0], "a press after the end counted");
      await pressAt(tab, await tab.evaluate(buttonOf, "new-game"));
      await tab.waitFor(() => window.kvondaci.state().TimeLeft >= 990, null, { what: "a new game" });
      const again = await tab.evaluate(readState);
      assert.equal(again.IsGameOver, false);
      assert.equal(Math.floor(again.TimeLeft / 10), 99, "the time shown is not 99");
      await noErrors(tab);
    });

    // One after another (a suite's tests would take its parent's concurrency): they share the
    // engine's windows.
    describe("start, pointer, shots, sound, offline", { concurrency: 1 }, () => {
      test("the first picture shows, and the click on the overlay starts the game and is not a shot",
           async (t) => {
        const { tab } = await open(t);
        assert.equal(await tab.evaluate(firstPictureWidth), kSceneWidth, "the first picture is not decoded");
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
          if (kShotsDir) {
            mkdirSync(kShotsDir, { recursive: true });
            writeFileSync(join(kShotsDir, `${engineName}-ratio-${ratio}.png`), png, "base64");
          }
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

      test("M and the sound control mute the program's output without pausing; M reaches no program",
           async (t) => {
        const { tab } = await open(t);
        await tab.evaluate(countMKeys);
        const control = () => tab.evaluate(buttonOf, "sound");
        const first = await control();
        assert.deepEqual([first.hidden, first.pressed, first.label],
                         [false, "false", kStrings[first.language].mute]);
        // M on the start overlay mutes and starts nothing; the first wave's sounds start muted.
        await tab.press("m");
        assert.equal((await control()).pressed, "true");
        assert.equal(await tab.evaluate(() => window.kvondaci.instance), null, "M started the game");
        await startByClick(tab);
        // Muted, a sound runs on unheard: past the first wave's sounds, nothing of them is left.
        assert.equal(await tab.evaluate(pullMix, kSoundsOverBuffers), 0, "heard while muted");
        const n = await tab.evaluate(() => window.kvondaci.frames);
        await tab.waitFor(framesPast, n + 5, { what: "frames while muted" });
        // The control brings the sound back; what started muted stays unheard, a new shot is heard.
        const muted = await control();
        assert.equal(muted.label, kStrings[muted.language].unmute);
        await tab.click(muted.x, muted.y);
        assert.equal((await control()).pressed, "false");
        assert.equal(await tab.evaluate(pullMix, 10), 0, "a sound started muted is heard after");
        const g = await tab.evaluate(geometry);
        const wall = clientPoint(g, 300, 20);
        const shoot = async () => {
          await tab.move(wall.x, wall.y);
          const before = await tab.evaluate(readState);
          await tab.click(wall.x, wall.y);
          await tab.waitFor(holeIndexNot, before.HoleIndex, { what: "the shot" });
        };
        await shoot();
        assert.ok(await tab.evaluate(pullMix, 4) > kLoud, "the shot is not heard");
        // M again, in the game: its shots are unheard, and the game goes on.
        await tab.press("m");
        assert.equal((await control()).pressed, "true");
        // The first buffer after the switch may still end in what was mixed before it (the
        // limiter's look-ahead).
        await tab.evaluate(pullMix, 1);
        await shoot();
        assert.equal(await tab.evaluate(pullMix, 10), 0, "a shot heard while muted");
        const m = await tab.evaluate(() => window.kvondaci.frames);
        await tab.waitFor(framesPast, m + 5, { what: "frames while muted" });
        assert.equal(await tab.evaluate(() => window.mKeys), 0, "the key M reached the program");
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
  });
}
