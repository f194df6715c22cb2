// Pads on the overlay. The program reads the pads itself (SDL over the Gamepad API) and aims,
// shoots and starts new games with them as on the desktop; the page only lets A or Start be
// the overlay's gesture, as a click or a key is. Browsers show the page a pad only once one of
// its buttons has been pressed, so the page looks at the pads only after that, and only while
// the overlay waits. The gesture is the button's let-go: a press begun on the overlay then
// never reaches the program as a shot or a new game.
import { letPlay } from "./audio.js";
import { knownPads } from "./guard.js";
import { overlayShown } from "./overlay.js";
import { current, isBusy, programs, start } from "./sessions.js";

// A and Start in the browser's standard mapping.
const kGestureButtons = [0, 9];

const held = new Set();  // "pad:button" of the gesture buttons down while the overlay waits
let looking = false;

// A pad's let-go lets no sound play in the browser: the sounds start at the first click or key.
function resumeSoundOnNextGesture() {
  const resume = () => letPlay(current.instance);
  for (const type of ["pointerdown", "keydown"]) {
    window.addEventListener(type, resume, { capture: true, once: true, passive: true });
  }
}

// One frame's look at the gesture buttons: a let-go of one held since an earlier look starts
// the program; while pads are known, the next frame looks again.
function readGestureButtons() {
  looking = false;
  if (!overlayShown() || isBusy()) {
    held.clear();
    return;
  }
  const pads = knownPads();
  let letGo = false;
  for (const pad of pads) {
    for (const button of kGestureButtons) {
      const key = `${pad.index}:${button}`;
      if (pad.buttons[button] && pad.buttons[button].pressed) held.add(key);
      else if (held.delete(key)) letGo = true;
    }
  }
  if (letGo) {
    held.clear();
    start(performance.now());
    resumeSoundOnNextGesture();
    return;
  }
  if (pads.length) lookSoon();
}

function lookSoon() {
  if (looking) return;
  looking = true;
  requestAnimationFrame(readGestureButtons);
}

export function watchPads() {
  window.addEventListener("gamepadconnected", lookSoon);
  // The play-again overlay waits for a pad the page knows already.
  programs.addEventListener("end", lookSoon);
}
