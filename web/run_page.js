// The page around the game, put together: its words in the player's language, the scene fitted
// to the screen, the programs' sessions behind their overlay, the pointer and fingers, the
// buttons (fullscreen, a new game, the sound), the offline worker and the error box.
import { offerControls } from "./controls.js";
import { setCloseText, showError, showUncaughtErrors } from "./errors.js";
import { offerFullscreen } from "./fullscreen.js";
import { followInput, scenePointer } from "./input.js";
import { goOffline } from "./offline.js";
import { programs, showScene, startSessions } from "./sessions.js";
import { followRatio, onBackingCleared, watchScreen } from "./stage.js";
import { kStrings, languageOf } from "./strings.js";

// The page's words, and <html lang> with them; the line under the start button for the mouse,
// or for a finger where that is the main pointer.
function speak() {
  const language = languageOf(navigator.languages || [navigator.language]);
  document.documentElement.lang = language;
  const strings = kStrings[language];
  const touch = window.matchMedia("(pointer: coarse)").matches;
  document.getElementById("overlay-help").textContent =
    touch ? strings.controlsTouch : strings.controlsMouse;
  return strings;
}

// `program`: the name of the program's .js and .wasm; `offline`: whether the worker serves
// the page.
export function runPage({ program, offline = true }) {
  const strings = speak();
  setCloseText(strings.close);
  showUncaughtErrors("Kvondáci");
  onBackingCleared(showScene);
  programs.addEventListener("frame", followRatio);
  // The buttons before the overlay's handlers: the key M is theirs, not a start.
  offerControls(strings);
  offerFullscreen(strings);
  watchScreen();
  followInput();
  startSessions({ program, strings, scenePointer, showError });
  if (offline) goOffline();
}
