// Where the scene goes on the screen: pure functions of the viewport, the device pixel ratio,
// the scene's size and the corner the page's buttons take. With whole scale s the box is
// 613·s × 360·s device pixels, each scene pixel an s × s block; where s would fill less than
// kSmoothBelow of the largest box that fits (a phone held upright), the box is that largest one,
// filtered smoothly.

export const kSmoothBelow = 0.75;
// Positions are device pixels over the ratio: a hair of slack keeps a position that came back a
// rounding error short of a pixel's edge in that pixel.
export const kEdgeSlack = 1e-4;
const kMaxGrid = 64;

// The smallest whole number of CSS pixels that is also a whole number of device pixels (2 at a
// ratio of 1.5, 8 at 2.625). The box's corner sits on a multiple of it: anywhere else the
// browser would place the canvas between device pixels and blend its edges, or its every pixel.
export function gridOf(ratio) {
  for (let css = 1; css <= kMaxGrid; ++css) {
    if (Math.abs(css * ratio - Math.round(css * ratio)) < kEdgeSlack) return css;
  }
  return 1;
}

// The box for `scene` ({width, height}) in an area of the viewport (CSS pixels, its corner on
// the grid) at a device pixel ratio: its place in CSS and device pixels, its size in device
// pixels, and the scale of the canvas's backing.
export function layout(area, ratio, scene) {
  const width = Math.floor(area.width * ratio + kEdgeSlack);
  const height = Math.floor(area.height * ratio + kEdgeSlack);
  const fits = Math.min(width / scene.width, height / scene.height);
  const wholeScale = Math.max(1, Math.floor(fits + kEdgeSlack));
  const smooth = wholeScale > fits + kEdgeSlack || wholeScale < kSmoothBelow * fits;
  const sized = (side) => (smooth ? Math.floor(side * fits + kEdgeSlack) : side * wholeScale);
  const boxWidth = sized(scene.width);
  const boxHeight = sized(scene.height);
  // Centred as nearly as the grid lets it be, in CSS pixels.
  const grid = gridOf(ratio);
  const step = grid * ratio;
  const centred = (room) =>
    Math.min(Math.round(room / 2 / step), Math.floor(room / step + kEdgeSlack)) * grid;
  const left = area.left + centred(width - boxWidth);
  const top = area.top + centred(height - boxHeight);
  return {
    // Smoothly shown, the backing is the scene at the next whole scale up, filtered down by the
    // browser: sharper than stretching the scene's own pixels.
    scale: smooth ? Math.max(1, Math.ceil(fits - kEdgeSlack)) : wholeScale,
    smooth,
    cssLeft: left,
    cssTop: top,
    left: Math.round(left * ratio),
    top: Math.round(top * ratio),
    width: boxWidth,
    height: boxHeight,
  };
}

// The box in the whole viewport ({width, height}, CSS pixels), unless it would reach into the
// buttons' corner at the top right (`corner`: {width, height} in CSS pixels, or null where no
// button shows): then the larger of the boxes beside and below the corner.
export function fitted(viewport, ratio, scene, corner) {
  const viewportArea = { left: 0, top: 0, width: viewport.width, height: viewport.height };
  const box = layout(viewportArea, ratio, scene);
  if (!corner) return box;
  const clear = (b) => (b.left + b.width) / ratio <= viewport.width - corner.width + kEdgeSlack ||
                       b.top / ratio >= corner.height - kEdgeSlack;
  if (clear(box)) return box;
  const grid = gridOf(ratio);
  const below = Math.ceil(corner.height / grid) * grid;
  const beside = layout({ ...viewportArea, width: viewport.width - corner.width }, ratio, scene);
  const under = layout({ ...viewportArea, top: below, height: viewport.height - below }, ratio,
                       scene);
  return under.width > beside.width ? under : beside;
}
