// The page around the game, put together: the scene fitted to the screen, the programs'
// sessions behind their overlay, the pointer and fingers, fullscreen, the offline worker and
// the error box.
import { setCloseText, showError, showUncaughtErrors } from "./errors.js";
import { offerFullscreen } from "./fullscreen.js";
import { followInput, scenePointer } from "./input.js";
import { goOffline } from "./offline.js";
import { programs, showScene, startSessions } from "./sessions.js";
import { followRatio, onBackingCleared, watchScreen } from "./stage.js";
import { kStrings } from "./strings.js";

// `program`: the name of the program's .js and .wasm; `offline`: whether the worker serves
// the page.
export function runPage({ program, offline = true }) {
  const strings = kStrings.cs;
  setCloseText(strings.close);
  showUncaughtErrors("Kvondáci");
  onBackingCleared(showScene);
  programs.addEventListener("frame", followRatio);
  offerFullscreen(strings);
  watchScreen();
  followInput();
  startSessions({ program, strings, scenePointer, showError });
  if (offline) goOffline();
}
