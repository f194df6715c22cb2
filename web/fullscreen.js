// Fullscreen: the whole page goes fullscreen (the buttons stay in their corner); on a phone it
// also turns to landscape where the browser lets a page lock that. The Esc that leaves
// fullscreen is the browser's: the game does not see it, just after either.
import { enterFullscreen, fullscreenAllowed, leaveFullscreen } from "./guard.js";
import { canvas, fit } from "./stage.js";

const kEscAfterFullscreenMs = 500;
const button = document.getElementById("fullscreen");
const installedFullscreen = window.matchMedia("(display-mode: fullscreen)");
let leftFullscreenAt = -Infinity;
let strings = null;

function showButton() {
  button.hidden = !fullscreenAllowed() ||
    (installedFullscreen.matches && !document.fullscreenElement);
  const label = document.fullscreenElement ? strings.leaveFullscreen : strings.fullscreen;
  button.setAttribute("aria-label", label);
  button.title = label;
}

async function toggle() {
  if (document.fullscreenElement) await leaveFullscreen();
  else await enterFullscreen(window.matchMedia("(pointer: coarse)").matches);
  canvas.focus({ preventScroll: true });
}

export function offerFullscreen(pageStrings) {
  strings = pageStrings;
  button.addEventListener("mousedown", (e) => e.preventDefault());
  button.addEventListener("click", toggle);
  document.addEventListener("fullscreenchange", () => {
    if (!document.fullscreenElement) leftFullscreenAt = performance.now();
    showButton();
    fit();
  });
  installedFullscreen.addEventListener("change", () => { showButton(); fit(); });
  window.addEventListener("keydown", (e) => {
    if (e.key !== "Escape") return;
    const fullscreen = document.fullscreenElement !== null;
    if (!fullscreen && performance.now() - leftFullscreenAt > kEscAfterFullscreenMs) return;
    e.preventDefault();
    e.stopImmediatePropagation();
    if (fullscreen) leaveFullscreen();
  }, true);
  showButton();
}
