// The program's code, fetched once for every session: its JavaScript (the factory, which the
// page calls once a session) and its WebAssembly, compiled once.
import { firstPicture } from "./stage.js";

// Asked for once the first picture is on the screen, so that the picture has the line to
// itself; the code comes about as soon either way, as the bytes to fetch are the same. Where the
// browser reports its largest paint, the picture's report is the sign: the frame after its load
// can reach the screen after the code's request has gone out. A press goes first (the browser
// reports no paint after one): the player is waiting for the game.
const kPictureWaitMs = 1000;
const kPaintReport = "largest-contentful-paint";
const kPresses = ["pointerdown", "keydown"];
function pictureShown() {
  return new Promise((settle) => {
    let observer = null;
    // Whichever sign comes first; the watching stops with it.
    const resolve = () => {
      observer?.disconnect();
      for (const type of kPresses) removeEventListener(type, resolve, { capture: true });
      settle();
    };
    if (document.hidden) resolve();
    else if (PerformanceObserver.supportedEntryTypes?.includes(kPaintReport)) {
      observer = new PerformanceObserver((list) => {
        if (list.getEntries().some((entry) => entry.element === firstPicture)) resolve();
      });
      observer.observe({ type: kPaintReport, buffered: true });
      for (const type of kPresses) addEventListener(type, resolve, { capture: true });
    } else {
      const painted = () => requestAnimationFrame(() => setTimeout(resolve));
      if (firstPicture.complete) painted();
      else firstPicture.addEventListener("load", painted, { once: true });
    }
    firstPicture.addEventListener("error", resolve, { once: true });
    // A page in the background paints no frame.
    setTimeout(resolve, kPictureWaitMs);
  });
}

function loadScript(url) {
  return new Promise((resolve, reject) => {
    const script = document.createElement("script");
    script.src = url;
    script.onload = resolve;
    script.onerror = () => reject(new Error(url));
    document.head.append(script);
  });
}

// WebAssembly.compileStreaming takes only a response of the type application/wasm; a server
// that sends another (application/octet-stream, from an older MIME table) gets its bytes
// compiled as they are, from the same download.
const kWasmType = "application/wasm";
export function isWasmType(contentType) {
  return String(contentType || "").split(";")[0].trim().toLowerCase() === kWasmType;
}
async function compile(url) {
  const response = await fetch(url);
  if (!response.ok) throw new Error(`${url}: ${response.status} ${response.statusText}`.trim());
  if (WebAssembly.compileStreaming && isWasmType(response.headers.get("content-type"))) {
    return WebAssembly.compileStreaming(response);
  }
  return WebAssembly.compile(await response.arrayBuffer());
}

// `program`: the name of its .js and .wasm. The factory (window.KvondaciProgram) and the
// compiled module, each once it is there.
export function loadProgram(program) {
  const shown = pictureShown();
  return {
    factory: shown.then(() => loadScript(`${program}.js`)).then(() => window.KvondaciProgram),
    module: shown.then(() => compile(`${program}.wasm`)),
  };
}
