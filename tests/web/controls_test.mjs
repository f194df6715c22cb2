// The page's own controls and words, in headless Chromium: the new-game button (#new-game) in a
// running game, after the game's end and in fullscreen, on a phone by touch alone; the sound
// switch (#sound) and the key M, which mute without pausing and reach no program; the page's
// words in the player's language. Run by scripts/web.sh --test (node --test).
//
//   KVONDACI_WEB_DIR, KVONDACI_TEST_WEB_DIR   build-web/web and build-web/test-web
//   KVONDACI_SHOTS                            optional: a folder for the screenshots
import assert from "node:assert/strict";
import { mkdirSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, kShotsDir, launch, listenToHeld, serve, startByKey, state, test,
         waitFrames, watchProblems } from "./browser.mjs";
import { kStrings, overlayWords } from "../../web/strings.js";

const kGameFrames = 1000;
const kFrameMs = 40;
// Sound mixed before a switch may still come out after it: the output's buffers ahead.
const kMixedAheadMs = 300;
// The first wave's spawn sounds ("magie", 1405 ms) and a shot's (634 ms) are over by then.
const kSoundsOverMs = 2500;
const kLoud = 0.01;

let site, browser;
before(async () => {
  site = await serve();
  browser = await launch();
  if (kShotsDir) mkdirSync(kShotsDir, { recursive: true });
});
after(async () => {
  await browser?.close();
  await site?.stop();
});

async function open({ locale = "cs-CZ", viewport = { width: 1000, height: 600 }, ratio = 1,
                      touch = false, context = null } = {}) {
  const owner = context || await browser.newContext({
    locale, viewport, deviceScaleFactor: ratio, hasTouch: touch, isMobile: touch });
  const page = watchProblems(await owner.newPage());
  await page.goto(site.url);
  await page.waitForFunction(() => window.kvondaci && window.kvondaci.held !== null);
  return page;
}
async function shot(page, name) {
  if (kShotsDir) await page.screenshot({ path: join(kShotsDir, name) });
}
// The client point over the middle of scene pixel (x, y).
const sceneClient = (page, x, y) => page.evaluate(([sx, sy]) => {
  const { box } = window.kvondaci;
  return { x: (box.left + (sx + 0.5) * box.width / 613) / box.ratio,
           y: (box.top + (sy + 0.5) * box.height / 360) / box.ratio };
}, [x, y]);

describe("new game", () => {
  test("a click starts the game, restarts a running one and starts one after Esc", async () => {
    const page = await open();
    const button = page.locator("#new-game");
    assert.equal(await button.getAttribute("aria-label"), "Nová hra");
    // Before the first start it is the start: the overlay goes, the program runs.
    await button.click();
    await page.waitForFunction(() => window.kvondaci.instance !== null && window.kvondaci.frames > 20);
    assert.ok((await state(page)).TimeLeft < kGameFrames - 15);
    assert.equal((await state(page)).HoleIndex, 0, "the click was a shot");
    await button.click();
    await page.waitForFunction((n) => window.kvondaci.state().TimeLeft >= n, kGameFrames - 10);
    assert.equal(await page.evaluate(() => window.kvondaci.sessions), 1, "a new program, not Enter");
    // The focus stays with the game: its keys are the game's.
    assert.equal(await page.evaluate(() => document.activeElement.id), "canvas");
    await page.keyboard.press("Escape");
    await page.waitForFunction(() => window.kvondaci.instance === null);
    await button.click();
    await page.waitForFunction(() => window.kvondaci.sessions === 2 && window.kvondaci.frames > 0);
    assert.deepEqual(page.problems, []);
    await page.context().close();
  });

  // Touch only, at 2.625, both ways up: the game played out, taps on the scene ignored after
  // its end, one tap on the button a new game. Both phones play at once (a game is 40 s).
  test("a phone at 2.625, sideways and upright: after the game's end one tap plays again",
       async () => {
    const phones = [["sideways", { width: 915, height: 412 }], ["upright", { width: 412, height: 915 }]];
    await Promise.all(phones.map(async ([way, viewport]) => {
      const page = await open({ viewport, ratio: 2.625, touch: true });
      await shot(page, `phone-${way}-1-start.png`);
      await page.touchscreen.tap(...Object.values(await sceneClient(page, 306, 180)));
      await page.waitForFunction(() => window.kvondaci.instance !== null && window.kvondaci.frames > 10);
      // A shot by a finger on the way, for the picture.
      await page.touchscreen.tap(...Object.values(await sceneClient(page, 420, 100)));
      await waitFrames(page, 3);
      await shot(page, `phone-${way}-2-playing.png`);
      await page.waitForFunction(() => window.kvondaci.state().IsGameOver, null,
                                 { timeout: (kGameFrames + 500) * kFrameMs });
      await waitFrames(page, 5);
      await shot(page, `phone-${way}-3-game-over.png`);
      // Taps on the scene after the end stay ignored.
      for (let i = 0; i < 2; ++i) {
        await page.touchscreen.tap(...Object.values(await sceneClient(page, 300, 200)));
      }
      await waitFrames(page, 5);
      let s = await state(page);
      assert.ok(s.IsGameOver && s.TimeLeft === 0, `${way}: a tap on the scene started a game`);
      await page.locator("#new-game").tap();
      await page.waitForFunction(() => !window.kvondaci.state().IsGameOver);
      await waitFrames(page, 2);
      s = await state(page);
      assert.ok(!s.IsGameOver && s.TimeLeft > kGameFrames - 10, `${way}: ${JSON.stringify(s.TimeLeft)}`);
      assert.equal(Math.floor(s.TimeLeft / 10), 99, `${way}: the time does not show 99`);
      await shot(page, `phone-${way}-4-new-game.png`);
      assert.deepEqual(page.problems, []);
      await page.context().close();
    }));
  });

  test("in fullscreen, on a phone: one tap restarts", async () => {
    const page = await open({ viewport: { width: 915, height: 412 }, ratio: 2.625, touch: true });
    await page.touchscreen.tap(...Object.values(await sceneClient(page, 306, 180)));
    await page.waitForFunction(() => window.kvondaci.instance !== null);
    await page.locator("#fullscreen").tap();
    await page.waitForFunction(() => document.fullscreenElement !== null);
    await page.waitForFunction(() => window.kvondaci.frames > 30);
    assert.ok((await state(page)).TimeLeft < kGameFrames - 25);
    await page.locator("#new-game").tap();
    await page.waitForFunction((n) => window.kvondaci.state().TimeLeft >= n, kGameFrames - 10);
    assert.ok(await page.evaluate(() => document.fullscreenElement !== null), "fullscreen left");
    await shot(page, "phone-fullscreen-new-game.png");
    // Every button beside the scene, none over it.
    const over = await page.evaluate(() => {
      const { box } = window.kvondaci;
      return [...document.querySelectorAll("#controls button")].filter((b) => !b.hidden)
        .map((b) => b.getBoundingClientRect())
        .filter((r) => !(r.left * box.ratio >= box.left + box.width || r.bottom * box.ratio <= box.top)).length;
    });
    assert.equal(over, 0, "a button covers the scene");
    assert.deepEqual(page.problems, []);
    await page.context().close();
  });
});

// In the page: what of the key M reaches the page's own listeners after the capture phase, as
// SDL's.
function countMKeys() {
  window.mKeys = 0;
  for (const type of ["keydown", "keypress", "keyup"]) {
    window.addEventListener(type, (e) => { if (e.code === "KeyM") window.mKeys += 1; });
  }
}
const now = (page) => page.evaluate(() => performance.now());
const loudest = (page, from, to = Infinity) => page.evaluate(([a, b]) => Math.max(0,
  ...window.heard.filter((h) => h.at >= a && h.at < b).map((h) => h.peak)), [from, to]);
async function shoot(page, x, y) {
  const p = await sceneClient(page, x, y);
  await page.mouse.move(p.x, p.y);
  await waitFrames(page, 1);
  const before = (await state(page)).HoleIndex;
  await page.mouse.down();
  await page.mouse.up();
  await page.waitForFunction((n) => window.kvondaci.state().HoleIndex !== n, before);
}

describe("sound on and off", () => {
  test("M mutes without pausing; a sound started muted is not heard after; M reaches no program",
       async () => {
    const page = await open();
    await page.evaluate(listenToHeld);
    await page.evaluate(countMKeys);
    // M on the start overlay switches the sound and starts nothing.
    await page.keyboard.press("m");
    assert.equal(await page.evaluate(() => window.kvondaci.instance), null, "M started the game");
    assert.equal(await page.locator("#sound").getAttribute("aria-pressed"), "true");
    await page.keyboard.press("m");
    assert.equal(await page.locator("#sound").getAttribute("aria-pressed"), "false");
    const started = await now(page);
    await startByKey(page);
    await page.waitForFunction((l) => window.heard.some((h) => h.peak > l), kLoud, { timeout: 3000 });
    await page.keyboard.press("m");
    const mutedAt = await now(page);
    assert.equal(await page.locator("#sound").getAttribute("aria-pressed"), "true");
    assert.equal(await page.locator("#sound").getAttribute("aria-label"), "Zapnout zvuk");
    // A shot on the wall while muted.
    await page.waitForTimeout(kMixedAheadMs);
    await shoot(page, 300, 20);
    const framesMuted = await page.evaluate(() => window.kvondaci.frames);
    await page.waitForTimeout(Math.max(0, started + kSoundsOverMs - await now(page)));
    assert.ok(await page.evaluate(() => window.kvondaci.frames) > framesMuted + 10, "muting paused");
    await page.keyboard.press("m");
    const unmutedAt = await now(page);
    await page.waitForTimeout(400);
    // Nothing new started since; what started muted is not heard now.
    assert.equal(await loudest(page, mutedAt + kMixedAheadMs, unmutedAt), 0, "heard while muted");
    assert.equal(await loudest(page, unmutedAt), 0, "a sound started muted is heard after");
    await shoot(page, 300, 30);
    await page.waitForFunction((l) => window.heard.at(-1).peak > l || window.heard.some(
      (h) => h.peak > l && h.at > performance.now() - 1000), kLoud, { timeout: 2000 });
    assert.equal(await page.evaluate(() => window.mKeys), 0, "the key M reached the program");
    assert.deepEqual(page.problems, []);
    await page.context().close();
  });

  test("the button switches it, and the choice is there on the next visit", async () => {
    const context = await browser.newContext({ locale: "en-US", viewport: { width: 1000, height: 600 } });
    const page = await open({ context });
    const button = page.locator("#sound");
    assert.equal(await button.getAttribute("aria-label"), "Mute");
    await button.click();
    assert.equal(await button.getAttribute("aria-pressed"), "true");
    await page.reload();
    await page.waitForFunction(() => window.kvondaci && window.kvondaci.held !== null);
    assert.equal(await button.getAttribute("aria-pressed"), "true");
    assert.equal(await button.getAttribute("aria-label"), "Sound on");
    await page.evaluate(listenToHeld);
    await startByKey(page);
    // The first wave's spawn sounds play unheard.
    await page.waitForTimeout(1000);
    assert.equal(await loudest(page, 0), 0, "the remembered mute was not kept");
    assert.ok(await page.evaluate(() => window.kvondaci.frames) > 10);
    await button.click();
    assert.equal(await button.getAttribute("aria-pressed"), "false");
    await shoot(page, 300, 20);
    await page.waitForFunction((l) => window.heard.some((h) => h.peak > l), kLoud, { timeout: 2000 });
    assert.deepEqual(page.problems, []);
    await context.close();
  });
});

describe("the page's words", () => {
  for (const [locale, lang, start, help, newGame, fullscreen] of [
    ["cs-CZ", "cs", "Klikněte pro hru", /myší.*Enter.*Esc/, "Nová hra", "Celá obrazovka"],
    ["sk-SK", "cs", "Klikněte pro hru", /myší/, "Nová hra", "Celá obrazovka"],
    ["en-US", "en", "Click to play", /mouse.*Enter.*Esc/, "New game", "Full screen"],
    ["de-DE", "en", "Click to play", /mouse/, "New game", "Full screen"],
  ]) {
    test(`${locale}: ${lang}`, async () => {
      const page = await open({ locale });
      const seen = await page.evaluate(() => ({
        lang: document.documentElement.lang,
        start: document.getElementById("overlay-text").textContent,
        help: document.getElementById("overlay-help").textContent,
        newGame: document.getElementById("new-game").getAttribute("aria-label"),
        fullscreen: document.getElementById("fullscreen").getAttribute("aria-label"),
      }));
      assert.equal(seen.lang, lang);
      assert.equal(seen.start, start);
      assert.match(seen.help, help);
      assert.equal(seen.newGame, newGame);
      assert.equal(seen.fullscreen, fullscreen);
      await shot(page, `words-${locale}.png`);
      if (locale === "en-US") {
        // On touch the line names the finger and the button.
        const phone = await open({ locale, viewport: { width: 915, height: 412 }, ratio: 2.625,
                                   touch: true });
        assert.match(await phone.locator("#overlay-help").textContent(), /finger.*button/);
        await shot(phone, "words-en-US-phone.png");
        await phone.context().close();
      }
      assert.deepEqual(page.problems, []);
      await page.context().close();
    });
  }
});

// Where touch is the main pointer, the overlay's words and its line of controls name only what a
// phone has: no click, no mouse, no Esc.
const kNotOnAPhone = /click|klikn|mouse|myš|\bEsc\b/i;
describe("the overlay's words for the main pointer", () => {
  test("no overlay's words for touch, nor the reload's for either, name what a phone lacks", () => {
    for (const [language, strings] of Object.entries(kStrings)) {
      for (const kind of ["start", "again", "reload"]) {
        assert.doesNotMatch(overlayWords(strings, kind, true), kNotOnAPhone, `${language} ${kind}`);
      }
      assert.doesNotMatch(strings.controlsTouch, kNotOnAPhone, language);
      assert.doesNotMatch(strings.reload, kNotOnAPhone, language);
    }
  });

  for (const [locale, touch, start, again, help] of [
    ["en-US", true, "Tap to play", "Tap to play again", /^Aim and shoot with a finger/],
    ["cs-CZ", true, "Klepněte pro hru", "Klepněte pro novou hru", /^Míření a střelba prstem/],
    ["en-US", false, "Click to play", "Click to play again", /mouse.*Esc/],
    ["cs-CZ", false, "Klikněte pro hru", "Klikněte pro novou hru", /myší.*Esc/],
  ]) {
    const pointer = touch ? "phone" : "mouse";
    test(`${locale}, ${pointer}: "${start}", then "${again}"`, async () => {
      const page = await open(touch
        ? { locale, viewport: { width: 915, height: 412 }, ratio: 2.625, touch: true }
        : { locale });
      const words = () => page.evaluate(() => ({
        text: document.getElementById("overlay-text").textContent,
        help: document.getElementById("overlay-help").textContent,
        hidden: document.getElementById("overlay").hidden,
      }));
      const first = await words();
      assert.deepEqual([first.text, first.hidden], [start, false]);
      assert.match(first.help, help);
      if (touch) assert.doesNotMatch(first.help, kNotOnAPhone);
      await shot(page, `overlay-${locale}-${pointer}-start.png`);
      // The play-again overlay, after a game ended (Esc here: the test has a keyboard).
      await startByKey(page);
      await page.keyboard.press("Escape");
      await page.waitForFunction(() => !document.getElementById("overlay").hidden);
      const later = await words();
      assert.equal(later.text, again);
      assert.match(later.help, help);
      await shot(page, `overlay-${locale}-${pointer}-again.png`);
      assert.deepEqual(page.problems, []);
      await page.context().close();
    });
  }
});
