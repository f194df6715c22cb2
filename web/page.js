// The page around the game: the scene fitted to the screen in whole device pixels, the pointer
// and every finger mapped to scene pixels exactly, the start and play-again overlay whose
// gesture lets a program made ready behind it run (so its sounds may play), focus and
// visibility passed to the game as SDL focus events, taps turned into aim-then-shoot,
// fullscreen, the offline worker and the page's error box.
"use strict";

(() => {
  const kSceneWidth = 613;
  const kSceneHeight = 360;
  const kPrograms = ["kvondaci", "kvondaci-faulty"];  // the second only for the browser test
  const kStartText = "Klikněte pro hru";
  const kAgainText = "Klikněte pro novou hru";
  const kLoadFailedText = "Hru se nepodařilo načíst: ";
  const kReloadText = "Hra byla aktualizována, načtěte stránku znovu.";

  const canvas = document.getElementById("canvas");
  const lastFrame = document.getElementById("last-frame");
  const firstPicture = document.getElementById("first-picture");
  const stage = document.getElementById("stage");
  const overlay = document.getElementById("overlay");
  const overlayText = document.getElementById("overlay-text");
  const errors = document.getElementById("errors");
  const fullscreenButton = document.getElementById("fullscreen");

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
    scale: 1,           // device pixels per scene pixel on the screen (the backing's, when smooth)
    smooth: false,      // the box is not a whole multiple: the browser filters the canvas
    box: null,          // the canvas's box in device pixels: left, top, width, height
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

  // --- Size and place: one rule for every screen. ----------------------------------------------
  // With whole scale s the box is 613·s × 360·s device pixels: each scene pixel an s × s block,
  // the canvas's 613 × 360 backing store enlarged by the browser without filtering. Where s would
  // fill less than this share of the largest box that fits (a phone held upright), the box is that
  // largest one, filtered smoothly.
  const kSmoothBelow = 0.75;
  // The fullscreen button's corner (top right, CSS pixels: its 36 and the 4 around it) that the
  // scene keeps clear of.
  const kButtonCorner = 40;
  // Pointer positions are device pixels over the ratio: a hair of slack keeps a position that
  // came back a rounding error short of a pixel's edge in that pixel.
  const kEdgeSlack = 1e-4;
  const kMaxGrid = 64;

  // The smallest whole number of CSS pixels that is also a whole number of device pixels (2 at a
  // ratio of 1.5, 8 at 2.625). The box's corner sits on a multiple of it: anywhere else the
  // browser would place the canvas between device pixels and blend its edges, or its every pixel.
  function gridOf(ratio) {
    for (let css = 1; css <= kMaxGrid; ++css) {
      if (Math.abs(css * ratio - Math.round(css * ratio)) < kEdgeSlack) return css;
    }
    return 1;
  }

  // The box for an area of the viewport (CSS pixels, its corner on the grid) at a device pixel
  // ratio, in device pixels.
  function layout(area, ratio) {
    const width = Math.floor(area.width * ratio + kEdgeSlack);
    const height = Math.floor(area.height * ratio + kEdgeSlack);
    const fits = Math.min(width / kSceneWidth, height / kSceneHeight);
    const whole = Math.max(1, Math.floor(fits + kEdgeSlack));
    const smooth = whole > fits + kEdgeSlack || whole < kSmoothBelow * fits;
    const boxWidth = smooth ? Math.floor(kSceneWidth * fits + kEdgeSlack) : kSceneWidth * whole;
    const boxHeight = smooth ? Math.floor(kSceneHeight * fits + kEdgeSlack) : kSceneHeight * whole;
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
      scale: smooth ? Math.max(1, Math.ceil(fits - kEdgeSlack)) : whole,
      smooth,
      cssLeft: left,
      cssTop: top,
      left: Math.round(left * ratio),
      top: Math.round(top * ratio),
      width: boxWidth,
      height: boxHeight,
    };
  }

  // The whole viewport, unless the box would reach into the button's corner: then the larger of
  // the boxes beside and below the corner.
  function fitted(ratio) {
    const viewport = { left: 0, top: 0, width: window.innerWidth, height: window.innerHeight };
    const box = layout(viewport, ratio);
    if (fullscreenButton.hidden) return box;
    const clear = (b) => (b.left + b.width) / ratio <= viewport.width - kButtonCorner + kEdgeSlack ||
                         b.top / ratio >= kButtonCorner - kEdgeSlack;
    if (clear(box)) return box;
    const corner = Math.ceil(kButtonCorner / gridOf(ratio)) * gridOf(ratio);
    const beside = layout({ ...viewport, width: viewport.width - kButtonCorner }, ratio);
    const below = layout({ ...viewport, top: corner, height: viewport.height - corner }, ratio);
    return below.width > beside.width ? below : beside;
  }

  function fit() {
    const ratio = window.devicePixelRatio || 1;
    const box = fitted(ratio);
    page.scale = box.scale;
    page.smooth = box.smooth;
    page.box = { left: box.left, top: box.top, width: box.width, height: box.height, ratio };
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
    if (sizeBacking()) showScene();
  }

  // The canvas's backing store: the scene's own 613 × 360, which the browser's compositor
  // enlarges in whole blocks off the main thread, or the scene at the next whole scale up where
  // the box is filtered smoothly. SDL sets it back to 613 × 360 whenever a program makes its
  // window. True when it changed (and so was cleared).
  function sizeBacking() {
    const backingScale = page.smooth ? page.scale : 1;
    const width = kSceneWidth * backingScale;
    const height = kSceneHeight * backingScale;
    if (canvas.width === width && canvas.height === height) return false;
    canvas.width = width;
    canvas.height = height;
    return true;
  }

  // The scene pixel under a point of the viewport: its device pixel in the box, divided by the
  // scale and rounded down; in a smooth box, the same over the box's own size.
  function scenePoint(clientX, clientY) {
    const box = page.box;
    const x = clientX * box.ratio - box.left + kEdgeSlack;
    const y = clientY * box.ratio - box.top + kEdgeSlack;
    if (!page.smooth) return [Math.floor(x / page.scale), Math.floor(y / page.scale)];
    return [Math.floor(x * kSceneWidth / box.width), Math.floor(y * kSceneHeight / box.height)];
  }
  page.scenePoint = scenePoint;

  let ratioQuery = null;
  function watchRatio() {
    if (ratioQuery) ratioQuery.removeEventListener("change", onRatioChange);
    ratioQuery = window.matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`);
    ratioQuery.addEventListener("change", onRatioChange);
  }
  function onRatioChange() { fit(); watchRatio(); }
  window.addEventListener("resize", fit);
  // Not every way of changing the ratio tells the page (device emulation does not): every frame
  // also looks.
  function followRatio() {
    if (page.box && (window.devicePixelRatio || 1) !== page.box.ratio) onRatioChange();
  }

  // --- The scene onto the canvas. ---------------------------------------------------------------
  // The program's presenter draws each frame at the canvas's backing size; a backing sized anew is
  // blank until the program draws its last frame again.
  function showScene() {
    const instance = page.instance || page.held;
    if (instance) instance._kvondaci_show_last();
  }
  // What the canvas shows, back at 613 × 360: every s × s block is one scene pixel.
  function shownScene(into) {
    const context = into.getContext("2d");
    context.imageSmoothingEnabled = false;
    context.drawImage(canvas, 0, 0, canvas.width, canvas.height, 0, 0, kSceneWidth, kSceneHeight);
    return context;
  }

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
  // The code is asked for once the first picture is on the screen: it shares the line with the
  // picture no longer, and as the bytes are the same, it is there about as soon.
  const kPictureWaitMs = 1000;
  const pictureShown = new Promise((resolve) => {
    const go = () => requestAnimationFrame(() => setTimeout(resolve));
    if (document.hidden) resolve();
    else if (firstPicture.complete) go();
    else {
      firstPicture.addEventListener("load", go, { once: true });
      firstPicture.addEventListener("error", resolve, { once: true });
    }
    // A page in the background paints no frame.
    setTimeout(resolve, kPictureWaitMs);
  });
  const factoryReady = pictureShown.then(() => new Promise((resolve, reject) => {
    const script = document.createElement("script");
    script.src = `${program}.js`;
    script.onload = resolve;
    script.onerror = () => reject(new Error(`${program}.js`));
    document.head.append(script);
  }));
  const wasmUrl = `${program}.wasm`;
  const compiled = pictureShown.then(() => (WebAssembly.compileStreaming
    ? WebAssembly.compileStreaming(fetch(wasmUrl))
    : fetch(wasmUrl).then((r) => r.arrayBuffer()).then((b) => WebAssembly.compile(b))));

  function onFrame() {
    followRatio();
    // The running program's first frame is on the canvas: the picture drawn at build time gives
    // way to it in the same paint, with nothing between.
    if (page.instance) firstPicture.hidden = true;
    page.frames += 1;
    const now = performance.now();
    if (page.firstFrameAt === null) page.firstFrameAt = now;
    if (page.firstFrameAfterGestureMs === null) page.firstFrameAfterGestureMs = now - page.gestureAt;
    if (page.frameTimes.length < kMaxFrameTimes) page.frameTimes.push(now);
    if (page.captured.length < page.captureFrames) {
      const copy = document.createElement("canvas");
      copy.width = kSceneWidth;
      copy.height = kSceneHeight;
      page.captured.push(shownScene(copy).getImageData(0, 0, kSceneWidth, kSceneHeight));
    }
    while (frameWaiters.length) frameWaiters.shift()();
  }

  // The running program has closed: its last frame stays, dimmed, under the play-again
  // overlay, and the next program is made ready behind it. The copy is taken now, while the
  // canvas still holds it: SDL empties the canvas at shut-down.
  function onEnd(session) {
    session.ended = true;
    if (session !== running) return;  // a program that ended in its start-up: start() says so
    shownScene(lastFrame);
    lastFrame.hidden = false;
    while (frameWaiters.length) frameWaiters.shift()();
    running = null;
    page.instance = null;
    overlayText.textContent = reloadNeeded ? kReloadText : kAgainText;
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
        scenePointer,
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
      // main has run: the program is ready and held, unless its start-up ended it. Making its
      // window set the canvas back to 613 × 360.
      if (!session.ended && next === session) page.held = session.instance;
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

  // The offline worker lost a file of this build: the page cannot be had whole without a reload,
  // and the overlay's gesture does that. A running game goes on: it has all it needs.
  let reloadNeeded = false;
  function needReload() {
    if (reloadNeeded) return;
    reloadNeeded = true;
    overlayText.textContent = kReloadText;
    showError("Kvondáci", kReloadText);
  }

  let starting = false;
  // `gestureAt`: the event's time, on the clock of performance.now().
  async function start(gestureAt) {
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
      if (sizeBacking()) showScene();
      resumeAudio(session.instance);
      session.instance._kvondaci_release(performance.now() - gestureAt);
      canvas.focus({ preventScroll: true });
    } catch (e) {
      // A file the offline worker lost is the reload's to mend, not a failure to report.
      if (!reloadNeeded) showError("Kvondáci", kLoadFailedText + e.message);
      overlay.hidden = false;
    } finally {
      starting = false;
    }
  }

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

  // --- Pointer, fingers, focus. -----------------------------------------------------------------
  // The scene pixel the program reads as its pointer (web/window_system_web.cpp). The mouse and a pen
  // move it anywhere over the page, as a desktop pointer may leave the window; fingers move it
  // only as they shoot, one at a time.
  const scenePointer = [0, 0];
  function followPointer(e) {
    if (e.pointerType === "touch" || !page.box) return;
    [scenePointer[0], scenePointer[1]] = scenePoint(e.clientX, e.clientY);
  }
  window.addEventListener("pointermove", followPointer, { capture: true, passive: true });
  window.addEventListener("pointerdown", followPointer, { capture: true, passive: true });

  // A press on the game takes the focus to it, also from the page around a frame the game is
  // shown in: SDL's press handler keeps the browser from doing it.
  function takeFocus() {
    if (!document.hasFocus()) window.focus();
    canvas.focus({ preventScroll: true });
  }
  stage.addEventListener("pointerdown", takeFocus, true);
  // No context menu over the game: the right button shoots, and a long press is a finger.
  stage.addEventListener("contextmenu", (e) => e.preventDefault());

  // Every finger that comes down is a shot at its own point, in the order they came: the pointer
  // moves there, the next frame puts the crosshair on it, and only then the press comes, so the
  // shot lands where the finger was.
  function mouseAt(type, point) {
    return new MouseEvent(type, {
      bubbles: true, cancelable: true, view: window, button: 0, buttons: type === "mousedown" ? 1 : 0,
      clientX: point.clientX, clientY: point.clientY, screenX: point.screenX, screenY: point.screenY,
    });
  }
  function nextFrame() { return new Promise((resolve) => frameWaiters.push(resolve)); }
  const fingers = [];
  let shooting = false;
  async function shootFingers() {
    shooting = true;
    while (fingers.length && page.instance) {
      const finger = fingers.shift();
      [scenePointer[0], scenePointer[1]] = finger.scene;
      await nextFrame();
      if (!page.instance) break;
      canvas.dispatchEvent(mouseAt("mousedown", finger));
      canvas.dispatchEvent(mouseAt("mouseup", finger));
    }
    fingers.length = 0;
    shooting = false;
  }
  window.addEventListener("touchstart", (e) => {
    if (e.target !== canvas || !page.instance) return;
    e.preventDefault();
    e.stopPropagation();
    takeFocus();
    for (const touch of e.changedTouches) {
      fingers.push({ scene: scenePoint(touch.clientX, touch.clientY),
                     clientX: touch.clientX, clientY: touch.clientY,
                     screenX: touch.screenX, screenY: touch.screenY });
    }
    if (!shooting) shootFingers();
  }, { capture: true, passive: false });
  for (const type of ["touchmove", "touchend", "touchcancel"]) {
    window.addEventListener(type, (e) => {
      if (e.target !== canvas) return;
      e.preventDefault();
      e.stopPropagation();
    }, { capture: true, passive: false });
  }

  // --- Fullscreen. --------------------------------------------------------------------------------
  // The whole page goes fullscreen (the button stays in its corner); on a phone it also turns to
  // landscape where the browser lets a page lock that. The Esc that leaves fullscreen is the
  // browser's: the game does not see it, just after either.
  const kFullscreenLabel = "Celá obrazovka";
  const kLeaveFullscreenLabel = "Zavřít celou obrazovku";
  const kEscAfterFullscreenMs = 500;
  let leftFullscreenAt = -Infinity;
  const installedFullscreen = window.matchMedia("(display-mode: fullscreen)");
  function showFullscreenButton() {
    fullscreenButton.hidden = !document.fullscreenEnabled ||
      (installedFullscreen.matches && !document.fullscreenElement);
    const label = document.fullscreenElement ? kLeaveFullscreenLabel : kFullscreenLabel;
    fullscreenButton.setAttribute("aria-label", label);
    fullscreenButton.title = label;
  }
  async function toggleFullscreen() {
    try {
      if (document.fullscreenElement) {
        await document.exitFullscreen();
      } else {
        await document.documentElement.requestFullscreen({ navigationUI: "hide" });
        if (window.matchMedia("(pointer: coarse)").matches && screen.orientation &&
            screen.orientation.lock) {
          await screen.orientation.lock("landscape").catch(() => {});
        }
      }
    } catch (e) {
      console.warn(`fullscreen: ${e.message}`);
    }
    canvas.focus({ preventScroll: true });
  }
  fullscreenButton.addEventListener("mousedown", (e) => e.preventDefault());
  fullscreenButton.addEventListener("click", toggleFullscreen);
  document.addEventListener("fullscreenchange", () => {
    if (!document.fullscreenElement) leftFullscreenAt = performance.now();
    showFullscreenButton();
    fit();
  });
  installedFullscreen.addEventListener("change", () => { showFullscreenButton(); fit(); });
  window.addEventListener("keydown", (e) => {
    if (e.key !== "Escape") return;
    const fullscreen = document.fullscreenElement !== null;
    if (!fullscreen && performance.now() - leftFullscreenAt > kEscAfterFullscreenMs) return;
    e.preventDefault();
    e.stopImmediatePropagation();
    if (fullscreen) document.exitFullscreen().catch(() => {});
  }, true);

  showFullscreenButton();
  fit();
  watchRatio();
  prepare();

  // --- Offline. -------------------------------------------------------------------------------
  // The worker serves this build's files from its cache. A newer build it finds installs beside
  // it and takes over when no page of this one is left, or at once while this page still waits
  // for its first click: then nothing is lost by loading it.
  function takeNewBuild(registration) {
    const waiting = registration.waiting;
    if (!waiting || !navigator.serviceWorker.controller) return;
    if (page.sessions > 0 || starting) return;
    navigator.serviceWorker.addEventListener("controllerchange", () => location.reload(),
                                             { once: true });
    waiting.postMessage("skip-waiting");
  }
  if ("serviceWorker" in navigator) {
    navigator.serviceWorker.addEventListener("message", (e) => {
      if (e.data === "reload") needReload();
    });
    // The worker's word may come before the page has loaded: it is taken from now on.
    navigator.serviceWorker.startMessages();
    navigator.serviceWorker.register("sw.js").then((registration) => {
      takeNewBuild(registration);
      registration.addEventListener("updatefound", () => {
        const worker = registration.installing;
        worker.addEventListener("statechange", () => {
          if (worker.state === "installed") takeNewBuild(registration);
        });
      });
    }, (e) => console.warn(`offline: ${e.message}`));
  }
})();
