// The folder to publish and the zip, in headless Chromium: the page from a sub-path and inside
// another page's frame, installable, playing offline after one visit, and a new build taking the
// cache over as a whole. Run by scripts/web.sh --test (node --test).
//
//   KVONDACI_WEB_DIR        build-web/web, the folder a player's browser loads
//   KVONDACI_TEST_WEB_DIR   build-web/test-web, the test page and its programs
//   KVONDACI_WEB_ZIP        build-web/kvondaci-web.zip
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { appendFileSync, cpSync, mkdtempSync, readdirSync, readFileSync, rmSync,
         writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { brotliDecompressSync, gunzipSync } from "node:zlib";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { canvasMoves, frames, kTestWebDir, kWebDir, launch, launchPersistent, serve,
         startPublished, watchProblems } from "./browser.mjs";

const kZip = process.env.KVONDACI_WEB_ZIP;
const kPublish = join(dirname(fileURLToPath(import.meta.url)), "../../web/publish.py");
const kWorkerTemplate = join(dirname(kPublish), "sw.js");
const kPrefix = "/games/kvondaci/";
const kFrameMs = 40;
const kCacheWaitMs = 30000;
const kUpdateNudgeMs = 1500;
assert.ok(kZip, "set KVONDACI_WEB_ZIP");

const scratch = mkdtempSync(join(tmpdir(), "kvondaci-publish-"));
const pageFiles = (dir) => readdirSync(dir, { recursive: true, withFileTypes: true })
  .filter((e) => e.isFile()).map((e) => join(e.parentPath ?? e.path, e.name).slice(dir.length + 1)).sort();
// What the worker caches: every file but itself and the precompressed copies that servers hand
// out under the plain file's address.
const workerFiles = (dir) => {
  const files = pageFiles(dir);
  return files.filter((n) => n !== "sw.js" &&
    !(/\.(gz|br)$/.test(n) && files.includes(n.replace(/\.(gz|br)$/, ""))));
};
const python = (code, ...args) => execFileSync("python3", ["-c", code, ...args], { encoding: "utf8" });
// The zip's entries: name, date, mode and the SHA-256 of the bytes.
function zipEntries(path) {
  return JSON.parse(python(`import hashlib, json, sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
print(json.dumps([[i.filename, list(i.date_time), i.external_attr >> 16,
                   hashlib.sha256(z.read(i)).hexdigest()] for i in z.infolist()]))`, path));
}

// Another build: the folder with its scripts and program marked, and its worker written anew.
function markedBuild(name, from = kWebDir) {
  const dir = join(scratch, name);
  cpSync(from, dir, { recursive: true });
  appendFileSync(join(dir, "page.js"), `\nwindow.pageBuild = ${JSON.stringify(name)};\n`);
  appendFileSync(join(dir, "kvondaci.js"), `\nwindow.programBuild = ${JSON.stringify(name)};\n`);
  // A custom section at the end of the module: the same program, other bytes.
  const section = Buffer.from(`build ${name}`);
  appendFileSync(join(dir, "kvondaci.wasm"), Buffer.concat([Buffer.from([0, section.length + 1, 0]), section]));
  execFileSync("python3", [kPublish, kWorkerTemplate, dir]);
  return dir;
}
const buildOf = (dir) => /const kBuild = "([0-9a-f]+)"/.exec(readFileSync(join(dir, "sw.js"), "utf8"))[1];

// In the page: our caches, and what the current one holds, name by name, as SHA-256.
function cachedFiles() {
  return (async () => {
    const hex = async (b) => Array.from(new Uint8Array(await crypto.subtle.digest("SHA-256", b)),
                                        (x) => x.toString(16).padStart(2, "0")).join("");
    const names = (await caches.keys()).filter((n) => n.startsWith("kvondaci "));
    const files = {};
    for (const name of names) {
      const cache = await caches.open(name);
      for (const request of await cache.keys()) {
        files[`${name.split(" ").pop()} ${new URL(request.url).pathname}`] =
          await hex(await (await cache.match(request)).arrayBuffer());
      }
    }
    return { names: names.map((n) => n.split(" ").pop()), files };
  })();
}
const sha256 = (dir, name) => python(`import hashlib, sys
print(hashlib.sha256(open(sys.argv[1], "rb").read()).hexdigest())`, join(dir, name)).trim();
function expectedCache(dir) {
  const build = buildOf(dir);
  const files = {};
  for (const name of workerFiles(dir)) {
    files[`${build} ${kPrefix}${name}`] = sha256(dir, name);
  }
  return { names: [build], files };
}
function assertCache(seen, dir) {
  const wanted = expectedCache(dir);
  assert.deepEqual(seen.names, wanted.names, "caches");
  const names = [...new Set([...Object.keys(seen.files), ...Object.keys(wanted.files)])].sort();
  const differing = names.filter((n) => seen.files[n] !== wanted.files[n])
    .map((n) => `${n}: ${seen.files[n]} for ${wanted.files[n]}`);
  assert.deepEqual(differing, []);
}

// Until the worker of the folder's build is active, no other is on its way, and its cache, the
// only one of ours, holds every file (the page may see the worker active a moment before it
// sees the last of them). While no worker is on its way, the page asks for an update check now
// and then: the browser's own check after a navigation joins one that is still running, so a
// check that began before the folder was whole can leave the new build for the next visit.
async function waitForCache(page, dir) {
  const count = workerFiles(dir).length;
  const look = ([build, files, nudge]) => (async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    if (!registration || registration.installing || registration.waiting) return "busy";
    const names = (await caches.keys()).filter((n) => n.startsWith("kvondaci "));
    if (registration.active?.state === "activated" && names.length === 1 &&
        names[0].endsWith(` ${build}`) &&
        (await (await caches.open(names[0])).keys()).length === files) return "ready";
    if (nudge) await registration.update().catch(() => {});
    return "idle";
  })();
  // waitForFunction takes a promise for a truthy answer: asked in a loop instead.
  let idleSince;
  for (const started = Date.now(); Date.now() - started < kCacheWaitMs;) {
    const nudge = idleSince !== undefined && Date.now() - idleSince > kUpdateNudgeMs;
    const seen = await page.evaluate(look, [buildOf(dir), count, nudge]).catch(() => "busy");
    if (seen === "ready") return;
    idleSince = seen === "idle" && !nudge ? (idleSince ?? Date.now()) : undefined;
    await page.waitForTimeout(100);
  }
  const last = await page.evaluate(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    const state = (w) => w && w.state;
    return { active: state(registration?.active), installing: state(registration?.installing),
             waiting: state(registration?.waiting), page: window.pageBuild,
             caches: (await caches.keys()).map((n) => n.split(" ").pop()) };
  }).catch((e) => e.message);
  assert.fail(`the cache of build ${buildOf(dir)} did not come: ${JSON.stringify(last)}`);
}

let browser;
before(async () => { browser = await launch(); });
after(async () => {
  await browser?.close();
  rmSync(scratch, { recursive: true, force: true });
});

describe("the folder and the zip", () => {
  test("the folder holds only what a player loads, by relative addresses", () => {
    const files = pageFiles(kWebDir);
    assert.ok(!files.some((f) => /faulty|test/.test(f)), `a test's file is published: ${files}`);
    for (const needed of ["index.html", "page.js", "page.css", "kvondaci.js", "kvondaci.wasm", "sw.js",
                          "manifest.webmanifest", "kvondaci-192.png", "kvondaci-512.png",
                          "kvondaci-maskable-512.png"]) {
      assert.ok(files.includes(needed), `${needed} is missing`);
    }
    const html = readFileSync(join(kWebDir, "index.html"), "utf8");
    const manifest = readFileSync(join(kWebDir, "manifest.webmanifest"), "utf8");
    const addresses = [...html.matchAll(/(?:src|href)="([^"]*)"/g)].map((m) => m[1])
      .concat([...manifest.matchAll(/"(?:src|start_url|scope|id)": "([^"]*)"/g)].map((m) => m[1]));
    assert.ok(addresses.length > 5);
    for (const address of addresses) {
      assert.ok(!/^(\/|[a-z]+:)/.test(address), `not relative: ${address}`);
    }
  });

  test("every file has its .gz and .br beside it, of its own bytes, the worker too", () => {
    const files = pageFiles(kWebDir);
    const plain = files.filter((f) => !/\.(gz|br)$/.test(f));
    assert.ok(plain.includes("sw.js"));
    const stale = [];
    for (const name of plain) {
      const body = readFileSync(join(kWebDir, name));
      for (const [suffix, unpack] of [[".gz", gunzipSync], [".br", brotliDecompressSync]]) {
        if (!files.includes(name + suffix) ||
            !unpack(readFileSync(join(kWebDir, name + suffix))).equals(body)) stale.push(name + suffix);
      }
    }
    assert.deepEqual(stale, [], "missing or not of the file's bytes");
  });

  test("index.html preloads every module of the page, and only those", () => {
    // The modules page.js reaches through its static imports.
    const reached = new Set();
    const visit = (name) => {
      if (reached.has(name)) return;
      reached.add(name);
      const code = readFileSync(join(kWebDir, name), "utf8");
      for (const [, imported] of code.matchAll(/^import\s[^;]*?from\s+"\.\/([^"]+)"/gms)) visit(imported);
    };
    visit("page.js");
    const html = readFileSync(join(kWebDir, "index.html"), "utf8");
    const preloaded = [...html.matchAll(/<link rel="modulepreload" href="([^"]+)">/g)].map((m) => m[1]);
    assert.deepEqual(preloaded.slice().sort(), [...reached].sort());
    assert.ok(reached.has("scene.js") && reached.has("fit.js"), [...reached].join(" "));
  });

  test("the tests' hooks are in test-web/ only: the faulty program, the state, the probe", () => {
    // Each as the published folder would carry it: a name in the page's code, an export of the
    // program's module, the probe's fields.
    const hooks = ["kvondaci-faulty", "kvondaci_state", "captureFrames", "firstFrameAt",
                   "frameTimes", "test_page"];
    const holding = (dir, files) => Object.fromEntries(hooks.map((hook) =>
      [hook, files.filter((f) => readFileSync(join(dir, f)).includes(hook))]));
    const published = holding(kWebDir, pageFiles(kWebDir));
    assert.deepEqual(Object.entries(published).filter(([, files]) => files.length), [],
                     "a test's hook is published");
    // And the test page has each, so the look above looks for what is there to find.
    const test = holding(kTestWebDir, pageFiles(kTestWebDir));
    assert.deepEqual(Object.entries(test).filter(([, files]) => !files.length).map(([h]) => h), []);
    assert.ok(test.kvondaci_state.includes("kvondaci.js"), "the test program lacks the state");
  });

  test("the zip: the folder's files, index.html at its root, the same bytes from the same folder",
       () => {
    const entries = zipEntries(kZip);
    assert.deepEqual(entries.map(([name]) => name), pageFiles(kWebDir));
    for (const [name, date, mode, digest] of entries) {
      assert.equal(digest, sha256(kWebDir, name), name);
      assert.deepEqual(date, [1980, 1, 1, 0, 0, 0]);
      assert.equal(mode, 0o100644);
    }
    // Written again from a copy of the folder, elsewhere, later: byte for byte.
    const copy = join(scratch, "copy");
    cpSync(kWebDir, copy, { recursive: true });
    execFileSync("python3", [kPublish, kWorkerTemplate, copy, join(scratch, "again.zip")]);
    assert.ok(readFileSync(join(scratch, "again.zip")).equals(readFileSync(kZip)));
    assert.ok(readFileSync(join(copy, "sw.js")).equals(readFileSync(join(kWebDir, "sw.js"))));
  });
});

describe("published at a sub-path", () => {
  test("installable: the manifest as the browser reads it, and nothing missing", async () => {
    const site = await serve({ dirs: [kWebDir], prefix: kPrefix });
    const profile = mkdtempSync(join(scratch, "profile-"));
    const context = await launchPersistent(profile);
    try {
      const page = watchProblems(context.pages()[0] || await context.newPage());
      await page.goto(site.url);
      await waitForCache(page, kWebDir);
      const cdp = await context.newCDPSession(page);
      const { installabilityErrors } = await cdp.send("Page.getInstallabilityErrors");
      assert.deepEqual(installabilityErrors, []);
      const { url, data } = await cdp.send("Page.getAppManifest");
      assert.equal(url, `${site.url}manifest.webmanifest`);
      const manifest = JSON.parse(data);
      assert.equal(manifest.name, "Kvondáci");
      assert.ok(manifest.short_name && manifest.short_name.length <= 12);
      assert.equal(new URL(manifest.start_url, url).href, site.url);
      assert.ok(["fullscreen", "standalone"].includes(manifest.display));
      assert.equal(manifest.orientation, "landscape");
      assert.deepEqual(manifest.icons.map((i) => [i.sizes, i.purpose]),
                       [["192x192", "any"], ["512x512", "any"], ["512x512", "maskable"]]);
      assert.ok(site.requests.every((p) => p.startsWith(kPrefix)), `${site.requests}`);
      assert.deepEqual(page.problems, []);
    } finally {
      await context.close();
      await site.stop();
    }
  });

  test("a reload after one visit plays offline", async () => {
    const site = await serve({ dirs: [kWebDir], prefix: kPrefix });
    const context = await browser.newContext();
    try {
      const page = await context.newPage();
      await page.goto(site.url);
      await waitForCache(page, kWebDir);
      assertCache(await page.evaluate(cachedFiles), kWebDir);
      await site.stop();
      await page.reload();
      await startPublished(page);
      assert.ok(await canvasMoves(page), "no frames offline");
    } finally {
      await context.close();
      await site.stop();
    }
  });

  test("a new build takes the cache over whole; one caught half uploaded installs nothing",
       async () => {
    const first = markedBuild("first");
    const second = markedBuild("second");
    // The third build's worker is up, its program not yet: the second's kvondaci.js is still there.
    const third = markedBuild("third");
    const thirdProgram = readFileSync(join(third, "kvondaci.js"));
    cpSync(join(second, "kvondaci.js"), join(third, "kvondaci.js"));
    const site = await serve({ dirs: [first], prefix: kPrefix });
    const context = await browser.newContext();
    try {
      const page = watchProblems(await context.newPage());
      const marks = () => page.evaluate(() => [window.pageBuild, window.programBuild]);
      await page.goto(site.url);
      await waitForCache(page, first);
      // Served over the first: the page still waiting for its click takes the second at once.
      site.dirs = [second];
      await page.reload();
      await waitForCache(page, second);
      await page.waitForFunction(() => window.pageBuild === "second", null, { timeout: 20000 });
      assert.deepEqual(await marks(), ["second", "second"]);
      assertCache(await page.evaluate(cachedFiles), second);
      await startPublished(page);
      assert.ok(await canvasMoves(page), "the second build does not play");
      // Half uploaded: the worker does not install, the second build stays whole.
      site.dirs = [third];
      await page.reload();
      await page.evaluate(async () => {
        const registration = await navigator.serviceWorker.getRegistration();
        await registration.update().catch(() => {});
      });
      // Once the refused install is over, before the upload is done, the second is still whole.
      const installing = () => page.evaluate(async () =>
        Boolean((await navigator.serviceWorker.getRegistration()).installing));
      for (const started = Date.now(); await installing();) {
        assert.ok(Date.now() - started < kCacheWaitMs, "the refused install did not end");
        await page.waitForTimeout(100);
      }
      assert.deepEqual(await marks(), ["second", "second"]);
      assertCache(await page.evaluate(cachedFiles), second);
      // The upload done, the next update check brings the third, whole, and the page still
      // waiting for its click takes it. The check comes from the idle page, not from a reload:
      // Chromium holds back a worker whose install ends during a navigation (seen for minutes).
      writeFileSync(join(third, "kvondaci.js"), thirdProgram);
      await waitForCache(page, third);
      await page.waitForFunction(() => window.pageBuild === "third", null, { timeout: 20000 });
      assert.deepEqual(await marks(), ["third", "third"]);
      assertCache(await page.evaluate(cachedFiles), third);
    } finally {
      await context.close();
      await site.stop();
    }
  });

  test("inside another page's frame: a click gives the game the focus, the clock stops without it",
       async () => {
    const host = `<!doctype html><title>Hry</title><link rel="icon" href="data:,">
      <button id="elsewhere">Jinde</button>
      <iframe id="game" src="${kPrefix}" width="700" height="420" allow="fullscreen"></iframe>`;
    // The test page, for its probe: the frame's focus is the page's, whichever program it runs.
    const site = await serve({ dirs: [kTestWebDir, kWebDir], prefix: kPrefix,
                               extra: { "/host/": host } });
    const context = await browser.newContext({ viewport: { width: 900, height: 600 } });
    try {
      const page = await context.newPage();
      await page.goto(`${site.origin}/host/`);
      const frame = page.frameLocator("#game");
      await page.waitForFunction(() => document.getElementById("game").contentWindow.kvondaci);
      const game = page.frames().find((f) => f.url().includes(kPrefix));
      watchProblems(page);
      await game.waitForFunction(() => window.kvondaci !== undefined);
      await frame.locator("#overlay").click();
      await game.waitForFunction(() => window.kvondaci.instance !== null && window.kvondaci.frames > 2);
      assert.ok(await game.evaluate(() => document.hasFocus()));
      const stopped = async () => {
        await page.waitForTimeout(3 * kFrameMs);
        const f0 = await frames(game);
        await page.waitForTimeout(10 * kFrameMs);
        return (await frames(game)) === f0;
      };
      assert.ok(!(await stopped()), "no frames with the focus");
      await page.locator("#elsewhere").click();
      assert.ok(await stopped(), "frames ran without the focus");
      // A click on the game in the frame: the focus and the clock come back.
      const box = await frame.locator("#canvas").boundingBox();
      await page.mouse.click(box.x + box.width / 2, box.y + box.height / 4);
      await game.waitForFunction(() => document.hasFocus());
      assert.ok(!(await stopped()), "the clock did not come back");
      assert.deepEqual(page.problems, []);
    } finally {
      await context.close();
      await site.stop();
    }
  });
});
