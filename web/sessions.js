// The programs' sessions and their overlay. The program's code is fetched and compiled once;
// every session instantiates it afresh. The next program is made ready while the page waits for
// the player: instantiated, its start-up run (pictures and sounds decoded, the game assembled,
// its first picture on the canvas) with its clock held, so the gesture on the overlay only lets
// the clock run and the sounds play. When a program ends, its last frame stays, dimmed, under
// the play-again overlay. The page's other parts hear of each program (`programs`: "made" with
// the instance, "ready", "start" with the gesture's time, "frame", "end").
import { canvas, firstPicture, lastFrame, shownScene, sizeBacking } from "./stage.js";

const overlay = document.getElementById("overlay");
const overlayText = document.getElementById("overlay-text");

export const programs = new EventTarget();
// The running program (null before the first start and after the end) and the one made ready
// for the next gesture (null while there is none, or it is still on its way).
export const current = { instance: null, held: null, sessions: 0 };

let settings = null;  // {program, strings, scenePointer, showError}
let factoryReady = null;
let compiled = null;
let next = null;     // the session made ready (or being made ready) for the next gesture
let running = null;  // the session whose clock runs
let starting = false;
let reloadNeeded = false;

function tell(type, detail) { programs.dispatchEvent(new CustomEvent(type, { detail })); }

// The program's code, asked for once the first picture is on the screen: it no longer shares
// the line with the picture, and as the bytes are the same, it is there about as soon.
const kPictureWaitMs = 1000;
function pictureShown() {
  return new Promise((resolve) => {
    const painted = () => requestAnimationFrame(() => setTimeout(resolve));
    if (document.hidden) resolve();
    else if (firstPicture.complete) painted();
    else {
      firstPicture.addEventListener("load", painted, { once: true });
      firstPicture.addEventListener("error", resolve, { once: true });
    }
    // A page in the background paints no frame.
    setTimeout(resolve, kPictureWaitMs);
  });
}
function load(program) {
  const shown = pictureShown();
  factoryReady = shown.then(() => new Promise((resolve, reject) => {
    const script = document.createElement("script");
    script.src = `${program}.js`;
    script.onload = resolve;
    script.onerror = () => reject(new Error(`${program}.js`));
    document.head.append(script);
  }));
  const wasmUrl = `${program}.wasm`;
  compiled = shown.then(() => (WebAssembly.compileStreaming
    ? WebAssembly.compileStreaming(fetch(wasmUrl))
    : fetch(wasmUrl).then((r) => r.arrayBuffer()).then((b) => WebAssembly.compile(b))));
}

// The program's presenter draws each frame at the canvas's backing size; a backing sized anew is
// blank until the program draws its last frame again.
export function showScene() {
  const instance = current.instance || current.held;
  if (instance) instance._kvondaci_show_last();
}

function showOverlay(text) {
  overlayText.textContent = text;
  overlay.hidden = false;
}

// The running program has closed. The copy of its last frame is taken now, while the canvas
// still holds it: SDL empties the canvas at shut-down.
function onEnd(session) {
  session.ended = true;
  if (session !== running) return;  // a program that ended in its start-up: start() says so
  shownScene(lastFrame);
  lastFrame.hidden = false;
  running = null;
  current.instance = null;
  tell("end");
  showOverlay(reloadNeeded ? settings.strings.reload : settings.strings.again);
  prepare();
}

// Each program's sound device, at the rate the game mixes at: the browser resamples it for
// the output off the main thread, and the program has nothing to convert. SDL closes it when
// the program ends; undefined lets SDL make its own.
const kMixRate = 44100;
function newAudioContext() {
  // The first was made by the page's head, before anything else had loaded.
  const first = window.kvondaciFirstAudio;
  if (first) {
    window.kvondaciFirstAudio = undefined;
    return first;
  }
  const Context = window.AudioContext || window.webkitAudioContext;
  if (!Context) return undefined;
  try {
    return new Context({ sampleRate: kMixRate, latencyHint: "interactive" });
  } catch {
    return undefined;
  }
}

// A session: one program, from its instantiation (held) to its end.
function prepare() {
  if (next) return next;
  const session = { instance: null, ended: false, ready: null };
  next = session;
  // Made now, while the code may still be on its way, rather than in the program's start-up.
  const audioContext = newAudioContext();
  session.ready = (async () => {
    const [module] = await Promise.all([compiled, factoryReady]);
    session.instance = await window.KvondaciProgram({
      canvas,
      scenePointer: settings.scenePointer,
      SDL2: { audioContext },
      onFrame: () => {
        // The running program's first frame is on the canvas: the picture drawn at build time
        // gives way to it in the same paint, with nothing between.
        // Set once: setting it again each frame costs the page a style pass a frame.
        if (session === running && !firstPicture.hidden) firstPicture.hidden = true;
        tell("frame");
      },
      onEnd: () => onEnd(session),
      onReady: () => tell("ready"),
      showError: settings.showError,
      print: (text) => console.log(text),
      printErr: (text) => console.warn(text),
      instantiateWasm(imports, done) {
        WebAssembly.instantiate(module, imports).then((i) => done(i));
        return {};
      },
    });
    // main has run: the program is ready and held, unless its start-up ended it. Making its
    // window set the canvas back to 613 × 360.
    if (!session.ended) tell("made", session.instance);
    if (!session.ended && next === session) current.held = session.instance;
    if (sizeBacking()) showScene();
    return session;
  })();
  session.ready.catch(() => { if (next === session) next = null; });
  return session;
}

// Within the player's gesture, so the browser lets it play.
function resumeAudio(instance) {
  const context = instance && instance.SDL2 && instance.SDL2.audioContext;
  if (context && context.state !== "running") context.resume();
}

export const isRunning = () => running !== null;
// Whether a program runs or is being started: a gesture now starts nothing more.
export const isBusy = () => running !== null || starting;

// Lets the program made ready run; `gestureAt` is the gesture's time, on the clock of
// performance.now().
export async function start(gestureAt) {
  if (reloadNeeded) {
    location.reload();
    return;
  }
  if (starting || running) return;
  starting = true;
  overlay.hidden = true;
  const session = prepare();
  resumeAudio(session.instance);
  try {
    await session.ready;
    next = null;
    current.held = null;
    if (session.ended) {
      showOverlay(settings.strings.again);
      return;
    }
    current.sessions += 1;
    running = session;
    current.instance = session.instance;
    lastFrame.hidden = true;
    if (sizeBacking()) showScene();
    resumeAudio(session.instance);
    tell("start", gestureAt);
    session.instance._kvondaci_release(performance.now() - gestureAt);
    canvas.focus({ preventScroll: true });
  } catch (e) {
    // A file the offline worker lost is the reload's to mend, not a failure to report.
    if (!reloadNeeded) settings.showError("Kvondáci", settings.strings.loadFailed + e.message);
    overlay.hidden = false;
  } finally {
    starting = false;
  }
}

// The offline worker lost a file of this build: the page cannot be had whole without a reload,
// which the overlay's gesture then does. A running game goes on: it has all it needs.
export function needReload() {
  if (reloadNeeded) return;
  reloadNeeded = true;
  overlayText.textContent = settings.strings.reload;
  settings.showError("Kvondáci", settings.strings.reload);
}

// SDL reports window focus itself; a hidden page is, for the game, a page without the focus.
function passFocus(focused) {
  if (!current.instance) return;
  window.dispatchEvent(new FocusEvent(focused ? "focus" : "blur"));
}

// `options`: the program's name, the page's strings, the scene pixel the program reads as its
// pointer, and the error box.
export function startSessions(options) {
  settings = options;
  load(options.program);
  showOverlay(options.strings.start);
  // The first click or key on the overlay starts the program; that gesture lets its sounds
  // play, and it reaches no program, so it is not a shot.
  overlay.addEventListener("click", (e) => { e.preventDefault(); start(e.timeStamp); });
  window.addEventListener("keydown", (e) => {
    if (overlay.hidden) return;
    e.preventDefault();
    e.stopImmediatePropagation();
    start(e.timeStamp);
  }, true);
  document.addEventListener("visibilitychange", () => {
    if (document.hidden) passFocus(false);
    else if (document.hasFocus()) passFocus(true);
  });
  prepare();
}
