// The offline worker (sw.js) serves this build's files from its cache. A newer build it finds
// installs beside it and takes over when no page of this one is left, or at once while this
// page still waits for its first click: then nothing is lost by loading it.
import { current, isBusy } from "./sessions.js";

function takeNewBuild(registration) {
  const waiting = registration.waiting;
  if (!waiting || !navigator.serviceWorker.controller) return;
  if (current.sessions > 0 || isBusy()) return;
  navigator.serviceWorker.addEventListener("controllerchange", () => location.reload(),
                                           { once: true });
  waiting.postMessage("skip-waiting");
}

export function goOffline() {
  if (!("serviceWorker" in navigator)) return;
  navigator.serviceWorker.register("sw.js").then((registration) => {
    takeNewBuild(registration);
    registration.addEventListener("updatefound", () => {
      const worker = registration.installing;
      worker.addEventListener("statechange", () => {
        if (worker.state === "installed") takeNewBuild(registration);
      });
    });
  }, (e) => console.warn(`offline: ${e.message}`));
}
