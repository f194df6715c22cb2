// The scene's box on the screen: fitted (fit.js) to the viewport, the ratio and the corner of
// the page's buttons whenever one of them changes, and the canvas's backing store sized to it.
import { fitted } from "./fit.js";
import { kScene } from "./scene.js";

export const canvas = document.getElementById("canvas");
export const lastFrame = document.getElementById("last-frame");
// A frame of the game drawn at build time, over the canvas until the running program's first.
export const firstPicture = document.getElementById("first-picture");
const stage = document.getElementById("stage");
const controls = document.getElementById("controls");

// The box as last fitted: device pixels per scene pixel (the backing's, when smooth), whether
// the browser filters it, and its place and size in device pixels.
export const view = { box: null, scale: 1, smooth: false };
// Called when the backing was sized anew, and so cleared: the program draws its last frame again.
let backingCleared = () => {};
export function onBackingCleared(callback) { backingCleared = callback; }

// The buttons' corner at the top right, in CSS pixels: from their far edges to the viewport's.
function buttonsCorner() {
  const shown = [...controls.children].filter((b) => !b.hidden);
  if (controls.hidden || shown.length === 0) return null;
  const rects = shown.map((b) => b.getBoundingClientRect());
  return { width: window.innerWidth - Math.min(...rects.map((r) => r.left)),
           height: Math.max(...rects.map((r) => r.bottom)) };
}

export function fit() {
  const ratio = window.devicePixelRatio || 1;
  const viewport = { width: window.innerWidth, height: window.innerHeight };
  const box = fitted(viewport, ratio, kScene, buttonsCorner());
  view.scale = box.scale;
  view.smooth = box.smooth;
  // With the viewport it was fitted for: a ratio can change a moment before the size does.
  view.box = { left: box.left, top: box.top, width: box.width, height: box.height, ratio,
               fittedTo: viewport };
  stage.classList.toggle("smooth", box.smooth);
  stage.style.left = `${box.cssLeft}px`;
  stage.style.top = `${box.cssTop}px`;
  stage.style.width = `${box.width / ratio}px`;
  stage.style.height = `${box.height / ratio}px`;
  // A CSS size of 613·s over the ratio is seldom a whole number of layout units (1/64 px):
  // the browser would then scale the canvas by a hair and lose a column of device pixels here
  // and there. Laid out at 613·s CSS pixels and scaled by 1 / ratio, every scene pixel is
  // exactly s × s device pixels.
  for (const shown of [canvas, lastFrame, firstPicture]) {
    shown.style.width = box.smooth ? "" : `${box.width}px`;
    shown.style.height = box.smooth ? "" : `${box.height}px`;
    shown.style.transform = box.smooth ? "" : `scale(${1 / ratio})`;
  }
  if (sizeBacking()) backingCleared();
}

// The canvas's backing store: the scene's own 613 × 360, which the browser's compositor
// enlarges in whole blocks off the main thread, or the scene at the next whole scale up where
// the box is filtered smoothly. SDL sets it back to 613 × 360 whenever a program makes its
// window. True when it changed (and so was cleared).
export function sizeBacking() {
  const backingScale = view.smooth ? view.scale : 1;
  const width = kScene.width * backingScale;
  const height = kScene.height * backingScale;
  if (canvas.width === width && canvas.height === height) return false;
  canvas.width = width;
  canvas.height = height;
  return true;
}

// What the canvas shows, back at 613 × 360 on `into`: every s × s block is one scene pixel.
export function shownScene(into) {
  const context = into.getContext("2d");
  context.imageSmoothingEnabled = false;
  context.drawImage(canvas, 0, 0, canvas.width, canvas.height, 0, 0, kScene.width, kScene.height);
  return context;
}

// Fitted again on every resize and change of the ratio. Not every way of changing the ratio
// tells the page (device emulation does not): followRatio, called every frame, also looks.
let ratioQuery = null;
function watchRatio() {
  if (ratioQuery) ratioQuery.removeEventListener("change", onRatioChange);
  ratioQuery = window.matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`);
  ratioQuery.addEventListener("change", onRatioChange);
}
function onRatioChange() { fit(); watchRatio(); }
export function followRatio() {
  if (view.box && (window.devicePixelRatio || 1) !== view.box.ratio) onRatioChange();
}
export function watchScreen() {
  window.addEventListener("resize", fit);
  fit();
  watchRatio();
}
