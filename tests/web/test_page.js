// The test page's entry (build-web/test-web/index.html loads it instead of page.js): the same
// page, with the probe the browser tests read as window.kvondaci, and the program a test asks
// for by ?program=. Its programs (test-web/kvondaci.js, kvondaci-faulty.js) export the game's
// state as JSON (tests/web/state_probe_web.cpp). The offline worker stays out: its cache holds
// the published files, not these.
import { runPage } from "./run_page.js";
import { current, programs } from "./sessions.js";
import { shownScene, view } from "./stage.js";
import { scenePoint } from "./pointer.js";
import { kScene } from "./scene.js";

const kPrograms = ["kvondaci", "kvondaci-faulty"];
const kMaxFrameTimes = 2000;

const probe = {
  get instance() { return current.instance; },
  get held() { return current.waiting; },
  get sessions() { return current.sessions; },
  get scale() { return view.scale; },
  get smooth() { return view.smooth; },
  get box() { return view.box; },
  frames: 0,          // frames drawn by the running program
  frameTimes: [],     // performance.now() of each of its first frames
  captureFrames: 0,   // the test asks for copies of this many first frames
  captured: [],       // ImageData of the first frames, at scale 1
  firstFrameAt: null, // performance.now() of the first frame of the first program
  readyAt: null,      // performance.now() when the first program was ready, its picture shown
  gestureAt: null,    // performance.now() of the gesture that started the running program
  firstFrameAfterGestureMs: null, // from that gesture to its first frame
  state() {
    if (!current.instance) return null;
    return JSON.parse(current.instance.UTF8ToString(current.instance._kvondaci_state()));
  },
  audioState() {
    const sdl = current.instance && current.instance.SDL2;
    return sdl && sdl.audioContext ? sdl.audioContext.state : "none";
  },
  scenePoint: (clientX, clientY) => scenePoint(view, kScene, clientX, clientY),
};
window.kvondaci = probe;

programs.addEventListener("ready", () => {
  if (probe.readyAt === null) probe.readyAt = performance.now();
});
programs.addEventListener("start", (e) => {
  probe.frames = 0;
  probe.frameTimes = [];
  probe.captured = [];
  probe.gestureAt = e.detail;
  probe.firstFrameAfterGestureMs = null;
});
programs.addEventListener("frame", () => {
  probe.frames += 1;
  const now = performance.now();
  if (probe.firstFrameAt === null) probe.firstFrameAt = now;
  if (probe.firstFrameAfterGestureMs === null) probe.firstFrameAfterGestureMs = now - probe.gestureAt;
  if (probe.frameTimes.length < kMaxFrameTimes) probe.frameTimes.push(now);
  if (probe.captured.length < probe.captureFrames) {
    const copy = document.createElement("canvas");
    copy.width = kScene.width;
    copy.height = kScene.height;
    probe.captured.push(shownScene(copy).getImageData(0, 0, kScene.width, kScene.height));
  }
});

const asked = new URLSearchParams(location.search).get("program");
runPage({ program: kPrograms.includes(asked) ? asked : kPrograms[0], offline: false });
