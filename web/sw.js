// The page's service worker: it keeps the files of one build, all of them, in one cache named
// after their content, and serves the page from there, so that the game plays offline and a page
// never runs the files of two builds together. web/publish.py writes it into the page's folder
// with the build's name and files filled in.
"use strict";

const kBuild = "@BUILD@";
// Each file the page loads, relative to the worker's folder, with its SHA-256.
const kFiles = {/* @FILES@ */};
const kScope = self.registration.scope;
// Caches belong to the whole origin: other games, and this one published at another path, keep
// theirs.
const kPrefix = `kvondaci ${kScope} `;
const kCache = kPrefix + kBuild;
const kSkipWaiting = "skip-waiting";

async function sha256(buffer) {
  const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", buffer));
  return Array.from(digest, (b) => b.toString(16).padStart(2, "0")).join("");
}

// Every file past the HTTP cache, checked against its digest: a folder caught half replaced on
// the server installs nothing, and the worker before keeps serving its own build, whole.
async function fill() {
  const cache = await caches.open(kCache);
  try {
    await Promise.all(Object.entries(kFiles).map(async ([name, digest]) => {
      const url = new URL(name, kScope).href;
      const response = await fetch(url, { cache: "no-store" });
      if (!response.ok) throw new Error(`${name}: HTTP ${response.status}`);
      const body = await response.arrayBuffer();
      if (await sha256(body) !== digest) throw new Error(`${name} is not of build ${kBuild}`);
      // The body as the page reads it, whatever encoding the server sent it in.
      const type = response.headers.get("content-type");
      await cache.put(url, new Response(body, { headers: type ? { "content-type": type } : {} }));
    }));
  } catch (e) {
    await caches.delete(kCache);
    throw e;
  }
}

self.addEventListener("install", (event) => event.waitUntil(fill()));

// A new build becomes active once no page of the old one is left, or when an idle page asks
// (it reloads at once): then the old build's cache goes as a whole.
self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys().then((names) => Promise.all(
    names.filter((n) => n.startsWith(kPrefix) && n !== kCache).map((n) => caches.delete(n)))));
});

self.addEventListener("message", (event) => {
  if (event.data === kSkipWaiting) self.skipWaiting();
});

self.addEventListener("fetch", (event) => {
  if (event.request.method !== "GET") return;
  const url = new URL(event.request.url);
  url.search = "";
  url.hash = "";
  if (!url.href.startsWith(kScope)) return;
  const name = url.href.slice(kScope.length) || "index.html";
  // Anything else (a test's program, say) comes from the network as if there were no worker.
  if (!Object.prototype.hasOwnProperty.call(kFiles, name)) return;
  const key = new URL(name, kScope).href;
  event.respondWith(caches.open(kCache).then((cache) => cache.match(key))
    .then((cached) => cached || fetch(event.request)));
});
