// What the page costs, measured in one run against the least any page showing the scene must
// spend (tests/web/blit.html): the main thread while playing, from navigation to the first
// picture under the start overlay, from the gesture to the first frame, and the download of one
// start. Printed as figures, never asserted: a shared machine's load moves them more than any
// bound would mean. Run by scripts/web.sh --test.
//
//   KVONDACI_WEB_DIR         build-web/web (measured through the test page, build-web/test-web,
//                            which runs the same page and program with the tests' probe)
//   KVONDACI_COST_SECONDS    the window of play measured per round (default 5)
//   KVONDACI_COST_FIGURES    optional file that receives the figures as JSON
import assert from "node:assert/strict";
import { existsSync, readdirSync, readFileSync, statSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { brotliCompressSync, constants, gzipSync } from "node:zlib";
import { after, before, launch, mainThreadLoad, serve, test } from "./browser.mjs";

const kWebDir = process.env.KVONDACI_WEB_DIR;
const kSeconds = Number(process.env.KVONDACI_COST_SECONDS || 5);
const kRounds = 2;
const kWarmUpMs = 1000;
// A 1280 × 800 window at a device pixel ratio of 1: both pages at whole scale 2.
const kViewport = { width: 1280, height: 800 };
assert.ok(kWebDir, "set KVONDACI_WEB_DIR");
// What one start loads: the page, its modules, the program.
const kStartFiles = ["index.html", "page.css", "kvondaci.js", "kvondaci.wasm",
                     ...readdirSync(kWebDir).filter((f) => f.endsWith(".js") && f !== "sw.js" &&
                                                          f !== "kvondaci.js")];

const figures = {};
let server, baseUrl, browser;
before(async () => {
  server = await serve();
  baseUrl = server.origin;
  browser = await launch();
});
after(async () => {
  await browser?.close();
  await server?.stop();
  if (process.env.KVONDACI_COST_FIGURES) {
    writeFileSync(process.env.KVONDACI_COST_FIGURES, JSON.stringify(figures, null, 2) + "\n");
  }
  console.log("cost figures:", JSON.stringify(figures));
});

async function newPage() {
  const context = await browser.newContext({ viewport: kViewport });
  const page = await context.newPage();
  page.problems = [];
  page.on("pageerror", (e) => page.problems.push(e.message));
  return page;
}

async function blitLoad() {
  const page = await newPage();
  await page.goto(`${baseUrl}/tests/blit.html`);
  await page.waitForFunction(() => window.blitFrames > 5);
  await page.waitForTimeout(kWarmUpMs);
  const load = await mainThreadLoad(page, kSeconds);
  assert.deepEqual(page.problems, []);
  await page.context().close();
  return load;
}

async function gameLoad() {
  const page = await newPage();
  await page.goto(`${baseUrl}/`);
  await page.waitForFunction(() => window.kvondaci && window.kvondaci.readyAt !== null,
                             null, { timeout: 10000 });
  const ready = await page.evaluate(() => ({
    at: window.kvondaci.readyAt,
    // The program's first picture is on the canvas under the overlay: opaque black.
    pixel: Array.from(document.getElementById("canvas").getContext("2d")
      .getImageData(306, 180, 1, 1).data),
  }));
  assert.deepEqual(ready.pixel, [0, 0, 0, 255], "no picture under the start overlay");
  const held = await mainThreadLoad(page, 1);
  await page.locator("#overlay").click();
  await page.waitForFunction(() => window.kvondaci.frames > 2);
  const afterGesture = await page.evaluate(() => window.kvondaci.firstFrameAfterGestureMs);
  await page.waitForTimeout(kWarmUpMs);
  const load = await mainThreadLoad(page, kSeconds);
  assert.ok(await page.evaluate(() => window.kvondaci.instance !== null), "the game ended");
  assert.deepEqual(page.problems, []);
  await page.context().close();
  return { load, held, readyAt: ready.at, afterGesture };
}

const round = (x, digits = 4) => +x.toFixed(digits);

test("the page's main thread against the blit page's, start-up times", async () => {
  const blit = [], game = [];
  for (let r = 0; r < kRounds; ++r) {
    // Alternating the order keeps a drift of the machine's load from favouring either page.
    if (r % 2 === 0) { blit.push(await blitLoad()); game.push(await gameLoad()); }
    else { game.push(await gameLoad()); blit.push(await blitLoad()); }
  }
  const mean = (xs) => xs.reduce((a, b) => a + b, 0) / xs.length;
  const blitTask = mean(blit.map((b) => b.task));
  const gameTask = mean(game.map((g) => g.load.task));
  figures.blitMainThread = blit.map((b) => round(b.task));
  figures.blitScript = blit.map((b) => round(b.script));
  figures.gameMainThread = game.map((g) => round(g.load.task));
  figures.gameScript = game.map((g) => round(g.load.script));
  figures.gameMainThreadHeld = game.map((g) => round(g.held.task));
  figures.loadRatio = round(gameTask / blitTask, 3);
  figures.navigationToReadyMs = game.map((g) => Math.round(g.readyAt));
  figures.gestureToFirstFrameMs = game.map((g) => round(g.afterGesture, 1));
  console.log(`main thread: game ${(100 * gameTask).toFixed(2)} %, blit ${(100 * blitTask).toFixed(2)} %,` +
              ` ratio ${figures.loadRatio}`);
  assert.ok(gameTask > 0 && blitTask > 0, "a page's main thread measured nothing");
});

test("the download of one start", () => {
  let raw = 0, gzip = 0, brotli = 0;
  for (const file of kStartFiles) {
    const path = join(kWebDir, file);
    const body = readFileSync(path);
    raw += body.length;
    // The precompressed files beside it when the build made them, else compressed here alike.
    gzip += existsSync(`${path}.gz`) ? statSync(`${path}.gz`).size : gzipSync(body, { level: 9 }).length;
    brotli += existsSync(`${path}.br`) ? statSync(`${path}.br`).size
      : brotliCompressSync(body, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }).length;
  }
  Object.assign(figures, { downloadBytes: raw, downloadGzipBytes: gzip, downloadBrotliBytes: brotli });
  console.log(`one start: ${raw} bytes, ${gzip} gzip, ${brotli} brotli`);
  assert.ok(gzip > 0 && gzip < raw);
});
