// What the browser tests share: a server of the build's page (and of this folder's test pages)
// on 127.0.0.1, Chromium's launch, and the main thread's load read through CDP.
import { createServer } from "node:http";
import { readFileSync } from "node:fs";
import { dirname, extname, join, normalize } from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";

export const kChromium = process.env.KVONDACI_CHROMIUM || "/usr/bin/chromium";
export const kBrowserArgs = [
  "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
  "--disable-background-networking", "--disable-component-update", "--disable-sync",
];
const kTestDir = dirname(fileURLToPath(import.meta.url));
const kTypes = { ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".css": "text/css",
                 ".wasm": "application/wasm" };

// `webDir` at /, and the test pages of this folder at /tests/. Resolves to { server, baseUrl }.
export function serve(webDir) {
  const server = createServer((request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url, "http://x").pathname));
    const file = path.startsWith("/tests/") ? join(kTestDir, path.slice("/tests/".length))
                                            : join(webDir, path === "/" ? "index.html" : path);
    try {
      const body = readFileSync(file);
      response.writeHead(200, { "content-type": kTypes[extname(file)] || "application/octet-stream" });
      response.end(body);
    } catch {
      response.writeHead(404);
      response.end();
    }
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () =>
    resolve({ server, baseUrl: `http://127.0.0.1:${server.address().port}` })));
}

export function launch() {
  return chromium.launch({ executablePath: kChromium, headless: true, args: kBrowserArgs });
}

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
