// Serves a page's folder as a static host serves precompressed files: file.br (or file.gz) in
// place of the file, with Content-Encoding, to a browser that accepts that encoding. For
// measurements (scripts/lighthouse.sh), not a test.
//
//   node serve_precompressed.mjs DIR PORT
import { createServer } from "node:http";
import { existsSync, readFileSync, statSync } from "node:fs";
import { extname, join, normalize } from "node:path";

const [dir, port] = process.argv.slice(2);
if (!dir || !port) {
  console.error("usage: node serve_precompressed.mjs DIR PORT");
  process.exit(2);
}
const kTypes = { ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".css": "text/css",
                 ".wasm": "application/wasm", ".png": "image/png", ".webp": "image/webp",
                 ".avif": "image/avif", ".webmanifest": "application/manifest+json" };
const kEncodings = [["br", ".br"], ["gzip", ".gz"]];
const isFile = (path) => existsSync(path) && statSync(path).isFile();

createServer((request, response) => {
  const path = normalize(decodeURIComponent(new URL(request.url, "http://x").pathname));
  const file = join(dir, path.endsWith("/") ? `${path}index.html` : path);
  if (path.includes("..") || !isFile(file)) {
    response.writeHead(404);
    response.end();
    return;
  }
  const accepted = String(request.headers["accept-encoding"] || "");
  const [encoding, suffix] = kEncodings.find(([name, s]) => accepted.includes(name) && isFile(file + s)) ||
    [null, ""];
  const headers = { "content-type": kTypes[extname(file)] || "application/octet-stream",
                    "cache-control": "no-cache", vary: "Accept-Encoding" };
  if (encoding) headers["content-encoding"] = encoding;
  response.writeHead(200, headers);
  response.end(readFileSync(file + suffix));
}).listen(Number(port), "127.0.0.1", () => console.error(`serving ${dir} on http://127.0.0.1:${port}/`));
