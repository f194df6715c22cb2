// Every browser feature that a host's policy or a browser setting can refuse, reached through
// here: the pads (a frame under `Permissions-Policy: gamepad=()` throws a SecurityError from
// navigator.getGamepads()), the page's storage (a sandboxed frame, blocked cookies), the offline
// worker, fullscreen and the sound device. A refusal is "not available": the page plays with
// what is left, shows no error box and throws nothing. (first_audio.js, a plain script that
// runs before any module, makes the first sound device on its own, refusals caught likewise.)

// `use()`'s value, or `otherwise` where the browser throws instead.
function refusable(use, otherwise) {
  try {
    return use();
  } catch {
    return otherwise;
  }
}

// The pads the browser shows the page, none where it refuses them. The program's SDL reads
// navigator.getGamepads() itself, every frame: guardPads() makes a refusal an empty list there
// too, before any program runs.
export function knownPads() {
  return refusable(() => (navigator.getGamepads ? Array.from(navigator.getGamepads()) : []), [])
    .filter(Boolean);
}
export function guardPads() {
  const getGamepads = navigator.getGamepads;
  if (typeof getGamepads !== "function" || getGamepads.guarded) return;
  const guarded = function () { return refusable(() => getGamepads.call(navigator), []); };
  guarded.guarded = true;
  refusable(() => Object.defineProperty(navigator, "getGamepads",
                                        { value: guarded, configurable: true, writable: true }));
}

// The page's storage, null where it is refused (reading window.localStorage throws then).
function storage() {
  return refusable(() => window.localStorage, null);
}
// The value stored under `key`, null where there is none or storage is refused.
export function stored(key) {
  return refusable(() => { const s = storage(); return s ? s.getItem(key) : null; }, null);
}
// Stores `value` under `key` if storage lets it; false where it is refused or full.
export function store(key, value) {
  return refusable(() => {
    const s = storage();
    if (!s) return false;
    s.setItem(key, value);
    return true;
  }, false);
}

// The offline worker's container, null where the page may have no worker (an opaque origin,
// a browser setting, a page that is not a secure context).
export function workerContainer() {
  return refusable(() => ("serviceWorker" in navigator ? navigator.serviceWorker : null), null);
}

// Whether the page may go fullscreen now (a frame without allow="fullscreen" may not).
export function fullscreenAllowed() {
  return refusable(() => document.fullscreenEnabled === true, false);
}
// The whole page fullscreen, and turned to landscape where `landscape` asks and the browser
// lets a page lock that; the promise says whether fullscreen was granted, and never rejects.
export async function enterFullscreen(landscape) {
  try {
    await document.documentElement.requestFullscreen({ navigationUI: "hide" });
  } catch (e) {
    console.warn(`fullscreen: ${e.message}`);
    return false;
  }
  if (landscape && screen.orientation && screen.orientation.lock) {
    await screen.orientation.lock("landscape").catch(() => {});
  }
  return true;
}
export async function leaveFullscreen() {
  try {
    await document.exitFullscreen();
    return true;
  } catch {
    return false;
  }
}

// A sound device at `sampleRate`, undefined where the browser has none or refuses one (SDL then
// makes its own or plays silently).
export function newAudioContext(sampleRate) {
  const Context = window.AudioContext || window.webkitAudioContext;
  if (!Context) return undefined;
  return refusable(() => new Context({ sampleRate, latencyHint: "interactive" }), undefined);
}
// Within a gesture, so the browser lets it play; a refusal leaves it silent.
export function resumeAudio(context) {
  if (!context || context.state === "running") return;
  refusable(() => Promise.resolve(context.resume()).catch(() => {}));
}
