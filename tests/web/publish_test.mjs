// The folder to publish and the zip, in headless Chromium: the page from a sub-path and inside
// another page's frame, installable, playing offline after one visit, and a new build taking the
// cache over as a whole. Run by scripts/web.sh --test (node --test).
//
//   KVONDACI_WEB_DIR        build-web/web, the folder a player's browser loads
//   KVONDACI_TEST_WEB_DIR   build-web/test-web, the test page and its programs
//   KVONDACI_WEB_ZIP        build-web/kvondaci-web.zip
//   KVONDACI_NODE_REPLAY    build-web/tools/kvondaci-replay.js, which draws the first picture
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { appendFileSync, cpSync, existsSync, mkdtempSync, readdirSync, readFileSync, rmSync,
         statSync,
         writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { brotliDecompressSync, gunzipSync } from "node:zlib";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { after, before, canvasMoves, describe, frames, kTestWebDir, kWebDir, launch,
         launchPersistent, serve, startPublished, test, watchProblems, within } from "./browser.mjs";
import { kStrings } from "../../web/strings.js";

const kZip = process.env.KVONDACI_WEB_ZIP;
const kRepo = join(dirname(fileURLToPath(import.meta.url)), "../..");
const kPublish = join(kRepo, "web/publish.py");
const kWorkerTemplate = join(dirname(kPublish), "sw.js");
const kPrefix = "/games/kvondaci/";
const kFrameMs = 40;
const kCacheWaitMs = 30000;
const kUpdateNudgeMs = 1500;
// One look at the worker and the caches: the page may not answer while it navigates.
const kLookMs = 10000;
assert.ok(kZip, "set KVONDACI_WEB_ZIP");
const kReplay = process.env.KVONDACI_NODE_REPLAY;
assert.ok(kReplay, "set KVONDACI_NODE_REPLAY");
const kFirstFrame = "first-frame.avif";
const kFirstFrameBudget = 24 * 1024;
// The pictures no start loads, with their sizes: the store screenshots and the link preview.
const kStorePictures = { "screenshot-playing.png": [1226, 720], "screenshot-over.png": [1226, 720],
                         "screenshot-phone.png": [1560, 720], "link-preview.png": [1200, 630] };
const kPreview = "link-preview.png";
// A first visit, the page and its worker together, served with brotli: its bytes at most this,
// the goal, a little above what the page takes (docs/PERFORMANCE.md): what the page gains must
// be paid for where it is, or this line changed with a reason.
const kFirstVisitBudget = 450000;
// Some game portals take no file over this, as they serve it.
const kFileLimit = 512 * 1024;

const scratch = mkdtempSync(join(tmpdir(), "kvondaci-publish-"));
const pageFiles = (dir) => readdirSync(dir, { recursive: true, withFileTypes: true })
  .filter((e) => e.isFile()).map((e) => join(e.parentPath ?? e.path, e.name).slice(dir.length + 1)).sort();
// What the worker caches: every file but itself, the precompressed copies that servers hand
// out under the plain file's address, and the pictures no start loads.
const workerFiles = (dir) => {
  const files = pageFiles(dir);
  return files.filter((n) => n !== "sw.js" && !(n in kStorePictures) &&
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

// In the page: its registration's workers, the page's build and our caches, for a wait's
// message.
const workers = () => (async () => {
  const registration = await navigator.serviceWorker.getRegistration();
  const state = (w) => w && w.state;
  return { active: state(registration?.active), installing: state(registration?.installing),
           waiting: state(registration?.waiting), page: window.pageBuild,
           caches: (await caches.keys()).map((n) => n.split(" ").pop()) };
})();
const seenWorkers = (page) =>
  within(kLookMs, "the page", page.evaluate(workers)).then(JSON.stringify, (e) => e.message);

// In the page, once it answers: a page still waiting for its first click reloads itself when a
// new build's worker takes over, at any moment after it loaded, and a look that the reload cut
// off is asked again of the page it brought.
// `ready`, if given, is waited for in the page before each look.
async function ask(page, look, arg, ready) {
  for (let tries = 1; ; ++tries) {
    try {
      if (ready) await page.waitForFunction(ready);
      return await page.evaluate(look, arg);
    } catch (e) {
      if (tries === 5 || !/Execution context was destroyed/.test(e.message)) throw e;
      await page.waitForLoadState();
    }
  }
}
// The builds of the page's script and of the program's, once the program has come.
const marksOf = (page) => ask(page, () => [window.pageBuild, window.programBuild], undefined,
                              () => window.programBuild !== undefined);

// Until the worker of the folder's build is active, no other is on its way, and its cache, the
// only one of ours, holds every file (the page may see the worker active a moment before it
// sees the last of them). While no worker is on its way, the page asks for an update check now
// and then: the browser's own check after a navigation joins one that is still running, so a
// check that began before the folder was whole can leave the new build for the next visit.
// A look does not wait for the check it asks for, and one the page does not answer in time
// counts as busy: page.evaluate has no time limit of its own.
async function waitForCache(page, dir) {
  const count = workerFiles(dir).length;
  const look = ([build, files, nudge]) => (async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    if (!registration || registration.installing || registration.waiting) return "busy";
    const names = (await caches.keys()).filter((n) => n.startsWith("kvondaci "));
    if (registration.active?.state === "activated" && names.length === 1 &&
        names[0].endsWith(` ${build}`) &&
        (await (await caches.open(names[0])).keys()).length === files) return "ready";
    if (nudge) registration.update().catch(() => {});
    return "idle";
  })();
  // waitForFunction takes a promise for a truthy answer: asked in a loop instead.
  let idleSince;
  for (const started = Date.now(); Date.now() - started < kCacheWaitMs;) {
    const nudge = idleSince !== undefined && Date.now() - idleSince > kUpdateNudgeMs;
    const seen = await within(kLookMs, "the page", page.evaluate(look, [buildOf(dir), count, nudge]))
      .catch(() => "busy");
    if (seen === "ready") return;
    idleSince = seen === "idle" && !nudge ? (idleSince ?? Date.now()) : undefined;
    await page.waitForTimeout(100);
  }
  assert.fail(`the cache of build ${buildOf(dir)} did not come: ${await seenWorkers(page)}`);
}

// Chromium can leave a context unclosed whose page is reloading under its worker: the bounded
// close makes that a failure that says so, and the browser's close at the end takes the context
// with it.
const kCloseMs = 60000;
const closeContext = (context) => within(kCloseMs, "closing the context", context.close());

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
                          "manifest.webmanifest", "kvondaci-192.png", "kvondaci-512.webp",
                          "kvondaci-maskable-512.webp", kFirstFrame, ...Object.keys(kStorePictures)]) {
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

  test("every file a start loads has its .gz and .br beside it, of its own bytes, the worker too", () => {
    const files = pageFiles(kWebDir);
    const plain = files.filter((f) => !/\.(gz|br)$/.test(f) && !(f in kStorePictures));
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
    // The modules page.js reaches through its static imports (the modules are minified: an
    // import need not start a line).
    const reached = new Set();
    const visit = (name) => {
      if (reached.has(name)) return;
      reached.add(name);
      const code = readFileSync(join(kWebDir, name), "utf8");
      for (const [, imported] of code.matchAll(/\bimport\s*(?:[\w$*{}\s,]+?from\s*)?"\.\/([^"]+)"/g)) {
        visit(imported);
      }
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

  test("no file over 512 KiB as served with brotli", () => {
    const over = pageFiles(kWebDir).filter((f) => f.endsWith(".br"))
      .map((f) => [f, statSync(join(kWebDir, f)).size]).filter(([, size]) => size > kFileLimit);
    assert.deepEqual(over, []);
  });

  test("the zip: what a browser loads, no precompressed copies, index.html at its root, " +
       "the same bytes from the same folder", () => {
    const entries = zipEntries(kZip);
    const loaded = pageFiles(kWebDir).filter((f) => !/\.(gz|br)$/.test(f));
    assert.deepEqual(entries.map(([name]) => name), loaded);
    assert.ok(loaded.includes("kvondaci.wasm") && loaded.includes("sw.js"), `${loaded}`);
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

describe("the first picture and the link preview", () => {
  test("the replay tool's frame of web/first_frame.replay as AVIF, 613 × 360, within its budget, " +
       "the same bytes when made again", () => {
    const picture = readFileSync(join(kWebDir, kFirstFrame));
    assert.ok(picture.length <= kFirstFrameBudget, `${picture.length} bytes`);
    // The file type box's brand, and the picture's size from its spatial extent box ("ispe",
    // then a version and flags word, then width and height).
    assert.equal(picture.toString("latin1", 4, 12), "ftypavif");
    const extent = picture.indexOf("ispe", 0, "latin1");
    assert.ok(extent > 0, "no ispe box");
    assert.deepEqual([picture.readUInt32BE(extent + 8), picture.readUInt32BE(extent + 12)], [613, 360]);
    const again = join(scratch, "first-frame-again.avif");
    execFileSync("cmake", [`-DREPLAY=${kReplay}`, "-DRUNNER=node|--no-experimental-fetch",
                           `-DSCRIPT=${join(kRepo, "web/first_frame.replay")}`, "-DAVIFENC=avifenc",
                           `-DWORK=${join(scratch, "first-frame")}`, `-DOUTPUT=${again}`,
                           "-P", join(kRepo, "cmake/first_frame.cmake")]);
    assert.ok(readFileSync(again).equals(picture), "made again, the picture differs");
  });

  // The head's link preview tags, name (or property) to content.
  const previewOf = (html) => Object.fromEntries([...html.matchAll(
    /<meta (?:property|name)="((?:og|twitter):[a-z_:]+)" content="([^"]*)">/g)].map((m) => [m[1], m[2]]));
  const kAlways = ["og:description", "og:locale", "og:locale:alternate", "og:site_name", "og:title",
                   "og:type", "twitter:card"];
  test("the folder's preview: title, description, site, languages and card, and no address", () => {
    const preview = previewOf(readFileSync(join(kWebDir, "index.html"), "utf8"));
    assert.deepEqual(Object.keys(preview).sort(), kAlways);
    assert.equal(preview["og:title"], "Kvondáci");
    assert.equal(preview["og:site_name"], "Kvondáci");
    // The page's own language first, the one it speaks to every other browser beside it.
    assert.equal(preview["og:locale"], "cs_CZ");
    assert.equal(preview["og:locale:alternate"], "en_US");
    assert.equal(preview["twitter:card"], "summary_large_image");
    assert.ok(preview["og:description"].length > 20);
  });

  const page = (siteUrl) => {
    const out = join(scratch, "index-preview.html");
    execFileSync("cmake", [`-DSOURCE=${join(kRepo, "web/index.html")}`, `-DOUTPUT=${out}`,
                           `-DSITE_URL=${siteUrl}`, `-DPICTURE=${kPreview}`, "-P",
                           join(kRepo, "cmake/page_index.cmake")]);
    return readFileSync(out, "utf8");
  };
  for (const siteUrl of ["https://example.org/games/kvondaci/", "https://example.org/games/kvondaci"]) {
    test(`published at ${siteUrl}: the preview's addresses are absolute, the rest as it was`, () => {
      const html = page(siteUrl);
      const preview = previewOf(html);
      const picture = `https://example.org/games/kvondaci/${kPreview}`;
      const alt = preview["og:image:alt"];
      assert.ok(alt?.length > 40 && /kvondác/.test(alt), alt);
      assert.deepEqual(preview, {
        ...previewOf(readFileSync(join(kWebDir, "index.html"), "utf8")),
        "og:url": "https://example.org/games/kvondaci/", "og:image": picture,
        "og:image:type": "image/png", "og:image:width": "1200", "og:image:height": "630",
        "og:image:alt": alt, "twitter:image": picture, "twitter:image:alt": alt });
      // Only the preview differs from the folder's page.
      const withoutPreview = (text) => text.replace(/<meta (property|name)="(og|twitter):[^\n]*\n/g, "");
      assert.equal(withoutPreview(html), withoutPreview(readFileSync(join(kWebDir, "index.html"), "utf8")));
    });
  }
});

describe("the store pictures", () => {
  // Each picture's size and, for a few, how it lies over the playing scene at scale 2: every
  // 2 × 2 block one colour, the phone's picture that scene between two page-coloured borders,
  // the preview the scene with 10 columns cut on the left and 90 rows at the bottom.
  const kLook = `import json, sys
sys.path.insert(0, sys.argv[1])
import store_picture
from pathlib import Path
folder = Path(sys.argv[2])
pictures = {n: store_picture.read_rgb(folder / n) for n in json.loads(sys.argv[3])}
def block_free(rows):
    return all(r[x:x + 3] == r[x + 3:x + 6] and rows[y + 1][x:x + 6] == r[x:x + 6]
               for y in range(0, len(rows), 2) for r in [rows[y]] for x in range(0, len(r), 6))
_, _, scene = pictures["screenshot-playing.png"]
_, _, phone = pictures["screenshot-phone.png"]
_, _, preview = pictures["link-preview.png"]
border = bytes.fromhex("1d1f21") * 167
print(json.dumps({
  "sizes": {n: [w, h] for n, (w, h, _) in pictures.items()},
  "blocks": {n: block_free(pictures[n][2]) for n in ["screenshot-playing.png", "screenshot-over.png"]},
  "phone": all(r[:len(border)] == border and r[-len(border):] == border and
               r[len(border):-len(border)] == s for r, s in zip(phone, scene)),
  "preview": all(r == s[30:30 + 3600] for r, s in zip(preview, scene[:630])),
}))`;
  const look = (dir) => JSON.parse(python(kLook, join(kRepo, "cmake"), dir,
                                          JSON.stringify(Object.keys(kStorePictures))));

  test("the scene at scale 2, each picture its own size, the phone's and the preview cut from it, " +
       "none in the worker's cache", () => {
    const seen = look(kWebDir);
    assert.deepEqual(seen.sizes, kStorePictures);
    assert.deepEqual(seen.blocks, { "screenshot-playing.png": true, "screenshot-over.png": true },
                     "a picture is not the scene's pixels enlarged");
    assert.ok(seen.phone, "the phone's picture is not the playing scene on the page's colour");
    assert.ok(seen.preview, "the preview is not the playing scene cut to 1200 × 630");
    const worker = readFileSync(join(kWebDir, "sw.js"), "utf8");
    for (const name of Object.keys(kStorePictures)) {
      assert.ok(!worker.includes(`"${name}"`), name);
      assert.ok(!existsSync(join(kWebDir, `${name}.gz`)) && !existsSync(join(kWebDir, `${name}.br`)),
                `${name} is precompressed`);
    }
    assert.ok(worker.includes(`"${kFirstFrame}"`));
  });

  test("the manifest's screenshots and category, and the AppStream metadata's, are these", () => {
    const manifest = JSON.parse(readFileSync(join(kWebDir, "manifest.webmanifest"), "utf8"));
    assert.deepEqual(manifest.categories, ["games"]);
    assert.deepEqual(manifest.screenshots.map((s) => [s.src, s.sizes, s.type, s.form_factor]),
      [["screenshot-playing.png", "1226x720", "image/png", "wide"],
       ["screenshot-over.png", "1226x720", "image/png", "wide"],
       ["screenshot-phone.png", "1560x720", "image/png", "narrow"]]);
    for (const shot of manifest.screenshots) {
      assert.equal(shot.sizes, kStorePictures[shot.src].join("x"), shot.src);
      assert.ok(shot.label.length > 10, shot.src);
    }
    // The desktop build's metadata, written for a site: its screenshots lie in this folder.
    const site = "https://example.org/games/kvondaci/";
    const metainfo = join(scratch, "metainfo.xml");
    execFileSync("cmake", [`-DSOURCE=${join(kRepo, "window/desktop/data/cz.kvondaci.kvondaci.metainfo.xml.in")}`,
                           `-DOUTPUT=${metainfo}`, "-DAPP_ID=cz.kvondaci.kvondaci", "-DSUMMARY=x",
                           "-DVERSION=1", `-DSITE_URL=${site}`, "-P",
                           join(kRepo, "window/desktop/metainfo.cmake")]);
    const images = [...readFileSync(metainfo, "utf8").matchAll(
      /<image type="source" width="(\d+)" height="(\d+)">([^<]+)<\/image>/g)];
    assert.deepEqual(images.map(([, w, h, address]) => [address, [Number(w), Number(h)]]),
      ["screenshot-playing.png", "screenshot-over.png"].map((n) => [site + n, kStorePictures[n]]));
  });

  test("store_picture.py: bad input gets a clear error and no picture", () => {
    const tool = join(kRepo, "cmake/store_picture.py");
    const frame = join(kWebDir, "screenshot-over.png");
    const notPng = join(kWebDir, "manifest.webmanifest");
    // arguments after the tool's, and the error's words
    const cases = [
      [[notPng, "2", "10x10", "#000000"], /is not a PNG file/],
      [[join(scratch, "missing.png"), "2", "10x10", "#000000"], /cannot read .*missing\.png/],
      [[frame, "0", "10x10", "#000000"], /scale must be a whole number from 1 to 8/],
      [[frame, "2", "10x0", "#000000"], /size must be WIDTHxHEIGHT/],
      [[frame, "2", "4000x10", "#000000"], /size must be WIDTHxHEIGHT/],
      [[frame, "2", "10x10", "black"], /background must be #rrggbb/],
      [[frame, "2", "10x10", "#00zz00"], /background must be #rrggbb/],
      [[frame, "2", "10x10", "#000000", "x,1"], /corner must be X,Y/],
    ];
    for (const [args, error] of cases) {
      const output = join(scratch, "bad-picture.png");
      const [source, ...rest] = args;
      let failed;
      try {
        execFileSync("python3", [tool, source, ...rest.slice(0, 3), output, ...rest.slice(3)],
                     { stdio: "pipe" });
      } catch (e) {
        failed = e.stderr.toString();
      }
      assert.match(failed ?? "(exit 0)", error, args.join(" "));
      assert.ok(!existsSync(output) && !existsSync(`${output}.part`), `a picture for ${args.join(" ")}`);
    }
  });

  test("made again from web/screenshot_playing.replay: the same bytes", () => {
    const again = mkdtempSync(join(scratch, "again-"));
    const names = ["screenshot-playing.png=1226x720", "screenshot-phone.png=1560x720",
                   "link-preview.png=1200x630=-10,0"];
    execFileSync("cmake", [`-DREPLAY=${kReplay}`, "-DRUNNER=node|--no-experimental-fetch",
                           `-DSCRIPT=${join(kRepo, "web/screenshot_playing.replay")}`, "-DPYTHON=python3",
                           `-DTOOL=${join(kRepo, "cmake/store_picture.py")}`,
                           `-DWORK=${join(scratch, "screenshot-work")}`, "-DSCALE=2", "-DBACKGROUND=#1d1f21",
                           `-DPICTURES=${names.map((n) => join(again, n)).join("|")}`,
                           "-P", join(kRepo, "cmake/screenshots.cmake")]);
    for (const name of names.map((n) => n.split("=")[0])) {
      assert.ok(readFileSync(join(again, name)).equals(readFileSync(join(kWebDir, name))), name);
    }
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
      // The browser's own checks, which may wait for the worker: bounded like a look.
      const { installabilityErrors } = await within(kLookMs, "Page.getInstallabilityErrors",
                                                    cdp.send("Page.getInstallabilityErrors"));
      assert.deepEqual(installabilityErrors, []);
      const { url, data, errors } = await within(kLookMs, "Page.getAppManifest",
                                                 cdp.send("Page.getAppManifest"));
      assert.equal(url, `${site.url}manifest.webmanifest`);
      assert.deepEqual(errors, [], "the browser finds fault with the manifest");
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
      await closeContext(context);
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
      await closeContext(context);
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
      const marks = () => marksOf(page);
      await page.goto(site.url);
      await waitForCache(page, first);
      // Served over the first: the page still waiting for its click takes the second at once.
      site.dirs = [second];
      await page.reload();
      await waitForCache(page, second);
      await page.waitForFunction(() => window.pageBuild === "second", null, { timeout: 20000 });
      assert.deepEqual(await marks(), ["second", "second"]);
      assertCache(await ask(page, cachedFiles), second);
      await startPublished(page);
      assert.ok(await canvasMoves(page), "the second build does not play");
      // Half uploaded: the worker does not install, the second build stays whole.
      site.dirs = [third];
      await page.reload();
      await within(kCacheWaitMs, "the update check", page.evaluate(async () => {
        const registration = await navigator.serviceWorker.getRegistration();
        await registration.update().catch(() => {});
      }));
      // Once the refused install is over, before the upload is done, the second is still whole.
      const installing = () => within(kLookMs, "the page", page.evaluate(async () =>
        Boolean((await navigator.serviceWorker.getRegistration()).installing)));
      for (const started = Date.now(); await installing();) {
        if (Date.now() - started > kCacheWaitMs) {
          assert.fail(`the refused install did not end: ${await seenWorkers(page)}`);
        }
        await page.waitForTimeout(100);
      }
      assert.deepEqual(await marks(), ["second", "second"]);
      assertCache(await ask(page, cachedFiles), second);
      // The upload done, the next update check brings the third, whole, and the page still
      // waiting for its click takes it. The check comes from the idle page, not from a reload:
      // Chromium can hold back for minutes a worker whose install ends during a navigation.
      writeFileSync(join(third, "kvondaci.js"), thirdProgram);
      await waitForCache(page, third);
      await page.waitForFunction(() => window.pageBuild === "third", null, { timeout: 20000 });
      assert.deepEqual(await marks(), ["third", "third"]);
      assertCache(await ask(page, cachedFiles), third);
    } finally {
      await closeContext(context);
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
      await closeContext(context);
      await site.stop();
    }
  });
});

describe("a first visit's download", () => {
  test("each file comes once, through the HTTP cache into the worker's, within the budget",
       async () => {
    const site = await serve({ dirs: [kWebDir], prefix: kPrefix, precompressed: true });
    const context = await browser.newContext();
    try {
      const page = watchProblems(await context.newPage());
      await page.goto(site.url);
      await waitForCache(page, kWebDir);
      assertCache(await page.evaluate(cachedFiles), kWebDir);
      // The browser asks for the worker's script again at each update check: its first answer
      // is the visit's.
      const first = new Map();
      const again = [];
      for (const [path, bytes] of site.sent) {
        if (!first.has(path)) first.set(path, bytes);
        else if (path !== `${kPrefix}sw.js`) again.push(path);
      }
      assert.deepEqual(again, [], "downloaded more than once");
      const bytes = [...first.values()].reduce((a, b) => a + b, 0);
      console.log(`first visit: ${bytes} bytes in ${first.size} files: ` +
                  [...first].map(([p, b]) => `${p.slice(kPrefix.length) || "index.html"} ${b}`).join(", "));
      assert.ok(bytes <= kFirstVisitBudget, `a first visit downloads ${bytes} bytes, over ${kFirstVisitBudget}`);
      assert.deepEqual(page.problems, []);
    } finally {
      await closeContext(context);
      await site.stop();
    }
  });
});

describe("a file the worker's cache has lost", () => {
  // In the page: our cache without one of its files, as after an eviction.
  const forget = (name) => (async () => {
    const [cacheName] = (await caches.keys()).filter((n) => n.startsWith("kvondaci "));
    return (await caches.open(cacheName)).delete(new URL(name, location.href).href);
  })();
  // A second visit: the page under the worker of its build.
  async function controlledPage(context, site, dir) {
    const page = watchProblems(await context.newPage());
    await page.goto(site.url);
    await waitForCache(page, dir);
    await page.reload();
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
    return page;
  }

  for (const locale of ["cs-CZ", "en-US"]) {
    test(`${locale}: never fetched into the running page, which says it must be reloaded; ` +
         "the reload has the build whole again", async () => {
      const site = await serve({ dirs: [kWebDir], prefix: kPrefix });
      const context = await browser.newContext({ locale });
      try {
        const page = await controlledPage(context, site, kWebDir);
        await startPublished(page);
        assert.ok(await page.evaluate(forget, "kvondaci.wasm"));
        const asked = site.requests.length;
        // The page asks for it again (as it would for the next program, say).
        const answer = await page.evaluate(() =>
          fetch("kvondaci.wasm").then((r) => `HTTP ${r.status}`, () => "refused"));
        assert.equal(answer, "refused");
        assert.deepEqual(site.requests.slice(asked), [], "the network was asked");
        // In the page's language, the one its <html lang> declares.
        const language = (await page.evaluate(() => document.documentElement.lang)).split("-")[0];
        const reload = kStrings[language].reload;
        await page.waitForFunction((text) => document.getElementById("errors").innerText.includes(text),
                                   reload, { timeout: 5000 });
        assert.equal(await page.locator("#overlay-text").innerText(), reload);
        // The running game goes on: it has all it needs.
        assert.ok(await canvasMoves(page), "the game stopped");
        // The refused fetch is all that went wrong.
        page.problems = page.problems.filter((p) => !/net::ERR_FAILED/.test(p));
        assert.deepEqual(page.problems, []);
        await page.reload();
        await startPublished(page);
        assert.ok(await canvasMoves(page), "no game after the reload");
        assertCache(await page.evaluate(cachedFiles), kWebDir);
      } finally {
        await closeContext(context);
        await site.stop();
      }
    });
  }

  test("another build on the server by then: the reload brings that one whole, nothing mixed",
       async () => {
    const first = markedBuild("lost-first");
    const second = markedBuild("lost-second");
    const site = await serve({ dirs: [first], prefix: kPrefix });
    const context = await browser.newContext();
    try {
      const page = await controlledPage(context, site, first);
      const marks = () => marksOf(page);
      assert.deepEqual(await marks(), ["lost-first", "lost-first"]);
      assert.ok(await page.evaluate(forget, "kvondaci.js"));
      site.dirs = [second];
      await page.reload();
      await page.waitForFunction(() => window.programBuild !== undefined);
      assert.deepEqual(await marks(), ["lost-second", "lost-second"]);
      // Its own worker takes over, with the second build whole in its cache.
      await waitForCache(page, second);
      await page.waitForFunction(() => window.programBuild !== undefined);
      assert.deepEqual(await marks(), ["lost-second", "lost-second"]);
      assertCache(await ask(page, cachedFiles), second);
      await startPublished(page);
      assert.ok(await canvasMoves(page), "the second build does not play");
    } finally {
      await closeContext(context);
      await site.stop();
    }
  });
});
