// The page under the rules that hosts put on it, one row a host: the page as it is, a
// Permissions-Policy that refuses pads and fullscreen, a strict Content-Security-Policy, a
// cross-site frame with and without allow="gamepad; fullscreen; autoplay", sandboxed frames
// with and without allow-same-origin, storage that throws, the program's .wasm sent as
// application/octet-stream, and the folder's address redirected to its slash form. In each:
// no uncaught error, no violation of the policy, no error box, and after the click the game
// plays and draws; in the opaque frame (allow-scripts alone) the page says what the host must
// allow instead. The published page is served (build-web/web, its worker too), with
// tests/web/host_watch.js first in its head. The headers that web/hosts/ gives publishers are
// rows of their own, at the top and in the opaque frame. Written once over a tab of engines.mjs, or of the
// Chromium adapter below: host_table_test.mjs, firefox_test.mjs and webkit_test.mjs run it.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { createServer } from "node:http";
import { existsSync, readFileSync, statSync } from "node:fs";
import { dirname, extname, join, normalize } from "node:path";
import { fileURLToPath } from "node:url";
import { kWebDir, launch } from "./browser.mjs";
import { kEngines } from "./engines.mjs";

assert.ok(kWebDir, "set KVONDACI_WEB_DIR");

const kTestDir = dirname(fileURLToPath(import.meta.url));
const kHostsDir = join(kTestDir, "../../web/hosts");
const kViewport = { width: 800, height: 500 };
const kStrictPolicy = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'";
const kFolder = "/games/kvondaci/";
const kReadyMs = 30000;
const kPlayMs = 15000;
const kTypes = { ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".css": "text/css",
                 ".wasm": "application/wasm", ".png": "image/png", ".webp": "image/webp",
                 ".avif": "image/avif", ".webmanifest": "application/manifest+json" };
// The headers web/hosts/_headers gives every file ("/*"), by their lower-case names.
export function publishedHeaders(text = readFileSync(join(kHostsDir, "_headers"), "utf8")) {
  const headers = {};
  let path = null;
  for (const line of text.split("\n")) {
    if (/^\S/.test(line) && !line.startsWith("#")) path = line.trim();
    const header = /^\s+([\w-]+):\s*(.+)$/.exec(line);
    if (header && path === "/*") headers[header[1].toLowerCase()] = header[2].trim();
  }
  return headers;
}

// `headers` with `origin` beside every 'self' of their Content-Security-Policy.
function withOrigin(headers, origin) {
  const policy = headers["content-security-policy"].replaceAll("'self'", `'self' ${origin}`);
  return { ...headers, "content-security-policy": policy };
}

// What the opaque frame says, in either of the page's languages.
const kOpaqueWords = /allow-same-origin/;

// Each row: how the game's page is served (`headers`, or a function of the game's origin that
// gives them; `wasmType`), where it is opened
// (`frame`: the attributes of a cross-site frame around it; `address`: the folder's address
// as the player's link has it), and what the watch does (`watch`: its query).
export const kHosts = [
  { name: "the page as it is" },
  { name: "Permissions-Policy: gamepad=(), fullscreen=()",
    headers: { "permissions-policy": "gamepad=(), fullscreen=()" } },
  { name: `Content-Security-Policy: ${kStrictPolicy}`,
    headers: { "content-security-policy": kStrictPolicy } },
  { name: "the headers of web/hosts/_headers", headers: publishedHeaders() },
  { name: "a cross-site frame", frame: "" },
  { name: "a cross-site frame with allow=\"gamepad; fullscreen; autoplay\"",
    frame: "allow=\"gamepad; fullscreen; autoplay\"" },
  { name: "a frame sandboxed allow-scripts allow-same-origin",
    frame: "sandbox=\"allow-scripts allow-same-origin\"" },
  // In a Czech browser where the engine's driver sets the language (Chromium's).
  { name: "a frame sandboxed allow-scripts alone", frame: "sandbox=\"allow-scripts\"",
    opaque: true, locale: "cs-CZ" },
  // The modules are fetched with CORS: the headers of _headers let any origin have the files,
  // and so they run in the opaque frame too. There WebKit matches 'self' to no file, so the
  // policy names the site's own origin beside it, as _headers says to.
  { name: "a frame sandboxed allow-scripts alone, under the headers of web/hosts/_headers " +
          "with the site's origin beside 'self'",
    frame: "sandbox=\"allow-scripts\"",
    headers: (origin) => withOrigin(publishedHeaders(), origin) },
  { name: "storage that throws", watch: "?storage=refused" },
  { name: ".wasm as application/octet-stream", wasmType: "application/octet-stream",
    oneWasmFetch: true },
  { name: "the folder's address without its slash", address: kFolder.replace(/\/$/, "") },
];

// The game's folder under kFolder on both 127.0.0.1 and localhost (two sites of one server),
// and a framing page at /host.html. Rows set the headers and the .wasm's type.
function serveHost(row) {
  const sockets = new Set();
  const server = createServer((request, response) => {
    const url = new URL(request.url, "http://x");
    const path = normalize(decodeURIComponent(url.pathname));
    if (path === "/host.html") {
      response.writeHead(200, { "content-type": kTypes[".html"] });
      response.end(framingPage(row, request.headers.host));
      return;
    }
    if (path === "/host_watch.js") {
      response.writeHead(200, { "content-type": kTypes[".js"], "cache-control": "no-cache" });
      response.end(readFileSync(join(kTestDir, "host_watch.js")));
      return;
    }
    if (`${path}/` === kFolder) {
      response.writeHead(301, { location: kFolder });
      response.end();
      return;
    }
    const name = path === kFolder ? "index.html" : path.slice(kFolder.length);
    const file = path.startsWith(kFolder) && join(kWebDir, name);
    if (!file || !existsSync(file) || !statSync(file).isFile()) {
      response.writeHead(404);
      response.end();
      return;
    }
    let body = readFileSync(file);
    if (name === "index.html") {
      body = body.toString().replace("<head>",
        `<head>\n<script src="/host_watch.js${row.watch || ""}"></script>`);
    }
    const type = extname(file) === ".wasm" && row.wasmType ? row.wasmType
      : kTypes[extname(file)] || "application/octet-stream";
    const headers = typeof row.headers === "function"
      ? row.headers(`http://${request.headers.host}`) : row.headers;
    response.writeHead(200, { "content-type": type, "cache-control": "no-cache",
                              ...(headers || {}) });
    response.end(body);
  });
  server.on("connection", (socket) => {
    sockets.add(socket);
    socket.on("close", () => sockets.delete(socket));
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => {
    const { port } = server.address();
    server.unref();
    resolve({
      // The host on one site, the game on another.
      host: `http://127.0.0.1:${port}/host.html`,
      game: (address = kFolder) => `http://localhost:${port}${address}`,
      stop: () => new Promise((done) => {
        server.close(() => done());
        for (const socket of sockets) socket.destroy();
      }),
    });
  }));
}

// A page that frames the game over the whole viewport and keeps the frame's latest report as
// window.hostWatch's. It is the host's own page: no policy of the game's applies to it.
function framingPage(row, hostHeader) {
  const port = hostHeader.split(":")[1];
  return `<!doctype html>
<html><head><meta charset="utf-8"><style>
html, body { margin: 0; height: 100%; overflow: hidden; }
iframe { position: absolute; left: 0; top: 0; width: 100%; height: 100%; border: 0; }
</style></head><body>
<iframe ${row.frame} src="http://localhost:${port}${kFolder}"></iframe>
<script>
let latest = null;
window.addEventListener("message", (e) => {
  if (e.data && e.data.hostWatch) latest = e.data.hostWatch;
});
window.hostWatch = { report: () => latest };
</script></body></html>`;
}

// --- Chromium, through playwright-core, as a tab of the engines' adapter. ----------------------
class Chromium {
  static async launch() {
    const self = new Chromium();
    self.browser = await launch();
    self.version = self.browser.version();
    return self;
  }
  get name() { return "chromium"; }
  get setsLocale() { return true; }
  async open({ width, height, locale }) {
    const context = await this.browser.newContext({ viewport: { width, height }, locale });
    const page = await context.newPage();
    return {
      goto: (url) => page.goto(url),
      evaluate: (fn, arg) => page.evaluate(fn, arg ?? null),
      click: (x, y) => page.mouse.click(x, y),
      close: () => context.close(),
    };
  }
  async close() { await this.browser.close(); }
}
const kAllEngines = { chromium: Chromium, ...kEngines };

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const readReport = () => window.hostWatch && window.hostWatch.report();
// The report once `until` holds for it, or the last one when `ms` have passed.
async function reportWhen(tab, until, ms) {
  const end = Date.now() + ms;
  for (;;) {
    const report = await tab.evaluate(readReport).catch(() => null);
    if ((report && until(report)) || Date.now() > end) return report;
    await sleep(100);
  }
}

export function hostTable(engineName) {
  let engine;
  const results = [];
  before(async () => {
    engine = await kAllEngines[engineName].launch();
  });
  after(async () => {
    console.log(`host table in ${engineName} ${engine?.version ?? ""}:`);
    for (const line of results) console.log(`  ${line}`);
    await engine?.close();
  });

  describe(`${engineName}: the page under its host's rules`, () => {
    for (const row of kHosts) {
      test(row.name, async (t) => {
        const site = await serveHost(row);
        const tab = await engine.open({ ...kViewport, locale: row.locale });
        t.after(async () => {
          await tab.close().catch(() => {});
          await site.stop();
        });
        await tab.goto(row.frame === undefined ? site.game(row.address) : site.host);
        let outcome = "failed";
        let report = null;
        try {
          if (row.opaque) {
            report = await reportWhen(tab, (r) => kOpaqueWords.test(r.help), kReadyMs);
            assert.ok(report, "no report from the page: its first script did not run");
            assert.match(report.help, kOpaqueWords, `the overlay says "${report.text}"`);
            // And it stays: nothing of the page runs later to take it away.
            await sleep(1000);
            report = await tab.evaluate(readReport);
            assert.match(report.help, kOpaqueWords);
            assert.equal(report.overlay.hidden, false);
            if (row.locale && engine.setsLocale) {
              assert.equal(report.language, row.locale.slice(0, 2), "not in the page's language");
            }
            outcome = `tells the player: "${report.text}: ${report.help}" (${report.language})`;
          } else {
            report = await reportWhen(tab, (r) => r.ready, kReadyMs);
            assert.ok(report && report.ready,
                      `the page never offered its start: ${JSON.stringify(report)}`);
            await tab.click(Math.round(report.overlay.x), Math.round(report.overlay.y));
            report = await reportWhen(tab, (r) => r.drawing || r.errors.length, kPlayMs);
            assert.ok(report.drawing,
                      `the game does not draw after the click: ${JSON.stringify(report)}`);
            outcome = `plays (pads ${report.padsRefused ? "refused" : "allowed"}, fullscreen ` +
              `button ${report.fullscreenButton ? "shown" : "hidden"})`;
          }
          assert.deepEqual(report.errors, [], "uncaught errors");
          assert.deepEqual(report.violations, [], "policy violations");
          assert.deepEqual(report.errorBox, [], "the page's error box");
          if (row.oneWasmFetch) {
            assert.equal(report.wasmFetches, 1, "the program's code fetched more than once");
            outcome += `, the .wasm fetched ${report.wasmFetches} time`;
          }
        } catch (e) {
          outcome = `FAILED: ${e.message.split("\n")[0]}`;
          throw e;
        } finally {
          results.push(`${row.name}: ${outcome}`);
        }
      });
    }
  });
}
