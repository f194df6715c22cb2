// The first program's sound device, made first of all: a browser may take a good while to open
// its audio output the first time, and so that time passes while the rest loads. index.html
// loads this plain script async, so it runs as soon as it is there and never holds back the
// page's first picture. 44100 Hz is the rate the game mixes at; audio.js hands this context to
// the first program. Where the modules asked first (audio.js left null here) or the browser
// refuses one, there is none, and the first program makes its own as every later one does.
"use strict";
if (window.kvondaciFirstAudio === undefined) {
  window.kvondaciFirstAudio = (() => {
    try {
      return new AudioContext({ sampleRate: 44100, latencyHint: "interactive" });
    } catch {
      return undefined;
    }
  })();
}
