// The page around the game, put together: its words in the player's language, the scene fitted
// to the screen, the programs' sessions behind their overlay, the pointer and fingers, the
// pads on the overlay, the buttons (fullscreen, a new game, the sound), a hidden page as a
// blur, the offline worker and the error box. What a host may refuse is reached through
// guard.js.
import { offerControls } from "./controls.js";
import { setCloseText, showError, showUncaughtErrors } from "./errors.js";
import { followVisibility } from "./focus.js";
import { offerFullscreen } from "./fullscreen.js";
import { guardPads } from "./guard.js";
import { followInput, scenePointer } from "./input.js";
import { goOffline } from "./offline.js";
import { watchPads } from "./pads.js";
import { programs, showScene, startSessions } from "./sessions.js";
import { followRatio, onBackingCleared, watchScreen } from "./stage.js";
import { kStrings, languageOf } from "./strings.js";

// The page's words for the player's languages, and <html lang> with them.
function pageStrings() {
  const language = languageOf(navigator.languages || [navigator.language]);
  document.documentElement.lang = language;
  return kStrings[language];
}

// `program`: the name of the program's .js and .wasm; `offline`: whether the worker serves
// the page.
export function runPage({ program, offline = true }) {
  // Before any program reads the pads.
  guardPads();
  const strings = pageStrings();
  setCloseText(strings.close);
  showUncaughtErrors("Kvondáci");
  onBackingCleared(showScene);
  programs.addEventListener("frame", followRatio);
  // The buttons before the overlay's handlers: the key M is theirs, not a start.
  offerControls(strings);
  offerFullscreen(strings);
  watchScreen();
  followInput();
  watchPads();
  followVisibility();
  startSessions({ program, strings, scenePointer, showError });
  if (offline) goOffline();
}
