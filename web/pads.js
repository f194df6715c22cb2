// Pads on the overlay. The program reads the pads itself (SDL over the Gamepad API) and aims,
// shoots and starts new games with them as on the desktop; the page only lets A or Start be
// the overlay's gesture, as a click or a key is. Browsers show the page a pad only once one of
// its buttons has been pressed, so the page looks at the pads only after that, and only while
// the overlay waits. The gesture is the button's let-go: a press begun on the overlay then
// never reaches the program as a shot or a new game.
import { current, isBusy, programs, start } from "./sessions.js";

const overlay = document.getElementById("overlay");
// A and Start in the browser's standard mapping.
const kGestureButtons = [0, 9];

const held = new Set();  // "pad:button" of the gesture buttons down while the overlay waits
let looking = false;

function knownPads() {
  return navigator.getGamepads ? Array.from(navigator.getGamepads()).filter(Boolean) : [];
}

// A pad's let-go lets no sound play in the browser: the sounds start at the first click or key.
function resumeSoundOnNextGesture() {
  const resume = () => {
    const context = current.instance && current.instance.SDL2 && current.instance.SDL2.audioContext;
    if (context && context.state !== "running") context.resume();
  };
  for (const type of ["pointerdown", "keydown"]) {
    window.addEventListener(type, resume, { capture: true, once: true, passive: true });
  }
}

function look() {
  looking = false;
  if (overlay.hidden || isBusy()) {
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
  requestAnimationFrame(look);
}

export function watchPads() {
  window.addEventListener("gamepadconnected", lookSoon);
  // The play-again overlay waits for a pad the page knows already.
  programs.addEventListener("end", lookSoon);
}
