// The first program's sound device, made first of all (index.html loads this before anything
// else, as a plain script): a browser may take a good while to open its audio output the first
// time, and so that time passes while the rest loads. 44100 Hz is the rate the game mixes at;
// audio.js hands this context to the first program. A browser that refuses it leaves it
// undefined, and the first program makes its own as every later one does.
"use strict";
window.kvondaciFirstAudio = (() => {
  try {
    return new AudioContext({ sampleRate: 44100, latencyHint: "interactive" });
  } catch {
    return undefined;
  }
})();
