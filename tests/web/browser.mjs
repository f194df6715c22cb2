// What the page's browser tests share: a server for the build's folders (and for this folder's
// test pages at /tests/), Chromium, the test page's probe of the game (window.kvondaci), a look
// at the published page's canvas, and the main thread's load read through CDP. And node:test's
// test and hooks, bounded in time, closing what a test opened however it ended.
import { createServer } from "node:http";
import * as nodeTest from "node:test";
import { existsSync, readFileSync, statSync } from "node:fs";
import { dirname, extname, join, normalize } from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";

export const kWebDir = process.env.KVONDACI_WEB_DIR;
export const kTestWebDir = process.env.KVONDACI_TEST_WEB_DIR;
export const kShotsDir = process.env.KVONDACI_SHOTS;  // optional: screenshots go there
export const kSceneWidth = 613;
export const kSceneHeight = 360;
export const kChromium = process.env.KVONDACI_CHROMIUM || "/usr/bin/chromium";
const kTestDir = dirname(fileURLToPath(import.meta.url));
export const kBrowserArgs = [
  "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
  "--disable-background-networking", "--disable-component-update", "--disable-sync",
];
// No test may hang the stage: one that is stuck fails after this, and the next one runs.
export const kTestLimitMs = 5 * 60 * 1000;
// Closing a browser, a context or a server.
const kCloseLimitMs = 60 * 1000;
// The file's process after this file's hook below (which runs before the test file's own
// after hooks): with everything closed, it ends by itself well within this.
const kExitLimitMs = 60 * 1000;

// What is open: browsers launched here (with their contexts), persistent contexts, servers.
const opened = { browsers: new Set(), persistent: new Set(), servers: new Set() };
let launchedHere = false;
const snapshot = () => ({
  contexts: new Set([...opened.browsers].flatMap((b) => b.contexts())),
  persistent: new Set(opened.persistent), servers: new Set(opened.servers) });
// Everything opened since `before`, closed, each on its own: one that fails to close leaves the
// others closed.
async function closeSince(before) {
  const now = snapshot();
  const fresh = (kind) => [...now[kind]].filter((x) => !before[kind].has(x));
  await Promise.allSettled([...fresh("contexts").map((c) => c.close()),
                            ...fresh("persistent").map((c) => c.close()),
                            ...fresh("servers").map((s) => s.stop())]);
}
const kNothing = { contexts: new Set(), persistent: new Set(), servers: new Set() };

// node:test's test, ended after kTestLimitMs unless it says otherwise; whatever it opened (a
// context of a browser launched here, a persistent context, a server) is closed when it ends,
// passed, failed or timed out, so that a stuck test neither hangs the file nor leaves a game
// running beside the next test.
export function test(name, options, fn) {
  if (typeof options === "function") [options, fn] = [{}, options];
  return nodeTest.test(name, { timeout: kTestLimitMs, ...options }, async (t) => {
    const before = snapshot();
    t.after(() => closeSince(before), { timeout: kCloseLimitMs });
    return fn(t);
  });
}
export const describe = nodeTest.describe;
export const before = (fn, options) => nodeTest.before(fn, { timeout: kTestLimitMs, ...options });
export const after = (fn, options) => nodeTest.after(fn, { timeout: kCloseLimitMs, ...options });
// And at the end of the file, whatever is still open, browsers too. A browser can take minutes
// to close a context whose page is reloading under its worker, and would keep the file's
// process alive meanwhile: so the process ends, failed, after a bounded wait, and playwright
// kills the browsers it launched as it exits.
nodeTest.after(async () => {
  const closing = (async () => {
    await closeSince(kNothing);
    await Promise.allSettled([...opened.browsers].map((b) => b.close()));
  })();
  await within(kCloseLimitMs, "closing the browsers and servers", closing).catch((e) => {
    console.error(`${e.message}: ending the process`);
    process.exitCode = 1;
  });
  // Only in a file that launched Chromium here: other browsers' files close their own.
  if (!launchedHere) return;
  setTimeout(() => {
    console.error("something is still open after the tests: ending the process");
    process.exit(1);
  }, kExitLimitMs).unref();
});

// A promise that fails, saying `what`, if it has not settled in `ms` (an evaluate whose promise
// the page never settles has no time limit of its own).
export function within(ms, what, promise) {
  let timer;
  const late = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`${what}: no answer in ${ms} ms`)), ms);
  });
  return Promise.race([promise, late]).finally(() => clearTimeout(timer));
}

const kTypes = { ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".css": "text/css",
                 ".wasm": "application/wasm", ".png": "image/png", ".webp": "image/webp",
                 ".avif": "image/avif", ".webmanifest": "application/manifest+json" };

// Serves the first of `dirs` that holds a path, under `prefix` ("/games/kvondaci/"); `extra`
// maps further paths to bodies (a page that frames the game, say). The folders can be swapped
// while it runs (a new build), and stop() cuts every connection, as a network that went away.
// By default the test page and its programs (test-web/) over the published folder (web/).
// `precompressed`: file.br in place of the file, with Content-Encoding, as a host that serves
// precompressed files does, whatever the request's Accept-Encoding (the tests' browser decodes
// it over plain HTTP too). site.sent lists each answer's path and the bytes of its body as sent.
export function serve({ dirs = [kTestWebDir, kWebDir], prefix = "/", extra = {},
                        precompressed = false } = {}) {
  const sockets = new Set();
  const site = { dirs, requests: [], sent: [] };
  const server = createServer((request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url, "http://x").pathname));
    site.requests.push(path);
    if (extra[path]) {
      response.writeHead(200, { "content-type": "text/html; charset=utf-8" });
      response.end(extra[path]);
      return;
    }
    const name = path === prefix ? "index.html" : path.slice(prefix.length);
    const dirs = path.startsWith("/tests/") ? [kTestDir] : site.dirs;
    const inDir = path.startsWith("/tests/") ? path.slice("/tests/".length) : name;
    const file = (path.startsWith(prefix) || path.startsWith("/tests/")) &&
      dirs.map((dir) => join(dir, inDir)).find((f) => existsSync(f) && statSync(f).isFile());
    if (!file) {
      response.writeHead(404);
      response.end();
      return;
    }
    const headers = { "content-type": kTypes[extname(file)] || "application/octet-stream",
                      "cache-control": "no-cache" };
    let body = readFileSync(file);
    if (precompressed && existsSync(`${file}.br`)) {
      body = readFileSync(`${file}.br`);
      Object.assign(headers, { "content-encoding": "br", vary: "Accept-Encoding" });
    }
    site.sent.push([path, body.length]);
    response.writeHead(200, headers);
    response.end(body);
  });
  server.on("connection", (socket) => {
    sockets.add(socket);
    socket.on("close", () => sockets.delete(socket));
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => {
    site.url = `http://127.0.0.1:${server.address().port}${prefix}`;
    site.origin = `http://127.0.0.1:${server.address().port}`;
    site.stop = () => new Promise((done) => {
      opened.servers.delete(site);
      server.close(() => done());
      for (const socket of sockets) socket.destroy();
    });
    opened.servers.add(site);
    // A test that fails before it stops its server must not keep node's test process alive.
    server.unref();
    resolve(site);
  }));
}

export async function launch(options = {}) {
  const browser = await chromium.launch({ executablePath: kChromium, headless: true,
                                          args: kBrowserArgs, ...options });
  opened.browsers.add(browser);
  launchedHere = true;
  browser.on("disconnected", () => opened.browsers.delete(browser));
  return browser;
}
export async function launchPersistent(userDataDir, options = {}) {
  const context = await chromium.launchPersistentContext(userDataDir, {
    executablePath: kChromium, headless: true, args: kBrowserArgs, ...options });
  opened.persistent.add(context);
  launchedHere = true;
  context.on("close", () => opened.persistent.delete(context));
  return context;
}

// Console errors and uncaught exceptions of a page, for a test to check that there were none.
export function watchProblems(page) {
  page.problems = [];
  page.on("console", (m) => { if (m.type() === "error") page.problems.push(`console: ${m.text()}`); });
  page.on("pageerror", (e) => page.problems.push(`page error: ${e.message}`));
  return page;
}

export const state = (page) => page.evaluate(() => window.kvondaci.state());
export const frames = (page) => page.evaluate(() => window.kvondaci.frames);
export async function waitFrames(page, count) {
  const target = (await frames(page)) + count;
  await page.waitForFunction((n) => window.kvondaci.frames >= n, target, { timeout: 10000 });
}
export async function startByKey(page) {
  await page.waitForFunction(() => window.kvondaci !== undefined);
  await page.keyboard.press("Space");
  await page.waitForFunction(() => window.kvondaci.instance !== null && window.kvondaci.frames > 0);
}
// The published page has no probe: that it plays is seen on its canvas, which shows something
// else `ms` later.
export async function startPublished(page) {
  await page.waitForFunction(() => document.getElementById("overlay")?.hidden === false);
  await page.keyboard.press("Space");
  await page.waitForFunction(() => document.getElementById("overlay").hidden);
}
export async function canvasMoves(page, ms = 400) {
  const look = () => page.evaluate(() => {
    const canvas = document.getElementById("canvas");
    const data = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
    let h = 0;
    for (let i = 0; i < data.length; i += 4) h = (h * 31 + data[i] + data[i + 1] + data[i + 2]) | 0;
    return h;
  });
  const before = await look();
  await page.waitForTimeout(ms);
  return (await look()) !== before;
}
// The clock held (the game sees its window lose the focus) or let run again.
export const holdClock = (page) => page.evaluate(() => window.dispatchEvent(new FocusEvent("blur")));
export const runClock = (page) => page.evaluate(() => window.dispatchEvent(new FocusEvent("focus")));

export function fileBytes(dir, name) { return readFileSync(join(dir, name)); }

// The page's main thread over `seconds` of wall time: the share of it spent in tasks and in
// script (CDP's TaskDuration and ScriptDuration).
export async function mainThreadLoad(page, seconds) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send("Performance.enable");
  const read = async () => Object.fromEntries(
    (await cdp.send("Performance.getMetrics")).metrics.map((m) => [m.name, m.value]));
  const before = await read();
  const started = Date.now();
  await page.waitForTimeout(seconds * 1000);
  const after = await read();
  const wall = (Date.now() - started) / 1000;
  await cdp.detach();
  return { task: (after.TaskDuration - before.TaskDuration) / wall,
           script: (after.ScriptDuration - before.ScriptDuration) / wall };
}

// In the page: notes the loudest sample of every buffer the held program's sound device hands
// to the browser, in window.heard.
export function listenToHeld() {
  const node = window.kvondaci.held.SDL2.audio.scriptProcessorNode;
  const mix = node.onaudioprocess;
  window.heard = [];
  node.onaudioprocess = (e) => {
    mix(e);
    const samples = e.outputBuffer.getChannelData(0);
    let peak = 0;
    for (let i = 0; i < samples.length; ++i) peak = Math.max(peak, Math.abs(samples[i]));
    window.heard.push({ at: performance.now(), peak });
  };
}
