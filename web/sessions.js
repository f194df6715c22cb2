// The programs' sessions. The program's code is fetched and compiled once (program.js); every
// session instantiates it afresh. The next program is made ready while the page waits for the
// player: instantiated, its start-up run (pictures and sounds decoded, the game assembled, its
// first picture on the canvas) with its clock held, so the gesture on the overlay only lets the
// clock run and the sounds play. When a program ends, its last frame stays, dimmed, under the
// play-again overlay. The page's other parts hear of each program (`programs`: "made" with the
// instance, "ready", "start" with the gesture's time, "frame", "end").
import { letPlay, soundDevice } from "./audio.js";
import { hideOverlay, offerOverlay, setOverlayWords, showOverlay } from "./overlay.js";
import { loadProgram } from "./program.js";
import { canvas, firstPicture, lastFrame, shownScene, sizeBacking } from "./stage.js";

export const programs = new EventTarget();
// The running program (null before the first start and after the end) and the one made ready
// and waiting, its clock held, for the next gesture (null while there is none, or it is still
// on its way).
export const current = { instance: null, waiting: null, sessions: 0 };

let settings = null;  // {program, strings, scenePointer, showError}
let code = null;      // {factory, module}: promises of program.js
let nextSession = null;  // the session made ready (or being made ready) for the next gesture
let running = null;      // the session whose clock runs
let starting = false;
let reloadNeeded = false;

function announce(type, detail) { programs.dispatchEvent(new CustomEvent(type, { detail })); }

// The program's presenter draws each frame at the canvas's backing size; a backing sized anew is
// blank until the program draws its last frame again.
export function showScene() {
  const instance = current.instance || current.waiting;
  if (instance) instance._kvondaci_show_last();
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
  announce("end");
  showOverlay(reloadNeeded ? "reload" : "again");
  prepare();
}

// A session: one program, from its instantiation (held) to its end.
function prepare() {
  if (nextSession) return nextSession;
  const session = { instance: null, ended: false, ready: null };
  nextSession = session;
  // Made now, while the code may still be on its way, rather than in the program's start-up.
  const audioContext = soundDevice();
  session.ready = (async () => {
    const [module, factory] = await Promise.all([code.module, code.factory]);
    session.instance = await factory({
      canvas,
      scenePointer: settings.scenePointer,
      SDL2: { audioContext },
      onFrame: () => {
        // The running program's first frame is on the canvas: the picture drawn at build time
        // gives way to it in the same paint, with nothing between.
        // Set once: setting it again each frame costs the page a style pass a frame.
        if (session === running && !firstPicture.hidden) firstPicture.hidden = true;
        announce("frame");
      },
      onEnd: () => onEnd(session),
      onReady: () => announce("ready"),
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
    if (!session.ended) announce("made", session.instance);
    if (!session.ended && nextSession === session) current.waiting = session.instance;
    if (sizeBacking()) showScene();
    return session;
  })();
  session.ready.catch(() => { if (nextSession === session) nextSession = null; });
  return session;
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
  hideOverlay();
  const session = prepare();
  letPlay(session.instance);
  try {
    await session.ready;
    nextSession = null;
    current.waiting = null;
    if (session.ended) {
      showOverlay("again");
      return;
    }
    current.sessions += 1;
    running = session;
    current.instance = session.instance;
    lastFrame.hidden = true;
    if (sizeBacking()) showScene();
    letPlay(session.instance);
    announce("start", gestureAt);
    session.instance._kvondaci_release(performance.now() - gestureAt);
    canvas.focus({ preventScroll: true });
  } catch (e) {
    // A file the offline worker lost is the reload's to mend, not a failure to report.
    if (!reloadNeeded) settings.showError("Kvondáci", settings.strings.loadFailed + e.message);
    showOverlay();
  } finally {
    starting = false;
  }
}

// The offline worker lost a file of this build: the page cannot be had whole without a reload,
// which the overlay's gesture then does. A running game goes on: it has all it needs.
export function needReload() {
  if (reloadNeeded) return;
  reloadNeeded = true;
  setOverlayWords("reload");
  settings.showError("Kvondáci", settings.strings.reload);
}

// `options`: the program's name, the page's strings, the scene pixel the program reads as its
// pointer, and the error box.
export function startSessions(options) {
  settings = options;
  code = loadProgram(options.program);
  // The first click or key on the overlay starts the program; that gesture lets its sounds
  // play.
  offerOverlay(options.strings, start);
  showOverlay("start");
  prepare();
}
