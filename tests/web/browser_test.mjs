// The page in a real headless Chromium, driven through playwright-core: the same frames as the
// replay tool, the clock, the pointer, shots, keys, focus, sound, taps, the end and a new game,
// and the page's error box. Run by scripts/web.sh --test (node --test).
//
//   KVONDACI_WEB_DIR      build-web/web (the page and its program)
//   KVONDACI_TEST_WEB_DIR build-web/test-web (the test page and its programs, served over web/)
//   KVONDACI_NODE_REPLAY  build-web/tools/kvondaci-replay.js
//   KVONDACI_FIGURES      optional file that receives the measured figures as JSON
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { createServer } from "node:http";
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync,
         writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { extname, join, normalize } from "node:path";
import { after, before, describe, launch, test } from "./browser.mjs";

const kWebDir = process.env.KVONDACI_WEB_DIR;
const kTestWebDir = process.env.KVONDACI_TEST_WEB_DIR;
const kNodeReplay = process.env.KVONDACI_NODE_REPLAY;
const kSceneWidth = 613;
const kSceneHeight = 360;
const kFrameMs = 40;
const kComparedFrames = 12;
const kGameFrames = 1000;
const kShotCost = 5;
const kHitScore = 15;
const kStartText = "Klikněte pro hru";
const kAgainText = "Klikněte pro novou hru";
// Viewports in which the page's whole scale is 1 and 2 (device pixel ratio 1), the box clear
// of the buttons' column.
const kViewports = { 1: { width: 800, height: 500 }, 2: { width: 1400, height: 800 } };

assert.ok(kWebDir && kTestWebDir && kNodeReplay,
          "set KVONDACI_WEB_DIR, KVONDACI_TEST_WEB_DIR and KVONDACI_NODE_REPLAY");
const figures = {};

// --- The page's server: the test page and its programs over the build's web directory, on
// 127.0.0.1. ---------------------------------------------------------------------------------------
const kTypes = { ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".css": "text/css",
                 ".wasm": "application/wasm" };
function serve() {
  const server = createServer((request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url, "http://x").pathname));
    const name = path === "/" ? "index.html" : path;
    const file = [kTestWebDir, kWebDir].map((dir) => join(dir, name)).find((f) => existsSync(f));
    try {
      const body = readFileSync(file);
      response.writeHead(200, { "content-type": kTypes[extname(file)] || "application/octet-stream" });
      response.end(body);
    } catch {
      response.writeHead(404);
      response.end();
    }
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

// --- The replay tool's frames for the same input. ------------------------------------------------
function replayTrace(script) {
  const dir = mkdtempSync(join(tmpdir(), "kvondaci-web-"));
  try {
    writeFileSync(join(dir, "s.script"), script);
    const out = execFileSync("node", [kNodeReplay, join(dir, "s.script")], { encoding: "utf8" });
    return out.trim().split("\n").map((line) => JSON.parse(line));
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// --- In the page. --------------------------------------------------------------------------------
// FNV-1a 64 over R, G, B of every pixel, as the trace's "Surface"; in 16-bit limbs, since a
// BigInt per byte would take seconds a frame.
function pageSurfaceHashes() {
  const hash = (data) => {
    let h0 = 0x2325, h1 = 0x8422, h2 = 0x9ce4, h3 = 0xcbf2;  // 14695981039346656037
    for (let i = 0; i < data.length; i += 4) {
      for (let c = 0; c < 3; ++c) {
        h0 ^= data[i + c];
        // times 1099511628211 = 2^40 + 435
        const a0 = h0 * 435, a1 = h1 * 435 + (a0 >>> 16);
        const a2 = h2 * 435 + ((h0 & 0xff) << 8) + (a1 >>> 16);
        const a3 = h3 * 435 + (h0 >>> 8) + ((h1 & 0xff) << 8) + (a2 >>> 16);
        h0 = a0 & 0xffff; h1 = a1 & 0xffff; h2 = a2 & 0xffff; h3 = a3 & 0xffff;
      }
    }
    return [h3, h2, h1, h0].map((x) => x.toString(16).padStart(4, "0")).join("");
  };
  return window.kvondaci.captured.map((image) => hash(image.data));
}

async function openPage(browser, { viewport = kViewports[1], ratio = 1, hasTouch = false, program } = {}) {
  const context = await browser.newContext({ viewport, deviceScaleFactor: ratio, hasTouch,
                                            locale: "cs-CZ" });
  const page = await context.newPage();
  const problems = [];
  page.on("console", (m) => { if (m.type() === "error") problems.push(`console: ${m.text()}`); });
  page.on("pageerror", (e) => problems.push(`page error: ${e.message}`));
  page.problems = problems;
  const query = program ? `?program=${program}` : "";
  const navigated = Date.now();
  await page.goto(`${baseUrl}/${query}`);
  page.navigatedAt = navigated;
  return page;
}

const state = (page) => page.evaluate(() => window.kvondaci.state());
const frames = (page) => page.evaluate(() => window.kvondaci.frames);
async function waitFrames(page, count) {
  const target = (await frames(page)) + count;
  await page.waitForFunction((n) => window.kvondaci.frames >= n, target, { timeout: 10000 });
}
// The client point over the middle of scene pixel (x, y), at whatever scale the page shows.
async function clientPoint(page, x, y) {
  const box = await page.locator("#canvas").boundingBox();
  return { x: box.x + (x + 0.5) * box.width / kSceneWidth,
           y: box.y + (y + 0.5) * box.height / kSceneHeight };
}
async function startByKey(page, capture = 0) {
  await page.waitForFunction(() => window.kvondaci !== undefined);
  await page.evaluate((n) => { window.kvondaci.captureFrames = n; }, capture);
  await page.keyboard.press("Space");
  await page.waitForFunction(() => window.kvondaci.instance !== null && window.kvondaci.frames > 0);
}

let server, baseUrl, browser;
before(async () => {
  server = await serve();
  baseUrl = `http://127.0.0.1:${server.address().port}`;
  // launch() starts Chromium on a fresh profile of its own in a temporary directory.
  browser = await launch();
});
after(async () => {
  await browser?.close();
  server?.close();
  if (process.env.KVONDACI_FIGURES) {
    writeFileSync(process.env.KVONDACI_FIGURES, JSON.stringify(figures, null, 2) + "\n");
  }
  console.log("figures:", JSON.stringify(figures));
});

describe("start and frames", () => {
  test("the overlay's gesture starts the program: same frames as the replay tool, sound on",
       async () => {
    const page = await openPage(browser);
    assert.equal(await page.locator("#overlay-text").textContent(), kStartText);
    assert.equal(await page.evaluate(() => window.kvondaci.instance), null);
    await startByKey(page, kComparedFrames);
    await page.waitForFunction((n) => window.kvondaci.captured.length >= n, kComparedFrames);
    figures.navigationToFirstFrameMs = Math.round(
      await page.evaluate(() => window.kvondaci.firstFrameAt));
    const pageHashes = await page.evaluate(pageSurfaceHashes);
    const trace = replayTrace(`frames ${kComparedFrames}\n`).filter((l) => l.Event === "tick");
    assert.deepEqual(pageHashes, trace.map((l) => l.Surface));
    assert.equal(await page.evaluate(() => window.kvondaci.audioState()), "running");
    assert.ok(await page.locator("#overlay").isHidden());
    // The key that started the program reached no program: no shot was fired.
    assert.equal((await state(page)).HoleIndex, 0);
    assert.deepEqual(page.problems, []);
    await page.context().close();
  });

  test("a click on the overlay starts the program and is not a shot", async () => {
    const page = await openPage(browser);
    await page.locator("#overlay").click();
    await page.waitForFunction(() => window.kvondaci.frames > 2);
    const s = await state(page);
    assert.equal(s.HoleIndex, 0);
    assert.equal(s.Score, 0);
    assert.equal(await page.evaluate(() => window.kvondaci.audioState()), "running");
    assert.deepEqual(page.problems, []);
    await page.context().close();
  });

  test("frames run on the timer; rate, gaps and main-thread load measured", async () => {
    const page = await openPage(browser);
    await startByKey(page);
    const cdp = await page.context().newCDPSession(page);
    await cdp.send("Performance.enable");
    const taskSeconds = async () => (await cdp.send("Performance.getMetrics")).metrics
      .find((m) => m.name === "TaskDuration").value;
    const t0 = await taskSeconds();
    const f0 = await frames(page);
    const wall0 = Date.now();
    await page.waitForTimeout(4000);
    const f1 = await frames(page);
    const t1 = await taskSeconds();
    const seconds = (Date.now() - wall0) / 1000;
    const times = await page.evaluate(() => window.kvondaci.frameTimes);
    const gaps = times.slice(1).map((t, i) => t - times[i]).slice(5).sort((a, b) => a - b);
    const median = gaps[Math.floor(gaps.length / 2)];
    figures.framesPerSecond = +((f1 - f0) / seconds).toFixed(2);
    figures.medianGapMs = +median.toFixed(2);
    figures.p95GapMs = +gaps[Math.floor(gaps.length * 0.95)].toFixed(2);
    figures.mainThreadWhilePlaying = +((t1 - t0) / seconds).toFixed(4);
    // Hidden: the clock stops and the page idles.
    await page.evaluate(() => {
      Object.defineProperty(document, "hidden", { configurable: true, get: () => true });
      Object.defineProperty(document, "visibilityState", { configurable: true, get: () => "hidden" });
      document.dispatchEvent(new Event("visibilitychange"));
    });
    const h0 = await taskSeconds();
    const hw0 = Date.now();
    await page.waitForTimeout(3000);
    figures.mainThreadWhileHidden = +((await taskSeconds() - h0) / ((Date.now() - hw0) / 1000))
      .toFixed(4);
    // The rate, the gaps and the load are figures, reported, not asserted (the timer's rule is
    // the frame timer's own tests' to check, over a clock they control).
    assert.ok(f1 > f0, "no frames ran");
    assert.deepEqual(page.problems, []);
    await page.context().close();
  });
});

describe("pointer, shots and keys", () => {
  // Scale in device pixels per scene pixel; at a device pixel ratio of 2 the page's scale 2 is
  // the scene's own size in CSS pixels.
  for (const { scale, ratio, viewport } of [
    { scale: 1, ratio: 1, viewport: kViewports[1] },
    { scale: 2, ratio: 1, viewport: kViewports[2] },
    { scale: 2, ratio: 2, viewport: kViewports[1] },
  ]) {
    test(`the crosshair is under the pointer at scale ${scale}, pixel ratio ${ratio}; no system cursor`, async () => {
      const page = await openPage(browser, { viewport, ratio });
      await startByKey(page);
      assert.equal(await page.evaluate(() => window.kvondaci.scale), scale);
      const box = await page.locator("#canvas").boundingBox();
      assert.equal(Math.round(box.width * ratio), kSceneWidth * scale);
      assert.equal(Math.round(box.height * ratio), kSceneHeight * scale);
      assert.ok(Math.abs(box.x + box.width / 2 - viewport.width / 2) <= 1, "not centred");
      assert.ok(Math.abs(box.y + box.height / 2 - viewport.height / 2) <= 1, "not centred");
      assert.equal(await page.evaluate(
        () => getComputedStyle(document.getElementById("canvas")).imageRendering), "pixelated");
      assert.equal(await page.evaluate(
        () => getComputedStyle(document.getElementById("canvas")).cursor), "none");
      for (const [x, y] of [[0, 0], [306, 180], [612, 359], [101, 57]]) {
        const p = await clientPoint(page, x, y);
        await page.mouse.move(p.x, p.y);
        await waitFrames(page, 1);
        const s = await state(page);
        assert.deepEqual([s.CursorX, s.CursorY], [x, y], `scale ${scale}`);
      }
      assert.deepEqual(page.problems, []);
      await page.context().close();
    });
  }

  test("a click leaves a mark where the crosshair was and the score follows the rule", async () => {
    const page = await openPage(browser);
    await startByKey(page);
    let hits = 0;
    for (let attempt = 0; attempt < 40 && hits < 2; ++attempt) {
      // Aim at a live walker when there is one, else at an empty spot.
      const s = await state(page);
      const live = s.Walkers.find((w) => !w.Dead && w.HitRect[2] - w.HitRect[0] > 4 &&
                                         w.HitRect[0] >= 0 && w.HitRect[2] <= kSceneWidth);
      const [x, y] = live ? [(live.HitRect[0] + live.HitRect[2]) >> 1, (live.HitRect[1] + live.HitRect[3]) >> 1]
                          : [300, 20 + attempt];
      const p = await clientPoint(page, x, y);
      await page.mouse.move(p.x, p.y);
      await waitFrames(page, 1);
      // Read the state and press in one turn of the page: no tick comes in between.
      const { before, after } = await page.evaluate(async (point) => {
        const k = window.kvondaci;
        const before = k.state();
        const canvas = document.getElementById("canvas");
        const init = { bubbles: true, cancelable: true, button: 0, clientX: point.x, clientY: point.y };
        canvas.dispatchEvent(new MouseEvent("mousedown", { ...init, buttons: 1 }));
        canvas.dispatchEvent(new MouseEvent("mouseup", init));
        await new Promise((resolve) => {
          const poll = () => (k.state().HoleIndex !== before.HoleIndex ? resolve() : setTimeout(poll, 1));
          poll();
        });
        return { before, after: k.state() };
      }, p);
      const shot = [before.CursorX, before.CursorY];
      const hit = before.Walkers.some((w) => !w.Dead && w.HitRect[0] <= shot[0] && shot[0] < w.HitRect[2] &&
                                             w.HitRect[1] <= shot[1] && shot[1] < w.HitRect[3]);
      const expected = before.Score - (before.Score > 0 ? kShotCost : 0) + (hit ? kHitScore : 0);
      assert.equal(after.Score, expected, `shot at ${shot}, hit ${hit}`);
      assert.deepEqual(after.Holes[before.HoleIndex % after.Holes.length], shot);
      if (hit) ++hits;
    }
    assert.ok(hits > 0, "no shot hit a walker");
    // The mark: a black disc about 7 pixels across with its top-left corner at the shot, seen
    // once the crosshair has moved away (walkers may pass over it).
    const p = await clientPoint(page, 300, 20);
    await page.mouse.move(p.x, p.y);
    await waitFrames(page, 1);
    await page.mouse.click(p.x, p.y);
    const away = await clientPoint(page, 500, 300);
    await page.mouse.move(away.x, away.y);
    await waitFrames(page, 2);
    const centre = await page.evaluate(() =>
      Array.from(document.getElementById("canvas").getContext("2d").getImageData(303, 23, 1, 1).data));
    assert.deepEqual(centre, [0, 0, 0, 255]);
    assert.deepEqual(page.problems, []);
    await page.context().close();
  });

  test("Enter starts a new game: the time is full again", async () => {
    const page = await openPage(browser);
    await startByKey(page);
    await waitFrames(page, 20);
    assert.ok((await state(page)).TimeLeft < kGameFrames - 15);
    await page.keyboard.press("Enter");
    await page.waitForFunction(() => window.kvondaci.state().TimeLeft >= 990);
    await waitFrames(page, 1);
    const s = await state(page);
    assert.ok(s.TimeLeft > kGameFrames - 10, `${s.TimeLeft}`);
    assert.equal(Math.floor(s.TimeLeft / 10), 99);
    assert.deepEqual(page.problems, []);
    await page.context().close();
  });

  test("a tap aims and shoots at the tap point", async () => {
    const page = await openPage(browser, { hasTouch: true });
    await startByKey(page);
    for (const [x, y] of [[200, 40], [451, 300]]) {
      const before = await state(page);
      const p = await clientPoint(page, x, y);
      await page.touchscreen.tap(p.x, p.y);
      await page.waitForFunction((n) => window.kvondaci.state().HoleIndex !== n, before.HoleIndex);
      const s = await state(page);
      assert.deepEqual(s.Holes[before.HoleIndex % s.Holes.length], [x, y]);
    }
    assert.deepEqual(page.problems, []);
    await page.context().close();
  });
});

describe("focus, end and errors", () => {
  test("blur or a hidden page stops the clock; the focus resumes it", async () => {
    const page = await openPage(browser);
    await startByKey(page);
    const stoppedFor = async (stop, resume) => {
      await page.evaluate(stop);
      await page.waitForTimeout(2 * kFrameMs);
      const f0 = await frames(page);
      await page.waitForTimeout(10 * kFrameMs);
      assert.equal(await frames(page), f0, "frames ran while stopped");
      await page.evaluate(resume);
      await waitFrames(page, 3);
    };
    await stoppedFor(() => window.dispatchEvent(new FocusEvent("blur")),
                     () => window.dispatchEvent(new FocusEvent("focus")));
    await stoppedFor(() => {
      Object.defineProperty(document, "hidden", { configurable: true, get: () => true });
      document.dispatchEvent(new Event("visibilitychange"));
    }, () => {
      Object.defineProperty(document, "hidden", { configurable: true, get: () => false });
      document.hasFocus = () => true;
      document.dispatchEvent(new Event("visibilitychange"));
    });
    assert.deepEqual(page.problems, []);
    await page.context().close();
  });

  test("Esc ends: the last frame stays dimmed, and play again starts from program start", async () => {
    const page = await openPage(browser);
    await startByKey(page);
    const p = await clientPoint(page, 250, 200);
    await page.mouse.move(p.x, p.y);
    await waitFrames(page, 30);
    await page.mouse.click(p.x, p.y);
    await page.keyboard.press("Escape");
    await page.waitForFunction(() => window.kvondaci.instance === null);
    assert.equal(await page.locator("#overlay-text").textContent(), kAgainText);
    assert.ok(await page.locator("#last-frame").isVisible());
    const lit = await page.evaluate(() => {
      const d = document.getElementById("last-frame").getContext("2d").getImageData(0, 0, 613, 360).data;
      let n = 0;
      for (let i = 0; i < d.length; i += 4) n += d[i] + d[i + 1] + d[i + 2] > 0 ? 1 : 0;
      return n;
    });
    assert.ok(lit > 1000, "the last frame is gone");
    // Play again, by a click this time: the frames are the replay tool's from program start.
    await page.mouse.move(0, 0);
    await page.evaluate((n) => { window.kvondaci.captureFrames = n; }, kComparedFrames);
    await page.locator("#overlay").click({ position: { x: 1, y: 1 } });
    await page.waitForFunction((n) => window.kvondaci.captured.length >= n, kComparedFrames);
    assert.equal(await page.evaluate(() => window.kvondaci.sessions), 2);
    const s = await state(page);
    assert.equal(s.Score, 0);
    assert.equal(s.HoleIndex, 0);
    assert.ok(await page.locator("#last-frame").isHidden());
    const pageHashes = await page.evaluate(pageSurfaceHashes);
    // The new program sees the pointer only once it moves; the replay runs from program start
    // with the cursor the page's frames had.
    const trace = replayTrace(`cursor ${s.CursorX} ${s.CursorY}\nframes ${kComparedFrames}\n`)
      .filter((l) => l.Event === "tick");
    assert.deepEqual(pageHashes, trace.map((l) => l.Surface));
    assert.equal(await page.evaluate(() => window.kvondaci.audioState()), "running");
    assert.deepEqual(page.problems, []);
    await page.context().close();
  });

  test("an error inside a handler shows in the page's error box and the game goes on", async () => {
    const page = await openPage(browser, { program: "kvondaci-faulty" });
    await startByKey(page);
    const p = await clientPoint(page, 300, 100);
    await page.mouse.click(p.x, p.y);
    const box = page.locator("#errors .error");
    await box.waitFor();
    const text = await box.textContent();
    assert.match(text, /kvondaci-faulty/);
    assert.match(text, /Wave .9mm. not found\./);
    const f0 = await frames(page);
    await waitFrames(page, 5);
    assert.ok((await frames(page)) > f0);
    await page.mouse.click(p.x, p.y);
    await page.waitForFunction(() => document.querySelectorAll("#errors .error").length === 2);
    await box.first().locator("button").click();
    assert.equal(await page.locator("#errors .error").count(), 1);
    assert.deepEqual(page.problems, []);
    await page.context().close();
  });
});

test("download size", () => {
  const files = ["index.html", "page.css", "kvondaci.js", "kvondaci.wasm",
                 ...readdirSync(kWebDir).filter((f) => f.endsWith(".js") && f !== "sw.js")];
  figures.downloadBytes = files.reduce((sum, f) => sum + statSync(join(kWebDir, f)).size, 0);
  assert.ok(figures.downloadBytes > 0);
});
