// The overlay over the scene: the button whose click, key or pad's let-go is the gesture that
// starts a program, with its words ("start", "again" or "reload") and the line of controls
// under them, both for the main pointer: a mouse's words, or a finger's where touch is the main
// pointer. A gesture on it reaches no program, so it is not a shot.
import { overlayWords } from "./strings.js";

const overlay = document.getElementById("overlay");
const overlayText = document.getElementById("overlay-text");
const overlayHelp = document.getElementById("overlay-help");
let strings = null;
let shownKind = "start";

// Touch as the main pointer: a phone or a tablet.
export const touchIsMain = () => window.matchMedia("(pointer: coarse)").matches;

function showWords() {
  const touch = touchIsMain();
  overlayText.textContent = overlayWords(strings, shownKind, touch);
  overlayHelp.textContent = touch ? strings.controlsTouch : strings.controlsMouse;
}

export const overlayShown = () => !overlay.hidden;
// Shown with the words of `kind`, or with the words it had.
export function showOverlay(kind = shownKind) {
  shownKind = kind;
  showWords();
  overlay.hidden = false;
}
// The words changed while the overlay waits, or stay for when it shows again.
export function setOverlayWords(kind) {
  shownKind = kind;
  showWords();
}
export function hideOverlay() { overlay.hidden = true; }

// `pageStrings`: the page's words; `onGesture(timeStamp)` is called for every click on the
// overlay and every key while it shows (before the program's own handlers see the key).
export function offerOverlay(pageStrings, onGesture) {
  strings = pageStrings;
  showWords();
  overlay.addEventListener("click", (e) => { e.preventDefault(); onGesture(e.timeStamp); });
  window.addEventListener("keydown", (e) => {
    if (overlay.hidden) return;
    e.preventDefault();
    e.stopImmediatePropagation();
    onGesture(e.timeStamp);
  }, true);
  // The main pointer can change (a tablet's keyboard and touchpad attached).
  window.matchMedia("(pointer: coarse)").addEventListener("change", showWords);
}
