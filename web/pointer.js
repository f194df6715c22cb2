// The scene pixel under a point of the viewport, as a pure function of the box the scene is
// shown in: the point's device pixel in the box, divided by the scale and rounded down; in a
// smooth box, the same over the box's own size.
import { kEdgeSlack } from "./fit.js";

// `view`: {box: {left, top, width, height, ratio} in device pixels, scale, smooth}.
export function scenePoint(view, scene, clientX, clientY) {
  const { box, scale, smooth } = view;
  const x = clientX * box.ratio - box.left + kEdgeSlack;
  const y = clientY * box.ratio - box.top + kEdgeSlack;
  if (!smooth) return [Math.floor(x / scale), Math.floor(y / scale)];
  return [Math.floor(x * scene.width / box.width), Math.floor(y * scene.height / box.height)];
}
