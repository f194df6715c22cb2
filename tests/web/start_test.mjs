// The program made ready before the gesture: started up behind the overlay with its clock held
// and its sounds standing at their start, let go by the click; "play again" readied the same
// way; presses made while the program is still on its way start it once. Run by
// scripts/web.sh --test, or alone: tests/web/run.sh tests/web/start_test.mjs
//
//   KVONDACI_WEB_DIR, KVONDACI_TEST_WEB_DIR   build-web/web and build-web/test-web
import assert from "node:assert/strict";
import { after, before, launch, listenToHeld, serve, test, watchProblems } from "./browser.mjs";

const kWebDir = process.env.KVONDACI_WEB_DIR;
const kFrameMs = 40;
assert.ok(kWebDir, "set KVONDACI_WEB_DIR");

let server, baseUrl, browser;
before(async () => {
  server = await serve();
  baseUrl = server.origin;
  browser = await launch();
});
after(async () => {
  await browser?.close();
  await server?.stop();
});

async function waitHeld(page) {
  await page.waitForFunction(() => window.kvondaci && window.kvondaci.held !== null, null,
                             { timeout: 10000 });
}

test("held until the gesture: a black picture, no tick, no sound; the click lets all run",
     async () => {
  const context = await browser.newContext({ viewport: { width: 800, height: 500 } });
  const page = await context.newPage();
  const problems = [];
  page.on("pageerror", (e) => problems.push(e.message));
  await page.goto(`${baseUrl}/`);
  await waitHeld(page);
  await page.evaluate(listenToHeld);
  await page.waitForTimeout(10 * kFrameMs);
  const held = await page.evaluate(() => ({
    frames: window.kvondaci.frames,
    running: window.kvondaci.instance !== null,
    pixel: Array.from(document.getElementById("canvas").getContext("2d")
      .getImageData(306, 180, 1, 1).data),
    loud: window.heard.filter((b) => b.peak > 0).length,
    time: JSON.parse(window.kvondaci.held.UTF8ToString(window.kvondaci.held._kvondaci_state())).TimeLeft,
  }));
  assert.deepEqual(held, { frames: 0, running: false, pixel: [0, 0, 0, 255], loud: 0, time: 1000 });
  await page.locator("#overlay").click();
  await page.waitForFunction(() => window.kvondaci.frames >= 10);
  // The first wave's seven spawn sounds are heard once the gesture has let the sound run.
  await page.waitForFunction(() => window.heard.some((b) => b.peak > 0.01), null, { timeout: 3000 });
  assert.equal(await page.evaluate(() => window.kvondaci.audioState()), "running");
  const s = await page.evaluate(() => window.kvondaci.state());
  assert.ok(s.TimeLeft <= 990, `${s.TimeLeft}`);
  assert.deepEqual(problems, []);
  await context.close();
});

test("after Esc the next program is made ready behind the play-again overlay", async () => {
  const context = await browser.newContext({ viewport: { width: 800, height: 500 } });
  const page = await context.newPage();
  await page.goto(`${baseUrl}/`);
  await waitHeld(page);
  await page.locator("#overlay").click();
  await page.waitForFunction(() => window.kvondaci.frames > 5);
  await page.keyboard.press("Escape");
  await page.waitForFunction(() => window.kvondaci.instance === null);
  await waitHeld(page);
  assert.ok(await page.locator("#last-frame").isVisible(), "the last frame is gone");
  await page.waitForTimeout(5 * kFrameMs);
  const heldTime = await page.evaluate(() =>
    JSON.parse(window.kvondaci.held.UTF8ToString(window.kvondaci.held._kvondaci_state())).TimeLeft);
  assert.equal(heldTime, 1000, "the next program's clock ran before the gesture");
  await page.locator("#overlay").click({ position: { x: 1, y: 1 } });
  await page.waitForFunction(() => window.kvondaci.sessions === 2 && window.kvondaci.frames > 2);
  const s = await page.evaluate(() => window.kvondaci.state());
  assert.equal(s.Score, 0);
  assert.ok(await page.locator("#last-frame").isHidden());
  await context.close();
});

test("two new-game presses before the program has come start one session", async () => {
  const context = await browser.newContext({ viewport: { width: 800, height: 500 } });
  const page = watchProblems(await context.newPage());
  // The program's code is held back until both presses are made: the first start is then
  // still waiting for it when the second press comes.
  let release;
  const released = new Promise((resolve) => { release = resolve; });
  let asked;
  const wasmAsked = new Promise((resolve) => { asked = resolve; });
  await page.route("**/kvondaci.wasm", async (route) => {
    asked();
    await released;
    await route.continue();
  });
  await page.goto(`${baseUrl}/`);
  await wasmAsked;
  const button = page.locator("#new-game");
  await button.click();
  await button.click();
  assert.deepEqual(await page.evaluate(() => [window.kvondaci.held, window.kvondaci.instance]),
                   [null, null], "the program came before the second press");
  release();
  await page.waitForFunction(() => window.kvondaci.instance !== null && window.kvondaci.frames > 10);
  assert.equal(await page.evaluate(() => window.kvondaci.sessions), 1);
  assert.ok(await page.locator("#overlay").isHidden());
  assert.deepEqual(page.problems, []);
  await context.close();
});
