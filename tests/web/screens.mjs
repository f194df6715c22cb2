// The screens the page is tested on, shared by the browser's screens test (screens_test.mjs,
// under device emulation) and the pure fitting and pointer tables under node (fit_test.mjs):
// every device pixel ratio players have, on a desktop, a phone held sideways and upright, and a
// tablet.
export const kRatios = [1, 1.25, 1.5, 1.75, 2, 2.25, 2.625, 3, 3.5];
export const kDevices = [
  { kind: "desktop", width: 1280, height: 720, touch: false },
  { kind: "phone sideways", width: 915, height: 412, touch: true },
  { kind: "phone upright", width: 412, height: 915, touch: true },
  { kind: "tablet", width: 1024, height: 768, touch: true },
];
