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
// Told to a page that asked for a file of its build that the cache no longer holds.
const kReload = "reload";

async function sha256(buffer) {
  const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", buffer));
  return Array.from(digest, (b) => b.toString(16).padStart(2, "0")).join("");
}

// How a file is fetched into the cache, in order until one has this build's digest. An install
// takes first the copy the page has just downloaded, from the HTTP cache, stale or not, so that
// a first visit downloads each file once; a copy of another build there (or an answer altered
// on the way) is fetched once more past the HTTP cache, which that fetch corrects. A cache filled
// again after it lost a file goes past the HTTP cache at once: it is the server's build now
// that counts, and a page of another one is not to be made from old copies.
const kInstallFetches = ["force-cache", "reload"];
const kRefillFetches = ["reload"];

async function fetchChecked(name, digest, fetches) {
  const url = new URL(name, kScope).href;
  for (const cache of fetches) {
    const response = await fetch(url, { cache });
    if (!response.ok) throw new Error(`${name}: HTTP ${response.status}`);
    const body = await response.arrayBuffer();
    if (await sha256(body) === digest) return { url, body, type: response.headers.get("content-type") };
  }
  throw new Error(`${name} is not of build ${kBuild}`);
}

// Every file, each checked: a folder caught half replaced on the server installs nothing, and
// the worker before keeps serving its own build, whole.
async function fill(fetches) {
  const cache = await caches.open(kCache);
  try {
    await Promise.all(Object.entries(kFiles).map(async ([name, digest]) => {
      const { url, body, type } = await fetchChecked(name, digest, fetches);
      // The body as the page reads it, whatever encoding the server sent it in.
      await cache.put(url, new Response(body, { headers: type ? { "content-type": type } : {} }));
    }));
  } catch (e) {
    await caches.delete(kCache);
    throw e;
  }
}

self.addEventListener("install", (event) => event.waitUntil(fill(kInstallFetches)));

// A new build becomes active once no page of the old one is left, or when an idle page asks
// (it reloads at once): then the old build's cache goes as a whole.
self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys().then((names) => Promise.all(
    names.filter((n) => n.startsWith(kPrefix) && n !== kCache).map((n) => caches.delete(n)))));
});

self.addEventListener("message", (event) => {
  if (event.data === kSkipWaiting) self.skipWaiting();
});

const cached = (key) => caches.match(key, { cacheName: kCache });

async function holdsWholeBuild() {
  if (!(await caches.has(kCache))) return false;
  const held = new Set((await (await caches.open(kCache)).keys()).map((r) => r.url));
  return Object.keys(kFiles).every((name) => held.has(new URL(name, kScope).href));
}

// Pages loaded from the network because this build could not be had whole (the server holds
// another one now): their files come from the network too, as if there were no worker, until
// that build's own worker takes over. A worker stopped meanwhile forgets them; such a page is
// then told to reload.
const fromNetwork = new Set();

// A new page: this build from the cache, whole. A cache that lost a file (evicted, say) is
// filled again from the server, every file checked; a server that no longer has this build
// gives the page as it is there now, and the update check brings that build's worker.
async function respondToNavigation(event, key) {
  if (!(await holdsWholeBuild())) {
    try {
      await fill(kRefillFetches);
    } catch (e) {
      console.warn(`build ${kBuild} is not whole and not to be had again: ${e.message}`);
      fromNetwork.add(event.resultingClientId);
      self.registration.update().catch(() => {});
      return fetch(event.request);
    }
  }
  return (await cached(key)) || fetch(event.request);
}

// A file for a running page. One this build's cache has lost is never fetched into it: the
// server may hold another build's by now. The page is told that it has to be reloaded.
async function respondToRunningPage(event, key) {
  const response = await cached(key);
  if (response) return response;
  if (fromNetwork.has(event.clientId)) return fetch(event.request);
  const client = event.clientId && await self.clients.get(event.clientId);
  if (client) client.postMessage(kReload);
  return Response.error();
}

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
  event.respondWith(event.request.mode === "navigate" ? respondToNavigation(event, key)
                                                     : respondToRunningPage(event, key));
});
