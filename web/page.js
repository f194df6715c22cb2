// The page around the game: the scene scaled by whole steps, the start and play-again overlay
// whose gesture lets a program made ready behind it run (so its sounds may play), focus and
// visibility passed to the game as SDL focus events, taps turned into aim-then-shoot, and the
// page's error box.
"use strict";

(() => {
  const kSceneWidth = 613;
  const kSceneHeight = 360;
  const kPrograms = ["kvondaci", "kvondaci-faulty"];  // the second only for the browser test
  const kStartText = "Klikněte pro hru";
  const kAgainText = "Klikněte pro novou hru";
  const kLoadFailedText = "Hru se nepodařilo načíst: ";

  const canvas = document.getElementById("canvas");
  const lastFrame = document.getElementById("last-frame");
  const stage = document.getElementById("stage");
  const overlay = document.getElementById("overlay");
  const overlayText = document.getElementById("overlay-text");
  const errors = document.getElementById("errors");

  const asked = new URLSearchParams(location.search).get("program");
  const program = kPrograms.includes(asked) ? asked : kPrograms[0];

  // What the page and its test can see of the running game.
  const page = {
    instance: null,     // the running program, null before the first start and after the end
    held: null,         // the program made ready for the next gesture, its clock held
    sessions: 0,        // programs started so far
    frames: 0,          // frames drawn by the running program
    frameTimes: [],     // performance.now() of each of its first frames
    captureFrames: 0,   // the test asks for copies of this many first frames
    captured: [],       // ImageData of the first frames, at scale 1
    firstFrameAt: null, // performance.now() of the first frame of the first program
    readyAt: null,      // performance.now() when the first program was ready, its picture shown
    gestureAt: null,    // performance.now() of the gesture that started the running program
    firstFrameAfterGestureMs: null, // from that gesture to its first frame
    scale: 1,
    errorsShown: 0,
    state() {
      if (!page.instance) return null;
      return JSON.parse(page.instance.UTF8ToString(page.instance._kvondaci_state()));
    },
    audioState() {
      const sdl = page.instance && page.instance.SDL2;
      return sdl && sdl.audioContext ? sdl.audioContext.state : "none";
    },
  };
  window.kvondaci = page;
  const kMaxFrameTimes = 2000;
  const frameWaiters = [];

  // The largest whole number of device pixels per scene pixel that fits the window.
  function fit() {
    const ratio = window.devicePixelRatio || 1;
    const scale = Math.max(1, Math.floor(Math.min(window.innerWidth * ratio / kSceneWidth,
                                                  window.innerHeight * ratio / kSceneHeight)));
    page.scale = scale;
    stage.style.width = `${kSceneWidth * scale / ratio}px`;
    stage.style.height = `${kSceneHeight * scale / ratio}px`;
  }
  let ratioQuery = null;
  function watchRatio() {
    if (ratioQuery) ratioQuery.removeEventListener("change", onRatioChange);
    ratioQuery = window.matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`);
    ratioQuery.addEventListener("change", onRatioChange);
  }
  function onRatioChange() { fit(); watchRatio(); }
  window.addEventListener("resize", fit);
  fit();
  watchRatio();

  function showError(title, text) {
    const box = document.createElement("div");
    box.className = "error";
    const message = document.createElement("p");
    const heading = document.createElement("strong");
    heading.textContent = title;
    message.append(heading, document.createElement("br"), text);
    const close = document.createElement("button");
    close.type = "button";
    close.textContent = "OK";
    close.addEventListener("click", () => {
      box.remove();
      if (!errors.firstChild) errors.hidden = true;
    });
    box.append(message, close);
    errors.append(box);
    errors.hidden = false;
    page.errorsShown += 1;
  }
  window.addEventListener("error", (e) => showError("Kvondáci", String(e.message || e.error)));
  window.addEventListener("unhandledrejection", (e) => showError("Kvondáci", String(e.reason)));

  // The program's code is fetched and compiled once; every session instantiates it afresh. The
  // next program is made ready while the page waits for the player: instantiated, its start-up
  // run (pictures and sounds decoded, the game assembled, its first picture on the canvas) with
  // its clock held, so the gesture only lets the clock run and the sounds play.
  const script = document.createElement("script");
  script.src = `${program}.js`;
  const factoryReady = new Promise((resolve, reject) => {
    script.onload = resolve;
    script.onerror = () => reject(new Error(`${program}.js`));
  });
  document.head.append(script);
  const wasmUrl = `${program}.wasm`;
  const compiled = (WebAssembly.compileStreaming
    ? WebAssembly.compileStreaming(fetch(wasmUrl))
    : fetch(wasmUrl).then((r) => r.arrayBuffer()).then((b) => WebAssembly.compile(b)));

  function onFrame() {
    page.frames += 1;
    const now = performance.now();
    if (page.firstFrameAt === null) page.firstFrameAt = now;
    if (page.firstFrameAfterGestureMs === null) page.firstFrameAfterGestureMs = now - page.gestureAt;
    if (page.frameTimes.length < kMaxFrameTimes) page.frameTimes.push(now);
    if (page.captured.length < page.captureFrames) {
      page.captured.push(canvas.getContext("2d").getImageData(0, 0, kSceneWidth, kSceneHeight));
    }
    while (frameWaiters.length) frameWaiters.shift()();
  }

  // The running program has closed: its last frame stays, dimmed, under the play-again
  // overlay, and the next program is made ready behind it. The copy is taken now, while the
  // canvas still holds it: SDL empties the canvas at shut-down.
  function onEnd(session) {
    session.ended = true;
    if (session !== running) return;  // a program that ended in its start-up: start() says so
    lastFrame.getContext("2d").drawImage(canvas, 0, 0);
    lastFrame.hidden = false;
    running = null;
    page.instance = null;
    overlayText.textContent = kAgainText;
    overlay.hidden = false;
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
  let next = null;     // the session made ready (or being made ready) for the next gesture
  let running = null;  // the session whose clock runs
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
        SDL2: { audioContext },
        onFrame,
        onEnd: () => onEnd(session),
        onReady: () => { if (page.readyAt === null) page.readyAt = performance.now(); },
        showError,
        print: (text) => console.log(text),
        printErr: (text) => console.warn(text),
        instantiateWasm(imports, done) {
          WebAssembly.instantiate(module, imports).then((i) => done(i));
          return {};
        },
      });
      // main has run: the program is ready and held, unless its start-up ended it.
      if (!session.ended && next === session) page.held = session.instance;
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

  let starting = false;
  // `gestureAt`: the event's time, on the clock of performance.now().
  async function start(gestureAt) {
    if (starting || running) return;
    starting = true;
    overlay.hidden = true;
    const session = prepare();
    resumeAudio(session.instance);
    try {
      await session.ready;
      next = null;
      page.held = null;
      if (session.ended) {
        overlayText.textContent = kAgainText;
        overlay.hidden = false;
        return;
      }
      page.frames = 0;
      page.frameTimes = [];
      page.captured = [];
      page.sessions += 1;
      page.gestureAt = gestureAt;
      page.firstFrameAfterGestureMs = null;
      running = session;
      page.instance = session.instance;
      lastFrame.hidden = true;
      resumeAudio(session.instance);
      session.instance._kvondaci_release();
      canvas.focus({ preventScroll: true });
    } catch (e) {
      showError("Kvondáci", kLoadFailedText + e.message);
      overlay.hidden = false;
    } finally {
      starting = false;
    }
  }
  prepare();

  // The first click or key on the overlay starts the program; that gesture lets its sounds play,
  // and it reaches no program, so it is not a shot.
  overlay.addEventListener("click", (e) => { e.preventDefault(); start(e.timeStamp); });
  window.addEventListener("keydown", (e) => {
    if (overlay.hidden) return;
    e.preventDefault();
    e.stopImmediatePropagation();
    start(e.timeStamp);
  }, true);

  // SDL reports window focus itself; a hidden page is, for the game, a page without the focus.
  function passFocus(focused) {
    if (!page.instance) return;
    window.dispatchEvent(new FocusEvent(focused ? "focus" : "blur"));
  }
  document.addEventListener("visibilitychange", () => {
    if (document.hidden) passFocus(false);
    else if (document.hasFocus()) passFocus(true);
  });

  // A tap aims and shoots: the pointer moves to the tap point, the next frame samples it, and
  // only then the press comes, so the shot lands where the finger was.
  function mouseAt(type, touch) {
    return new MouseEvent(type, {
      bubbles: true, cancelable: true, view: window, button: 0, buttons: type === "mousedown" ? 1 : 0,
      clientX: touch.clientX, clientY: touch.clientY, screenX: touch.screenX, screenY: touch.screenY,
    });
  }
  function nextFrame() { return new Promise((resolve) => frameWaiters.push(resolve)); }
  window.addEventListener("touchstart", async (e) => {
    if (e.target !== canvas || !page.instance) return;
    e.preventDefault();
    e.stopPropagation();
    const touch = e.changedTouches[0];
    const point = { clientX: touch.clientX, clientY: touch.clientY,
                    screenX: touch.screenX, screenY: touch.screenY };
    canvas.dispatchEvent(mouseAt("mousemove", point));
    await nextFrame();
    if (!page.instance) return;
    canvas.dispatchEvent(mouseAt("mousedown", point));
    canvas.dispatchEvent(mouseAt("mouseup", point));
  }, { capture: true, passive: false });
  for (const type of ["touchmove", "touchend", "touchcancel"]) {
    window.addEventListener(type, (e) => {
      if (e.target !== canvas) return;
      e.preventDefault();
      e.stopPropagation();
    }, { capture: true, passive: false });
  }
})();
