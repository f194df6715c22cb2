// Each program's sound device, at the rate the game mixes at: the browser resamples it for the
// output off the main thread, and the program has nothing to convert. SDL closes it when the
// program ends; undefined lets SDL make its own.
import { newAudioContext, resumeAudio } from "./guard.js";

const kMixRate = 44100;

// The first program's is the one first_audio.js made before anything else had loaded; null
// there says it is taken, or that it is too late for first_audio.js to make one.
export function soundDevice() {
  const first = window.kvondaciFirstAudio;
  window.kvondaciFirstAudio = null;
  return first || newAudioContext(kMixRate);
}

// Within the player's gesture, so the browser lets the program's sounds play.
export function letPlay(instance) {
  resumeAudio(instance && instance.SDL2 && instance.SDL2.audioContext);
}
