// The offline worker (sw.js) serves this build's files from its cache. A newer build it finds
// installs beside it and takes over when no page of this one is left, or at once while this
// page still waits for its first click: then nothing is lost by loading it. A file of this build
// that its cache has lost, it never fetches from the network: it tells the page to reload.
// Where the page may have no worker (an opaque origin, storage refused), it plays online.
import { workerContainer } from "./guard.js";
import { current, isBusy, needReload, programs } from "./sessions.js";

// The worker fills its cache from what the page has downloaded, through the HTTP cache: it is
// registered once the first program is ready (its code fetched and compiled), or this long after
// the page's load if no program gets that far.
const kRegisterLateMs = 5000;

function takeNewBuild(workers, registration) {
  const waiting = registration.waiting;
  if (!waiting || !workers.controller) return;
  if (current.sessions > 0 || isBusy()) return;
  workers.addEventListener("controllerchange", () => location.reload(), { once: true });
  waiting.postMessage("skip-waiting");
}

export function goOffline() {
  const workers = workerContainer();
  if (!workers) return;
  workers.addEventListener("message", (e) => {
    if (e.data === "reload") needReload();
  });
  // The worker's word may come before the page has loaded: it is taken from now on.
  workers.startMessages();
  let registered = false;
  const register = () => {
    if (registered) return;
    registered = true;
    registerWorker(workers);
  };
  programs.addEventListener("ready", register, { once: true });
  const late = () => setTimeout(register, kRegisterLateMs);
  if (document.readyState === "complete") late();
  else window.addEventListener("load", late, { once: true });
}

function registerWorker(workers) {
  // register() rejects where the browser refuses a worker (or throws, in some engines).
  Promise.resolve().then(() => workers.register("sw.js")).then((registration) => {
    takeNewBuild(workers, registration);
    registration.addEventListener("updatefound", () => {
      const worker = registration.installing;
      worker.addEventListener("statechange", () => {
        if (worker.state === "installed") takeNewBuild(workers, registration);
      });
    });
  }, (e) => console.warn(`offline: ${e.message}`));
}
