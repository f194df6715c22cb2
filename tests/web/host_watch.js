// The host table's watch on the game's page (tests/web/host_table.mjs puts it first in the
// page's head, as a file of the page's own origin, so a strict Content-Security-Policy lets it
// run): the uncaught errors and the policy's violations from the very start, whether the pads
// are refused, the overlay, and whether the canvas draws. The report is window.hostWatch's;
// in a frame it also goes to the framing page, which keeps the latest. With ?storage=refused
// the page's storage and worker throw, as a browser that blocks a site's data makes them.
"use strict";
(() => {
  const asked = new URL(document.currentScript.src).searchParams;
  if (asked.get("storage") === "refused") {
    const refuse = () => { throw new DOMException("storage is blocked", "SecurityError"); };
    for (const name of ["localStorage", "sessionStorage", "indexedDB", "caches"]) {
      Object.defineProperty(window, name, { get: refuse, configurable: true });
    }
    if (window.ServiceWorkerContainer) {
      ServiceWorkerContainer.prototype.register = () =>
        Promise.reject(new DOMException("storage is blocked", "SecurityError"));
    }
  }
  const report = { errors: [], violations: [], padsRefused: false, ready: false, overlay: null,
                   text: "", help: "", drawing: false, wasmFetches: 0, fullscreenButton: null,
                   errorBox: [] };
  window.addEventListener("error", (e) => {
    // Only what script threw: a file that failed to load is the page's to handle.
    if (e instanceof ErrorEvent) report.errors.push(String(e.message || e.error));
  }, true);
  window.addEventListener("unhandledrejection", (e) => report.errors.push(`rejected: ${e.reason}`));
  document.addEventListener("securitypolicyviolation", (e) =>
    report.violations.push(`${e.violatedDirective}: ${e.blockedURI}`));
  try {
    if (navigator.getGamepads) navigator.getGamepads();
  } catch {
    report.padsRefused = true;
  }
  const canvasHash = () => {
    const canvas = document.getElementById("canvas");
    const data = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
    let h = 0;
    for (let i = 0; i < data.length; i += 4) h = (h * 31 + data[i] + data[i + 1] + data[i + 2]) | 0;
    return h;
  };
  let lastHash = null;
  const look = () => {
    const overlay = document.getElementById("overlay");
    if (!overlay) return;
    const r = overlay.getBoundingClientRect();
    report.overlay = { x: r.left + r.width / 2, y: r.top + r.height / 2, hidden: overlay.hidden };
    report.text = document.getElementById("overlay-text").textContent;
    report.help = document.getElementById("overlay-help").textContent;
    report.language = document.documentElement.lang;
    // The overlay's line of controls is written once the page's modules run.
    report.ready = report.help !== "" && !overlay.classList.contains("refused");
    report.fullscreenButton = !document.getElementById("fullscreen").hidden;
    report.errorBox = Array.from(document.querySelectorAll("#errors .error"), (e) => e.textContent);
    report.wasmFetches = performance.getEntriesByType("resource")
      .filter((e) => new URL(e.name).pathname.endsWith(".wasm")).length;
    // Drawing: with the overlay gone, the canvas changed since the last look.
    const hash = canvasHash();
    if (overlay.hidden && lastHash !== null && hash !== lastHash) report.drawing = true;
    lastHash = overlay.hidden ? hash : null;
    if (window.parent !== window) window.parent.postMessage({ hostWatch: report }, "*");
  };
  window.hostWatch = { report: () => (look(), report) };
  setInterval(look, 200);
})();
