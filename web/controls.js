// The page's own controls beside fullscreen: a new game (the same Enter a keyboard gives the
// program, or the start where no program runs) and the sound switch, also on the key M, which
// no program sees. Muted, the game goes on unheard, as without the focus; the choice is
// remembered for the next visit.
import { store, stored } from "./guard.js";
import { current, isRunning, programs, start } from "./sessions.js";
import { canvas } from "./stage.js";

const newGameButton = document.getElementById("new-game");
const soundButton = document.getElementById("sound");
const kMutedKey = "kvondaci.muted";
let strings = null;
let muted = false;

// The keys of a press of Enter, as the browser sends them for a keyboard's: SDL reads the code
// (its scancode) and the key code; the character 13 types nothing.
function pressEnter() {
  const keys = { key: "Enter", code: "Enter", keyCode: 13, which: 13, bubbles: true,
                 cancelable: true };
  window.dispatchEvent(new KeyboardEvent("keydown", keys));
  window.dispatchEvent(new KeyboardEvent("keypress", { ...keys, charCode: 13 }));
  window.dispatchEvent(new KeyboardEvent("keyup", keys));
}

function newGame(e) {
  if (isRunning()) pressEnter();
  else start(e.timeStamp);
  canvas.focus({ preventScroll: true });
}

// Where storage is refused (a sandboxed frame, say) the sound is on, and a switch holds for
// this visit only.
const remembered = () => stored(kMutedKey) === "1";
const remember = () => store(kMutedKey, muted ? "1" : "0");

function tellProgram(instance) {
  if (instance) instance._kvondaci_set_muted(muted ? 1 : 0);
}
function showSound() {
  soundButton.setAttribute("aria-pressed", String(muted));
  const label = muted ? strings.unmute : strings.mute;
  soundButton.setAttribute("aria-label", label);
  soundButton.title = label;
}
export function setMuted(value) {
  muted = value;
  remember();
  showSound();
  tellProgram(current.instance);
  tellProgram(current.waiting);
}

function isMuteKey(e) {
  return e.code === "KeyM" || e.key === "m" || e.key === "M";
}

export function offerControls(pageStrings) {
  strings = pageStrings;
  muted = remembered();
  newGameButton.setAttribute("aria-label", strings.newGame);
  newGameButton.title = strings.newGame;
  showSound();
  // The buttons never take the focus from the game: a later Enter or Space is the game's.
  for (const button of [newGameButton, soundButton]) {
    button.addEventListener("mousedown", (e) => e.preventDefault());
    button.hidden = false;
  }
  newGameButton.addEventListener("click", newGame);
  soundButton.addEventListener("click", () => {
    setMuted(!muted);
    canvas.focus({ preventScroll: true });
  });
  // Every program hears the switch as it is made, before its clock runs.
  programs.addEventListener("made", (e) => tellProgram(e.detail));
  // Before the overlay's and the program's own handlers: M switches the sound, and is nobody
  // else's key, nor its character.
  for (const type of ["keydown", "keypress", "keyup"]) {
    window.addEventListener(type, (e) => {
      if (!isMuteKey(e) || e.ctrlKey || e.altKey || e.metaKey) return;
      e.preventDefault();
      e.stopImmediatePropagation();
      if (type === "keydown" && !e.repeat) setMuted(!muted);
    }, true);
  }
}
