// The page's first picture, in headless Chromium: before the program's code arrives the box
// shows the game's own frame of web/first_frame.replay (also with no script at all), on a
// desktop and on a phone held either way; at the click it gives way to the program's frames
// with nothing black between. Run by scripts/web.sh --test (node --test).
//
//   KVONDACI_WEB_DIR, KVONDACI_TEST_WEB_DIR   build-web/web and build-web/test-web
//   KVONDACI_NODE_REPLAY   build-web/tools/kvondaci-replay.js, which draws the frame to compare with
//   KVONDACI_SHOTS         optional: a folder for the screenshots of the first paint
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { after, before, describe, kSceneHeight, kSceneWidth, kShotsDir, launch, serve, test,
         watchProblems } from "./browser.mjs";

const kReplay = process.env.KVONDACI_NODE_REPLAY;
const kScript = join(dirname(fileURLToPath(import.meta.url)), "../../web/first_frame.replay");
assert.ok(kReplay, "set KVONDACI_NODE_REPLAY");
// The shown box against the replay tool's frame, over all pixels and channels, in levels of 255:
// WebP's loss and the browser's scaling stay well under it; a black box is about 90 off.
const kMostOff = 12;
// A canvas darker than this on average shows no scene (the program's first picture is black).
const kSceneLevel = 40;
const kScreens = [
  { kind: "desktop", width: 1280, height: 720, ratio: 1, touch: false, shot: "first-paint-1.png" },
  { kind: "phone sideways", width: 915, height: 412, ratio: 2.625, touch: true,
    shot: "first-paint-2.625-sideways.png" },
  { kind: "phone upright", width: 412, height: 915, ratio: 2.625, touch: true,
    shot: "first-paint-2.625-upright.png" },
];
const kProgram = /\/kvondaci\.(js|wasm)$/;
const kAnyScript = /\.(js|wasm)$/;

const scratch = mkdtempSync(join(tmpdir(), "kvondaci-first-picture-"));
// The frame the game draws at the script's last tick, as the replay tool writes it.
function replayFrame() {
  const dir = join(scratch, "ticks");
  mkdirSync(dir);
  execFileSync("node", ["--no-experimental-fetch", kReplay, "--png", dir, kScript],
               { stdio: ["ignore", "ignore", "inherit"] });
  const last = readdirSync(dir).filter((n) => /^tick-\d+\.png$/.test(n)).sort().pop();
  return readFileSync(join(dir, last)).toString("base64");
}

// Requests of `pattern` held unanswered until release().
async function holdBack(context, pattern) {
  const held = [];
  let released = false;
  await context.route(pattern, (route) => (released ? route.continue() : held.push(route)));
  return { release: async () => {
    released = true;
    await Promise.all(held.splice(0).map((route) => route.continue()));
  } };
}

// In the page: a screenshot's box (CSS pixels, at the ratio) brought to the scene's size, against
// the replay tool's frame: the mean difference over every pixel and channel.
function offFrame({ png, frame, box, ratio, width, height }) {
  return (async () => {
    const bitmap = async (b64) =>
      createImageBitmap(await (await fetch(`data:image/png;base64,${b64}`)).blob());
    const scene = new OffscreenCanvas(width, height).getContext("2d");
    scene.imageSmoothingQuality = "high";
    scene.drawImage(await bitmap(png), box.x * ratio, box.y * ratio, box.width * ratio,
                    box.height * ratio, 0, 0, width, height);
    const seen = scene.getImageData(0, 0, width, height).data;
    scene.drawImage(await bitmap(frame), 0, 0);
    const wanted = scene.getImageData(0, 0, width, height).data;
    let off = 0;
    for (let i = 0; i < seen.length; i += 4) {
      off += Math.abs(seen[i] - wanted[i]) + Math.abs(seen[i + 1] - wanted[i + 1]) +
             Math.abs(seen[i + 2] - wanted[i + 2]);
    }
    return off / (width * height * 3);
  })();
}

const pictureShown = (page) => page.waitForFunction(() => {
  const picture = document.getElementById("first-picture");
  return picture && !picture.hidden && picture.complete && picture.naturalWidth > 0;
});

// The published page, as a player gets it, and the test page (the same with the probe of the
// program, window.kvondaci) over it.
let site, testSite, browser, frame;
before(async () => {
  frame = replayFrame();
  site = await serve({ dirs: [process.env.KVONDACI_WEB_DIR] });
  testSite = await serve();
  browser = await launch();
  if (kShotsDir) mkdirSync(kShotsDir, { recursive: true });
});
after(async () => {
  await browser?.close();
  await site?.stop();
  await testSite?.stop();
  rmSync(scratch, { recursive: true, force: true });
});

describe("before the program's code arrives", () => {
  for (const screen of kScreens) {
    for (const [held, pattern] of [["the program", kProgram], ["every script", kAnyScript]]) {
      test(`${screen.kind} at ${screen.ratio}, ${held} held back: the game's street in the box`,
           async () => {
        const context = await browser.newContext({
          viewport: { width: screen.width, height: screen.height },
          deviceScaleFactor: screen.ratio, isMobile: screen.touch, hasTouch: screen.touch });
        try {
          await holdBack(context, pattern);
          const page = watchProblems(await context.newPage());
          await page.goto(site.url, { waitUntil: "commit" });
          await pictureShown(page);
          await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => setTimeout(r))));
          const asSeen = await page.screenshot();
          if (kShotsDir && pattern === kProgram) writeFileSync(join(kShotsDir, screen.shot), asSeen);
          const box = await page.locator("#stage").boundingBox();
          assert.ok(box.width >= 0.7 * Math.min(screen.width, screen.height * kSceneWidth / kSceneHeight),
                    `the box is ${box.width} wide`);
          // Under the overlay's shade: the overlay set aside, the box is the game's frame.
          await page.evaluate(() => { document.getElementById("overlay").hidden = true; });
          await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => setTimeout(r))));
          const png = (await page.screenshot()).toString("base64");
          const off = await page.evaluate(offFrame, { png, frame, box, ratio: screen.ratio,
                                                      width: kSceneWidth, height: kSceneHeight });
          assert.ok(off < kMostOff, `the box is ${off.toFixed(1)} levels off the game's frame`);
          assert.deepEqual(page.problems, []);
        } finally {
          await context.close();
        }
      });
    }
  }
});

// In the page: what every animation frame from now shows in the box, on top: the first picture,
// or the canvas (its mean level and whether it is opaque), until stopped.
function watchShown() {
  window.shown = [];
  const picture = document.getElementById("first-picture");
  const canvas = document.getElementById("canvas");
  const look = () => {
    if (!picture.hidden) {
      window.shown.push({ picture: true, complete: picture.complete && picture.naturalWidth > 0 });
    } else {
      const data = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
      let sum = 0;
      let opaque = true;
      let count = 0;
      for (let i = 0; i < data.length; i += 4 * 7) {
        sum += data[i] + data[i + 1] + data[i + 2];
        opaque &&= data[i + 3] === 255;
        ++count;
      }
      window.shown.push({ picture: false, level: sum / (3 * count), opaque });
    }
    if (!window.stopWatching) requestAnimationFrame(look);
  };
  requestAnimationFrame(look);
}

describe("at the click", () => {
  for (const [when, early] of [["the program ready", false], ["the program still on its way", true]]) {
    test(`${when}: the picture until the program's first frame, then the scene, nothing black`,
         async () => {
      const context = await browser.newContext({ viewport: { width: 1000, height: 600 } });
      try {
        const program = await holdBack(context, kProgram);
        const page = watchProblems(await context.newPage());
        await page.goto(testSite.url, { waitUntil: "commit" });
        await pictureShown(page);
        if (!early) {
          await program.release();
          await page.waitForFunction(() => window.kvondaci && window.kvondaci.held !== null);
        }
        await page.evaluate(watchShown);
        await page.locator("#overlay").click();
        if (early) {
          await page.waitForTimeout(200);
          await program.release();
        }
        await page.waitForFunction(() => window.kvondaci.instance !== null && window.kvondaci.frames > 10);
        await page.evaluate(() => { window.stopWatching = true; });
        const shown = await page.evaluate(() => window.shown);
        const firstScene = shown.findIndex((s) => !s.picture);
        assert.ok(firstScene > 0, `${JSON.stringify(shown.slice(0, 3))}`);
        assert.ok(shown.slice(0, firstScene).every((s) => s.complete));
        const dark = shown.slice(firstScene).filter((s) => s.picture || !s.opaque || s.level < kSceneLevel);
        assert.deepEqual(dark, [], `of ${shown.length - firstScene} frames after the picture`);
        assert.deepEqual(page.problems, []);
      } finally {
        await context.close();
      }
    });
  }
});

// In the page: when the browser reported the first picture's paint (its largest-contentful-paint
// entry) and when the program's files (`pattern`, kProgram's source) were asked for, on the
// page's clock.
const paintAndCode = (pattern) => new Promise((resolve) => {
  new PerformanceObserver((list) => {
    const paint = list.getEntries().find((e) => e.element?.id === "first-picture");
    if (!paint) return;
    const code = performance.getEntriesByType("resource").filter((r) => new RegExp(pattern).test(r.name));
    resolve({ paint: paint.startTime, code: code.map((r) => [r.name.split("/").pop(), r.startTime]) });
  }).observe({ type: "largest-contentful-paint", buffered: true });
});

describe("the order of the first downloads", () => {
  // A request already out when the picture reaches the screen counts, for a page-load audit, as
  // one the picture waited for: the program's 360 KB would make the picture late.
  test("the program's code is asked for only once the picture's paint is reported", async () => {
    for (let visit = 0; visit < 5; ++visit) {
      const context = await browser.newContext({ viewport: { width: 1000, height: 600 } });
      try {
        const page = watchProblems(await context.newPage());
        await page.goto(site.url, { waitUntil: "commit" });
        await page.waitForFunction((pattern) => performance.getEntriesByType("resource")
          .filter((r) => new RegExp(pattern).test(r.name)).length === 2, kProgram.source);
        const { paint, code } = await page.evaluate(paintAndCode, kProgram.source);
        for (const [name, start] of code) {
          assert.ok(start > paint, `visit ${visit}: ${name} asked for at ${start} ms, the picture painted at ${paint} ms`);
        }
        assert.deepEqual(page.problems, []);
      } finally {
        await context.close();
      }
    }
  });
});
