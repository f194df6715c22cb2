// Pads in the page, with a stand-in for navigator.getGamepads that the test moves as a player
// would move a pad: A let go on the overlay starts the game (and is no shot), the stick moves
// the crosshair, A shoots where it stands and leaves its mark, Start begins a new game, and
// Back held ends the game with the play-again overlay, which Start then answers. The stick's
// first push counts, pushed from rest in the first frame after A has started the game, or held
// as the pad appears. Run by scripts/web.sh --test.
//
//   KVONDACI_WEB_DIR, KVONDACI_TEST_WEB_DIR   build-web/web, build-web/test-web
//   KVONDACI_SHOTS                             optional: pad-shot.png, the page after the shot
import assert from "node:assert/strict";
import { join } from "node:path";
import { after, before, kSceneWidth, kShotsDir, launch, serve, state, test, waitFrames,
         watchProblems } from "./browser.mjs";

const kA = 0;
const kBack = 8;
const kStart = 9;
const kNewGameTime = 1000;
// Full deflection crosses the scene in 1.5 s (window/pad_aim.h).
const kFullSpeed = kSceneWidth / 1.5;

let server, browser;
before(async () => {
  server = await serve();
  browser = await launch();
});
after(async () => {
  await browser?.close();
  await server?.stop();
});

// In the page, before its scripts: navigator.getGamepads answers with the stand-in's pads, and
// window.standIn plugs them in and moves them. Every change gets a new timestamp, as a real
// pad's state does when it changes.
function standInForGamepads() {
  const pads = [null, null, null, null];
  let clock = 0;
  Object.defineProperty(navigator, "getGamepads", { configurable: true, value: () => pads.slice() });
  const button = (down) => ({ pressed: down, touched: down, value: down ? 1 : 0 });
  window.standIn = {
    // The browser shows a pad once one of its buttons is pressed: plugged in with `pressed` down
    // (and its axes at `axes`).
    plug(index, pressed, axes = [0, 0, 0, 0]) {
      const pad = { id: "Stand-in pad (STANDARD GAMEPAD)", index, connected: true,
                    mapping: "standard", timestamp: ++clock, axes: axes.slice(),
                    buttons: Array.from({ length: 17 }, (_, b) => button(pressed.includes(b))) };
      pads[index] = pad;
      const event = new Event("gamepadconnected");
      event.gamepad = pad;
      window.dispatchEvent(event);
    },
    button(index, b, down) {
      pads[index].buttons[b] = button(down);
      pads[index].timestamp = ++clock;
    },
    axis(index, a, value) {
      pads[index].axes[a] = value;
      pads[index].timestamp = ++clock;
    },
  };
}

async function openPage() {
  const context = await browser.newContext({ viewport: { width: 800, height: 500 } });
  await context.addInitScript(standInForGamepads);
  const page = watchProblems(await context.newPage());
  await page.goto(server.url);
  await page.waitForFunction(() => window.kvondaci && window.kvondaci.held !== null, null,
                             { timeout: 15000 });
  return page;
}

const pad = (page, method, ...args) =>
  page.evaluate(([m, a]) => window.standIn[m](...a), [method, args]);
const overlayShown = (page) => page.evaluate(() => !document.getElementById("overlay").hidden);
async function tap(page, b) {
  await pad(page, "button", 0, b, true);
  await waitFrames(page, 2);
  await pad(page, "button", 0, b, false);
  await waitFrames(page, 2);
}
// The stick held at (x, y) for `ms`, then let go; the crosshair after the next frame.
async function hold(page, x, y, ms) {
  await pad(page, "axis", 0, 0, x);
  await pad(page, "axis", 0, 1, y);
  const started = await page.evaluate(() => performance.now());
  await page.waitForTimeout(ms);
  await pad(page, "axis", 0, 0, 0);
  await pad(page, "axis", 0, 1, 0);
  const held = (await page.evaluate(() => performance.now())) - started;
  await waitFrames(page, 2);
  const s = await state(page);
  return { held, cursor: [s.CursorX, s.CursorY] };
}

// The stick's first push: SDL takes the first value it reads of an axis for the axis's rest and
// sends no event for it, and it reads the page's pads only when they change, so a stick pushed
// from rest after A started the game, or held as the pad appeared, once moved nothing until let
// go and pushed again. (The test above pushes to the corner first, which hides this.)
const firstPushes = [
  { what: "pushed from rest in the first frame after A", heldAsItAppears: false },
  { what: "held as the pad appears", heldAsItAppears: true },
];
for (const { what, heldAsItAppears } of firstPushes) {
  test(`the stick's first push counts: ${what}`, async () => {
    const page = await openPage();
    await pad(page, "plug", 0, [kA], heldAsItAppears ? [1, 0, 0, 0] : [0, 0, 0, 0]);
    await page.waitForTimeout(100);
    await pad(page, "button", 0, kA, false);
    await page.waitForFunction(() => window.kvondaci.instance !== null &&
                                      window.kvondaci.frames > 0, null, { timeout: 10000 });
    const from = (await state(page)).CursorX;
    // 500 ms' worth right would take the crosshair past the scene's edge from farther right.
    assert.ok(from < kSceneWidth - 250, `the crosshair starts at x ${from}`);
    const started = await page.evaluate(() => performance.now());
    if (!heldAsItAppears) await pad(page, "axis", 0, 0, 1);
    await page.waitForTimeout(500);
    await pad(page, "axis", 0, 0, 0);
    const held = (await page.evaluate(() => performance.now())) - started;
    await waitFrames(page, 2);
    const moved = (await state(page)).CursorX - from;
    const expected = kFullSpeed * held / 1000;
    console.log(`measured: the stick ${what}, full right for ${held.toFixed(0)} ms from the ` +
                `first frame after the start, moved the crosshair ${moved} px ` +
                `(${expected.toFixed(0)} px at full speed)`);
    // The browser's timers make the hold's own length uncertain by a few frames.
    assert.ok(moved > expected * 0.75 && moved < expected * 1.25 + 20, `${moved} px`);
    assert.deepEqual(page.problems, []);
    await page.context().close();
  });
}

test("a pad plays the page: A starts, the stick aims, A shoots, Start begins anew, Back ends",
     async () => {
  const page = await openPage();
  // The press that shows the pad to the page does not start the game; its let-go does.
  await pad(page, "plug", 0, [kA]);
  await page.waitForTimeout(200);
  assert.equal(await overlayShown(page), true, "the overlay left at A's press");
  await pad(page, "button", 0, kA, false);
  await page.waitForFunction(() => window.kvondaci.instance !== null && window.kvondaci.frames > 2,
                             null, { timeout: 10000 });
  assert.equal(await overlayShown(page), false);
  assert.equal((await state(page)).HoleIndex, 0, "the gesture's A reached the game as a shot");

  // The stick: up and left to the corner, then right for a while.
  assert.deepEqual((await hold(page, -1, -1, 2000)).cursor, [0, 0]);
  const right = await hold(page, 1, 0, 500);
  const expected = kFullSpeed * right.held / 1000;
  console.log(`measured: the stick full right for ${right.held.toFixed(0)} ms moved the ` +
              `crosshair ${right.cursor[0]} px (${expected.toFixed(0)} px at full speed)`);
  assert.equal(right.cursor[1], 0);
  // The browser's timers make the hold's own length uncertain by a few frames.
  assert.ok(right.cursor[0] > expected / 2 && right.cursor[0] < expected * 1.5 + 40,
            `${right.cursor[0]} px`);
  // Down onto the wall above the street, where no walker passes.
  const aimed = (await hold(page, 0, 0.9, 150)).cursor;
  assert.ok(aimed[1] > 5 && aimed[1] < 90, `${aimed}`);

  // A: a shot where the crosshair stands; its mark shows once the crosshair has moved on.
  const before = await state(page);
  await tap(page, kA);
  const shot = await state(page);
  assert.equal(shot.HoleIndex, before.HoleIndex + 1);
  assert.deepEqual(shot.Holes[before.HoleIndex], aimed);
  await hold(page, 1, 0, 300);
  await waitFrames(page, 2);
  const mark = await page.evaluate(([x, y]) => Array.from(document.getElementById("canvas")
    .getContext("2d").getImageData(x + 3, y + 3, 1, 1).data), aimed);
  assert.deepEqual(mark, [0, 0, 0, 255], `no mark at ${aimed}`);
  if (kShotsDir) await page.screenshot({ path: join(kShotsDir, "pad-shot.png") });

  // The right trigger, a button in the standard mapping, shoots too.
  await tap(page, 7);
  assert.equal((await state(page)).HoleIndex, before.HoleIndex + 2);

  // Start: a new game.
  await waitFrames(page, 10);
  assert.ok((await state(page)).TimeLeft < kNewGameTime - 5);
  await pad(page, "button", 0, kStart, true);
  await page.waitForFunction((full) => window.kvondaci.state().TimeLeft >= full - 2, kNewGameTime,
                             { timeout: 5000 });
  await pad(page, "button", 0, kStart, false);

  // Back: a short press ends nothing; held for a second, the game ends and the play-again
  // overlay waits, for Start this time.
  await tap(page, kBack);
  await waitFrames(page, 30);
  assert.equal(await overlayShown(page), false, "a short press of Back ended the game");
  await pad(page, "button", 0, kBack, true);
  await page.waitForFunction(() => window.kvondaci.instance === null, null, { timeout: 5000 });
  await pad(page, "button", 0, kBack, false);
  await page.waitForFunction(() => !document.getElementById("overlay").hidden);
  const sessions = await page.evaluate(() => window.kvondaci.sessions);
  await page.waitForFunction(() => window.kvondaci.held !== null, null, { timeout: 15000 });
  await pad(page, "button", 0, kStart, true);
  await page.waitForTimeout(100);
  await pad(page, "button", 0, kStart, false);
  await page.waitForFunction((n) => window.kvondaci.sessions === n + 1 &&
                                    window.kvondaci.frames > 2, sessions, { timeout: 10000 });
  const again = await state(page);
  assert.equal(again.HoleIndex, 0);
  assert.ok(again.TimeLeft > kNewGameTime - 10);
  assert.deepEqual(page.problems, []);
  await page.context().close();
});
