// The pointer and the fingers over the page, turned into what the program reads: the scene
// pixel under the mouse or a pen (pointer.js), and every finger that comes down on the scene a
// shot at its own point, aimed first.
import { scenePoint } from "./pointer.js";
import { kScene } from "./scene.js";
import { current, programs } from "./sessions.js";
import { canvas, view } from "./stage.js";

const stage = document.getElementById("stage");

// The scene pixel the program reads as its pointer (window/web/window_system_web.cpp). The mouse
// and a pen move it anywhere over the page, as a desktop pointer may leave the window; fingers
// move it only as they shoot, one at a time.
export const scenePointer = [0, 0];

const frameWaiters = [];
function nextFrame() { return new Promise((resolve) => frameWaiters.push(resolve)); }
function frameCame() { while (frameWaiters.length) frameWaiters.shift()(); }

// A press on the game takes the focus to it, also from the page around a frame the game is
// shown in: SDL's press handler keeps the browser from doing it.
function takeFocus() {
  if (!document.hasFocus()) window.focus();
  canvas.focus({ preventScroll: true });
}

function followPointer(e) {
  if (e.pointerType === "touch" || !view.box) return;
  [scenePointer[0], scenePointer[1]] = scenePoint(view, kScene, e.clientX, e.clientY);
}

// Every finger that comes down is a shot at its own point, in the order they came: the pointer
// moves there, the next frame puts the crosshair on it, and only then the press comes, so the
// shot lands where the finger was.
function mouseAt(type, point) {
  return new MouseEvent(type, {
    bubbles: true, cancelable: true, view: window, button: 0, buttons: type === "mousedown" ? 1 : 0,
    clientX: point.clientX, clientY: point.clientY, screenX: point.screenX, screenY: point.screenY,
  });
}
const fingers = [];
let shooting = false;
async function shootFingers() {
  shooting = true;
  while (fingers.length && current.instance) {
    const finger = fingers.shift();
    [scenePointer[0], scenePointer[1]] = finger.scene;
    await nextFrame();
    if (!current.instance) break;
    canvas.dispatchEvent(mouseAt("mousedown", finger));
    canvas.dispatchEvent(mouseAt("mouseup", finger));
  }
  fingers.length = 0;
  shooting = false;
}
function onTouchStart(e) {
  if (e.target !== canvas || !current.instance) return;
  e.preventDefault();
  e.stopPropagation();
  takeFocus();
  for (const touch of e.changedTouches) {
    fingers.push({ scene: scenePoint(view, kScene, touch.clientX, touch.clientY),
                   clientX: touch.clientX, clientY: touch.clientY,
                   screenX: touch.screenX, screenY: touch.screenY });
  }
  if (!shooting) shootFingers();
}

export function followInput() {
  programs.addEventListener("frame", frameCame);
  programs.addEventListener("end", frameCame);
  window.addEventListener("pointermove", followPointer, { capture: true, passive: true });
  window.addEventListener("pointerdown", followPointer, { capture: true, passive: true });
  stage.addEventListener("pointerdown", takeFocus, true);
  // No context menu over the game: the right button shoots, and a long press is a finger.
  stage.addEventListener("contextmenu", (e) => e.preventDefault());
  window.addEventListener("touchstart", onTouchStart, { capture: true, passive: false });
  for (const type of ["touchmove", "touchend", "touchcancel"]) {
    window.addEventListener(type, (e) => {
      if (e.target !== canvas) return;
      e.preventDefault();
      e.stopPropagation();
    }, { capture: true, passive: false });
  }
}
