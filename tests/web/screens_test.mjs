// The page on every screen, in headless Chromium with device emulation: every device pixel ratio
// players have, on a desktop, a phone held sideways and upright, and a tablet. For each, the
// size rule, the scene filling its box pixel for pixel, the crosshair under the pointer and the
// shot's mark under the pointer or finger; then touch gestures, several fingers, the overlays by
// tap, and fullscreen. Run by scripts/web.sh --test (node --test).
//
//   KVONDACI_WEB_DIR, KVONDACI_TEST_WEB_DIR   build-web/web and build-web/test-web
//   KVONDACI_SHOTS                            optional: a folder for the screenshots
import assert from "node:assert/strict";
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, holdClock, kSceneHeight, kSceneWidth, kShotsDir, launch, runClock,
         serve, startByKey, state, test, waitFrames, watchProblems } from "./browser.mjs";
import { kDevices, kRatios } from "./screens.mjs";

// Screenshots asked for by name: [kind, ratio, file]. Each shows the crosshair where the pointer
// or the finger is, at kShotAim on the wall (scene pixels).
const kShots = [["desktop", 1.25, "laptop-125.png"], ["desktop", 1.5, "laptop-150.png"],
                ["phone sideways", 2.625, "phone-sideways.png"],
                ["phone upright", 2.625, "phone-upright.png"]];
const kShotAim = [420, 100];
const kSmoothBelow = 0.75;
const kHoleSize = 7;

// --- The size rule, as a player would state it. ------------------------------------------------
// In an area of CSS pixels at a ratio: the largest whole scale s, unless 613·s is under three
// quarters of the largest box that fits; then that box. Centred, in whole device pixels.
function ruleBox(area, ratio) {
  const width = Math.floor(area.width * ratio);
  const height = Math.floor(area.height * ratio);
  const largest = Math.min(width / kSceneWidth, height / kSceneHeight);
  const s = Math.floor(largest);
  const smooth = s < 1 || kSceneWidth * s < kSmoothBelow * kSceneWidth * largest;
  const w = smooth ? Math.floor(kSceneWidth * largest) : kSceneWidth * s;
  const h = smooth ? Math.floor(kSceneHeight * largest) : kSceneHeight * s;
  return { smooth, scale: smooth ? null : s, width: w, height: h,
           centreX: area.left * ratio + width / 2, centreY: area.top * ratio + height / 2 };
}
// The viewport, or where the box would reach into the corner the page's buttons take (CSS
// pixels from their far edges to the viewport's, null without a button), the larger box beside
// or below it.
function expectedBox(viewport, ratio, buttons) {
  const whole = { left: 0, top: 0, width: viewport.width, height: viewport.height };
  const box = ruleBox(whole, ratio);
  if (buttons.length === 0) return box;
  const corner = { width: viewport.width - Math.min(...buttons.map((b) => b.left)),
                   height: Math.max(...buttons.map((b) => b.bottom)) };
  const leftOfCorner = (box.centreX + box.width / 2) / ratio <= viewport.width - corner.width;
  const belowCorner = (box.centreY - box.height / 2) / ratio >= corner.height;
  if (leftOfCorner || belowCorner) return box;
  const beside = ruleBox({ ...whole, width: viewport.width - corner.width }, ratio);
  const below = ruleBox({ ...whole, top: corner.height, height: viewport.height - corner.height },
                        ratio);
  return below.width > beside.width ? below : beside;
}

// --- Device emulation on a live page: every case after the first is a resize or a new ratio. ---
async function emulate(page, cdp, device, ratio) {
  await cdp.send("Emulation.setDeviceMetricsOverride", {
    width: device.width, height: device.height, deviceScaleFactor: ratio, mobile: device.touch,
    screenWidth: device.width, screenHeight: device.height });
  // The box fitted for this size and ratio: emulation can change the ratio a moment before the
  // size, and the page fits again on each.
  await page.waitForFunction(({ w, h, r }) => {
    const box = window.kvondaci.box;
    return window.innerWidth === w && window.innerHeight === h && window.devicePixelRatio === r &&
      box.ratio === r && box.fittedTo.width === w && box.fittedTo.height === h;
  }, { w: device.width, h: device.height, r: ratio });
}

// The device pixel of the box (dx, dy) as a client point; `within` is how far into the pixel.
const clientOf = (box, dx, dy, within = 0.5) =>
  ({ x: (box.left + dx + within) / box.ratio, y: (box.top + dy + within) / box.ratio });
// The scene pixel at a point of the box, in device pixels.
function sceneOf(geometry, dx, dy) {
  const { box, smooth, scale } = geometry;
  return smooth ? [Math.floor(dx * kSceneWidth / box.width), Math.floor(dy * kSceneHeight / box.height)]
                : [Math.floor(dx / scale), Math.floor(dy / scale)];
}
// The first device pixel of the box that shows scene pixel (x, y).
function deviceOf(geometry, x, y) {
  const { box, smooth, scale } = geometry;
  if (!smooth) return [x * scale, y * scale];
  return [Math.ceil(x * box.width / kSceneWidth), Math.ceil(y * box.height / kSceneHeight)];
}

// The mouse moves to a client point; a finger taps it.
async function aimOrTap(page, cdp, touch, point) {
  if (!touch) {
    await page.mouse.move(point.x, point.y);
    return;
  }
  for (const type of ["touchStart", "touchEnd"]) {
    await cdp.send("Input.dispatchTouchEvent",
                   { type, touchPoints: type === "touchStart" ? [{ x: point.x, y: point.y }] : [] });
  }
}

async function screenshot(cdp) {
  const { data } = await cdp.send("Page.captureScreenshot", { format: "png", optimizeForSpeed: true });
  return data;
}

// In the page: the screenshot against the canvas's backing store (where the box shows each of its
// pixels as a block of whole device pixels) and the pixels a test asks about, in device pixels of
// the box.
function inspectShot({ png, box, inBlocks, probes, redAround }) {
  return (async () => {
    const bitmap = await createImageBitmap(await (await fetch(`data:image/png;base64,${png}`)).blob());
    const shot = new OffscreenCanvas(bitmap.width, bitmap.height).getContext("2d");
    shot.drawImage(bitmap, 0, 0);
    const seen = shot.getImageData(box.left, box.top, box.width, box.height).data;
    const at = (x, y) => Array.from(seen.slice((y * box.width + x) * 4, (y * box.width + x) * 4 + 3));
    let differing = null;
    if (inBlocks) {
      // Every device pixel of the box is the backing's pixel of its block.
      const canvas = document.getElementById("canvas");
      const backing = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
      const s = box.width / canvas.width;
      differing = Number.isInteger(s) && box.height === canvas.height * s ? 0 : -1;
      for (let y = 0; differing >= 0 && y < box.height; ++y) {
        for (let x = 0; x < box.width; ++x) {
          const i = (y * box.width + x) * 4;
          const j = (Math.floor(y / s) * canvas.width + Math.floor(x / s)) * 4;
          if (Math.abs(backing[j] - seen[i]) > 2 || Math.abs(backing[j + 1] - seen[i + 1]) > 2 ||
              Math.abs(backing[j + 2] - seen[i + 2]) > 2) ++differing;
        }
      }
    }
    // Near a point, the pure red pixels (the crosshair's dot) and the reddest one.
    const [cx, cy, reach] = redAround;
    let red = null;
    let reddest = null;
    for (let y = Math.max(0, cy - reach); y < Math.min(box.height, cy + reach); ++y) {
      for (let x = Math.max(0, cx - reach); x < Math.min(box.width, cx + reach); ++x) {
        const [r, g, b] = at(x, y);
        if (!reddest || r - Math.max(g, b) > reddest.by) reddest = { x, y, by: r - Math.max(g, b) };
        if (r >= 230 && g <= 40 && b <= 40) {
          red = red || { left: x, top: y, right: x, bottom: y };
          red.left = Math.min(red.left, x); red.right = Math.max(red.right, x);
          red.top = Math.min(red.top, y); red.bottom = Math.max(red.bottom, y);
        }
      }
    }
    return { width: bitmap.width, height: bitmap.height, differing, red, reddest,
             probes: probes.map(([x, y]) => at(x, y)) };
  })();
}

let site, browser;
const contexts = {};
before(async () => {
  site = await serve();
  browser = await launch();
  if (kShotsDir) mkdirSync(kShotsDir, { recursive: true });
  // One page for the mouse and one for touch, reused by every case of their kind.
  for (const touch of [false, true]) {
    const context = await browser.newContext({ hasTouch: touch, isMobile: touch });
    const page = watchProblems(await context.newPage());
    await page.goto(site.url);
    await startByKey(page);
    contexts[touch] = { page, cdp: await context.newCDPSession(page) };
  }
});
after(async () => {
  await browser?.close();
  await site?.stop();
});

describe("every screen: size rule, scene filling its box, pointer and shots exact", () => {
  for (const device of kDevices) {
    for (const ratio of kRatios) {
      test(`${device.kind} ${device.width} × ${device.height} at ${ratio}`, async () => {
        const { page, cdp } = contexts[device.touch];
        await emulate(page, cdp, device, ratio);
        // A fresh game for every case: shots count while the game runs.
        await page.keyboard.press("Enter");
        const geometry = await page.evaluate(() => {
          const k = window.kvondaci;
          const canvas = document.getElementById("canvas");
          const rect = canvas.getBoundingClientRect();
          const buttons = [...document.querySelectorAll("#controls button")].filter((b) => !b.hidden);
          return { box: k.box, smooth: k.smooth, scale: k.scale, backing: [canvas.width, canvas.height],
                   rect: [rect.left, rect.top, rect.width, rect.height],
                   rendering: getComputedStyle(canvas).imageRendering,
                   buttons: buttons.map((b) => b.getBoundingClientRect().toJSON()) };
        });
        const { box } = geometry;
        // The size rule.
        const expected = expectedBox(device, ratio, geometry.buttons);
        assert.equal(geometry.smooth, expected.smooth, "smooth");
        assert.deepEqual([box.width, box.height], [expected.width, expected.height], "box size");
        if (!expected.smooth) assert.equal(geometry.scale, expected.scale, "whole scale");
        // Centred to within the grid the box's corner keeps to (whole CSS pixels that are whole
        // device pixels): between them the browser would blend the canvas's edges.
        const grid = [1, 2, 4, 8, 16].find((css) => Number.isInteger(css * ratio)) * ratio;
        assert.ok(Number.isInteger(box.left / grid) || box.top > 0, "corner off the grid");
        assert.ok(Math.abs(box.left + box.width / 2 - expected.centreX) <= grid / 2 + 1 &&
                  Math.abs(box.top + box.height / 2 - expected.centreY) <= grid / 2 + 1, "not centred");
        if (device.kind === "phone upright") {
          const across = Math.floor(device.width * ratio);
          assert.ok(box.width >= kSmoothBelow * across, "upright, the scene spans the width");
          if (geometry.smooth) assert.equal(box.width, across);
          if (ratio === 2.625) assert.ok(geometry.smooth, "a phone upright at 2.625 is smooth");
        }
        if (device.kind === "phone sideways" && ratio === 2.625) assert.equal(geometry.scale, 3);
        // The backing store the scene's size, enlarged by the browser in whole blocks, or where
        // the box is smooth the scene at a whole scale, filtered; the CSS box exactly the device
        // box over the ratio.
        const backingScale = geometry.smooth ? geometry.scale : 1;
        assert.deepEqual(geometry.backing, [kSceneWidth * backingScale, kSceneHeight * backingScale]);
        assert.equal(geometry.rendering, geometry.smooth ? "auto" : "pixelated");
        const [left, top, width, height] = geometry.rect.map((v) => v * ratio);
        for (const [seen, wanted] of [[left, box.left], [top, box.top], [width, box.width],
                                      [height, box.height]]) {
          assert.ok(Math.abs(seen - wanted) < 0.05, `CSS box ${geometry.rect} at ${ratio}`);
        }
        assert.ok(box.left >= 0 && box.top >= 0 && box.left + box.width <= device.width * ratio + 1e-9 &&
                  box.top + box.height <= device.height * ratio + 1e-9, "box off the viewport");
        for (const b of geometry.buttons) {
          const apart = b.left * ratio >= box.left + box.width || b.bottom * ratio <= box.top ||
                        b.right * ratio <= box.left || b.top * ratio >= box.top + box.height;
          assert.ok(apart, "a button covers the scene");
        }

        // The pointer: device pixels at a block's first and last device pixel and within one,
        // each the scene pixel floor(p / s) (over the box's own size when smooth).
        if (!device.touch) {
          const last = (x, y) => deviceOf(geometry, x + 1, y + 1).map((v) => v - 1);
          for (const [dx, dy, within] of [[...deviceOf(geometry, 0, 0), 0], [...last(612, 359), 0.9],
                                          [...deviceOf(geometry, 101, 57), 0], [...last(306, 180), 0.5],
                                          [Math.floor(box.width * 0.37), Math.floor(box.height * 0.61), 0.5]]) {
            const p = clientOf(box, dx, dy, within);
            await page.mouse.move(p.x, p.y);
            await waitFrames(page, 1);
            const s = await state(page);
            assert.deepEqual([s.CursorX, s.CursorY], sceneOf(geometry, dx + within, dy + within),
                             `device pixel ${dx} + ${within}, ${dy} + ${within}`);
          }
        }

        // A shot on the wall, by the mouse or a finger: its mark is where the pointer was.
        const [shotX, shotY] = [Math.floor(box.width * 0.3) + 1, Math.floor(box.height * 0.15) + 1];
        const at = clientOf(box, shotX, shotY);
        const before = await state(page);
        await aimOrTap(page, cdp, device.touch, at);
        if (!device.touch) {
          await waitFrames(page, 1);
          await page.mouse.down();
          await page.mouse.up();
        }
        await page.waitForFunction((n) => window.kvondaci.state().HoleIndex !== n, before.HoleIndex);
        const shot = sceneOf(geometry, shotX + 0.5, shotY + 0.5);
        const s = await state(page);
        assert.deepEqual(s.Holes[before.HoleIndex % s.Holes.length], shot, "the mark is not under it");

        // The crosshair at the box's far corner, the clock held, and the screenshot: the dot two
        // scene pixels right of and below the pointer, the mark black, and where the box shows
        // the backing in whole blocks, every device pixel its block's.
        const [cornerX, cornerY] = [kSceneWidth - 3, kSceneHeight - 4];
        const cornerDevice = deviceOf(geometry, cornerX, cornerY);
        const pointer = clientOf(box, ...cornerDevice);
        // A finger puts the crosshair there by shooting: one more mark, under the dot.
        const shots = (await state(page)).HoleIndex;
        await aimOrTap(page, cdp, device.touch, pointer);
        if (device.touch) {
          await page.waitForFunction((n) => window.kvondaci.state().HoleIndex !== n, shots);
        }
        await waitFrames(page, 2);
        await holdClock(page);
        await page.waitForTimeout(60);
        const png = await screenshot(cdp);
        const dot = deviceOf(geometry, cornerX + 1, cornerY + 1);
        const dotEnd = deviceOf(geometry, cornerX + 3, cornerY + 3);
        const markCentre = [Math.floor((shot[0] + kHoleSize / 2) * box.width / kSceneWidth),
                            Math.floor((shot[1] + kHoleSize / 2) * box.height / kSceneHeight)];
        const seen = await page.evaluate(inspectShot, {
          png, box, inBlocks: !geometry.smooth, probes: [markCentre],
          redAround: [...cornerDevice, 8 * Math.max(geometry.scale, 1)] });
        await runClock(page);
        assert.deepEqual([seen.width, seen.height],
                         [Math.round(device.width * ratio), Math.round(device.height * ratio)]);
        if (!geometry.smooth) assert.equal(seen.differing, 0, "the screen is not the scene in s × s blocks");
        if (geometry.smooth) {
          // Filtered, the dot is where it belongs to within a device pixel or two.
          const centre = [(cornerX + 2) * box.width / kSceneWidth, (cornerY + 2) * box.height / kSceneHeight];
          const { red, reddest } = seen;
          const found = red ? [(red.left + red.right + 1) / 2, (red.top + red.bottom + 1) / 2]
                            : [reddest.x + 0.5, reddest.y + 0.5];
          assert.ok(reddest.by > 100 && Math.abs(found[0] - centre[0]) <= 2 &&
                    Math.abs(found[1] - centre[1]) <= 2, `dot at ${found}, not at ${centre}`);
        } else {
          assert.ok(seen.red, "no crosshair dot near the pointer");
          assert.deepEqual([seen.red.left, seen.red.top, seen.red.right + 1, seen.red.bottom + 1],
                           [...dot, ...dotEnd], "the dot is not two scene pixels off the pointer");
        }
        assert.ok(seen.probes[0].every((c) => c <= 40), `mark ${seen.probes[0]} at ${markCentre}`);
        const named = kShots.find(([kind, r]) => kind === device.kind && r === ratio);
        if (named && kShotsDir) {
          // For a person to look at: the pointer (or a finger's shot) out on the wall.
          await aimOrTap(page, cdp, device.touch, clientOf(box, ...deviceOf(geometry, ...kShotAim)));
          await waitFrames(page, 2);
          await holdClock(page);
          await page.waitForTimeout(60);
          writeFileSync(join(kShotsDir, named[2]), Buffer.from(await screenshot(cdp), "base64"));
          await runClock(page);
        }
        assert.deepEqual(page.problems, []);
      });
    }
  }
});

describe("touch, overlays and fullscreen", () => {
  // A phone held sideways, a fresh page and program for each test.
  async function phone() {
    const context = await browser.newContext({ viewport: { width: 915, height: 412 },
                                               deviceScaleFactor: 2.625, hasTouch: true, isMobile: true });
    const page = watchProblems(await context.newPage());
    await page.goto(site.url);
    await page.waitForFunction(() => window.kvondaci !== undefined);
    return { page, cdp: await context.newCDPSession(page), context };
  }
  const sceneClient = (page, x, y) => page.evaluate(([sx, sy]) => {
    const { box } = window.kvondaci;
    return { x: (box.left + (sx + 0.5) * box.width / 613) / box.ratio,
             y: (box.top + (sy + 0.5) * box.height / 360) / box.ratio };
  }, [x, y]);

  test("both overlays work by tap; several fingers at once are shots in order", async () => {
    const { page, cdp, context } = await phone();
    await page.touchscreen.tap(...Object.values(await sceneClient(page, 306, 180)));
    await page.waitForFunction(() => window.kvondaci.instance !== null && window.kvondaci.frames > 0);
    assert.equal((await state(page)).HoleIndex, 0, "the start tap was a shot");
    // Three fingers down in one event, a fourth after them.
    const points = [[120, 40], [480, 70], [300, 25], [200, 90]];
    const clients = await Promise.all(points.map(([x, y]) => sceneClient(page, x, y)));
    await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: clients.slice(0, 3) });
    await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: clients });
    await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
    await page.waitForFunction(() => window.kvondaci.state().HoleIndex === 4);
    assert.deepEqual((await state(page)).Holes.slice(0, 4), points);
    // Esc ends the game; a tap on the play-again overlay starts the next.
    await page.keyboard.press("Escape");
    await page.waitForFunction(() => window.kvondaci.instance === null);
    await page.touchscreen.tap(...Object.values(await sceneClient(page, 10, 10)));
    await page.waitForFunction(() => window.kvondaci.sessions === 2 && window.kvondaci.frames > 0);
    assert.equal((await state(page)).HoleIndex, 0);
    assert.deepEqual(page.problems, []);
    await context.close();
  });

  test("over the game, touch neither zooms, scrolls, selects nor opens a menu", async () => {
    const { page, cdp, context } = await phone();
    await startByKey(page);
    const centre = await sceneClient(page, 306, 180);
    await cdp.send("Input.synthesizePinchGesture", { x: centre.x, y: centre.y, scaleFactor: 2.5,
                                                     gestureSourceType: "touch" });
    await cdp.send("Input.synthesizeScrollGesture", { x: centre.x, y: centre.y, yDistance: -200,
                                                      gestureSourceType: "touch" });
    for (let i = 0; i < 2; ++i) await page.touchscreen.tap(centre.x, centre.y);
    await page.waitForTimeout(300);
    const seen = await page.evaluate(() => {
      const menu = new MouseEvent("contextmenu", { bubbles: true, cancelable: true });
      document.getElementById("canvas").dispatchEvent(menu);
      return { scale: window.visualViewport.scale, x: window.scrollX + window.visualViewport.offsetLeft,
               y: window.scrollY + window.visualViewport.offsetTop, selected: String(getSelection()),
               menu: menu.defaultPrevented, select: getComputedStyle(document.body).userSelect,
               action: getComputedStyle(document.documentElement).touchAction };
    });
    assert.deepEqual(seen, { scale: 1, x: 0, y: 0, selected: "", menu: true, select: "none",
                             action: "none" });
    assert.deepEqual(page.problems, []);
    await context.close();
  });

  test("fullscreen: a button outside the scene, landscape on a phone, its Esc not the game's",
       async () => {
    const { page, cdp, context } = await phone();
    await page.evaluate(() => {
      window.locked = [];
      screen.orientation.lock = (o) => { window.locked.push(o); return Promise.resolve(); };
    });
    await startByKey(page);
    const before = await page.evaluate(() => window.kvondaci.box);
    await page.locator("#fullscreen").tap();
    await page.waitForFunction(() => document.fullscreenElement !== null);
    await page.waitForFunction(() => window.kvondaci.box.width > 0 &&
      document.activeElement === document.getElementById("canvas"));
    assert.deepEqual(await page.evaluate(() => window.locked), ["landscape"]);
    await waitFrames(page, 2);
    const inside = await page.evaluate(() => {
      const b = document.getElementById("fullscreen").getBoundingClientRect();
      const { box } = window.kvondaci;
      return b.left * box.ratio >= box.left + box.width || b.bottom * box.ratio <= box.top;
    });
    assert.ok(inside, "the button covers the scene");
    if (kShotsDir) {
      const { data } = await cdp.send("Page.captureScreenshot", { format: "png" });
      writeFileSync(join(kShotsDir, "fullscreen.png"), Buffer.from(data, "base64"));
    }
    // The Esc that leaves fullscreen does not end the game; the next one does.
    await page.keyboard.press("Escape");
    await page.waitForFunction(() => document.fullscreenElement === null);
    await waitFrames(page, 2);
    assert.ok(await page.evaluate(() => window.kvondaci.instance !== null), "the game ended");
    assert.ok(before.width > 0);
    await page.waitForTimeout(600);
    await page.keyboard.press("Escape");
    await page.waitForFunction(() => window.kvondaci.instance === null);
    assert.deepEqual(page.problems, []);
    await context.close();
  });
});
