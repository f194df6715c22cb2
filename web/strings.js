// The page's own words, one entry per language, and the choice among them from the player's
// languages. The scene's words are the game's and stay Czech in every language. Where touch is
// the main pointer the overlay reads the ...Touch words: a phone has no mouse to click and no
// Esc. The reload words name no control, and serve both.

export const kStrings = {
  cs: {
    start: "Klikněte pro hru",
    startTouch: "Klepněte pro hru",
    again: "Klikněte pro novou hru",
    againTouch: "Klepněte pro novou hru",
    controlsMouse: "Míření a střelba myší, nová hra Enter, konec Esc",
    controlsTouch: "Míření a střelba prstem, nová hra tlačítkem vpravo nahoře",
    loadFailed: "Hru se nepodařilo načíst: ",
    fullscreen: "Celá obrazovka",
    leaveFullscreen: "Zavřít celou obrazovku",
    newGame: "Nová hra",
    mute: "Vypnout zvuk",
    unmute: "Zapnout zvuk",
    reload: "Hra byla aktualizována, načtěte stránku znovu.",
    close: "OK",
  },
  en: {
    start: "Click to play",
    startTouch: "Tap to play",
    again: "Click to play again",
    againTouch: "Tap to play again",
    controlsMouse: "Aim and shoot with the mouse, Enter for a new game, Esc to end",
    controlsTouch: "Aim and shoot with a finger, the button at the top right for a new game",
    loadFailed: "The game could not be loaded: ",
    fullscreen: "Full screen",
    leaveFullscreen: "Leave full screen",
    newGame: "New game",
    mute: "Mute",
    unmute: "Sound on",
    reload: "The game was updated: please reload the page.",
    close: "OK",
  },
};
// Languages without an entry of their own, and the entry each reads best.
const kReadsAs = { sk: "cs" };
const kFallback = "en";

// The first of the player's languages (navigator.languages, "cs-CZ" and the like) that has an
// entry or reads one, else English.
export function languageOf(languages) {
  for (const tag of languages || []) {
    const primary = String(tag).toLowerCase().split(/[-_]/)[0];
    const language = Object.hasOwn(kStrings, primary) ? primary : kReadsAs[primary];
    if (language) return language;
  }
  return kFallback;
}

// The words of the overlay `kind` ("start", "again", "reload") for the main pointer.
export function overlayWords(strings, kind, touch) {
  return (touch && strings[`${kind}Touch`]) || strings[kind];
}
