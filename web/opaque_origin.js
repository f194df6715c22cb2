// A frame sandboxed without allow-same-origin gives the page an opaque origin ("null"): the
// browser then refuses the page's modules (they are fetched with CORS, and no server answers
// origin "null"), so nothing of the game can run. This plain script runs there all the same and
// tells the player, in the page's language, what the host must allow, once the document is
// parsed and the modules had their turn: where a server lets them run after all, the page's
// own overlay words are there, and it says nothing.
"use strict";
(() => {
  if (window.origin !== "null" || location.protocol === "file:") return;
  const kWords = {
    cs: ["Hra v tomto rámu neběží",
         "Stránka, která ji ukazuje, musí rámu povolit allow-same-origin (k allow-scripts)."],
    en: ["The game cannot run in this frame",
         "The page that shows it must give the frame allow-same-origin (beside allow-scripts)."],
  };
  // As strings.js chooses: the first of the player's languages that has words here, Slovak
  // reading Czech, else English.
  const kReadsAs = { cs: "cs", sk: "cs", en: "en" };
  const primaries = (navigator.languages || [navigator.language])
    .map((tag) => String(tag).toLowerCase().split(/[-_]/)[0]);
  const language = kReadsAs[primaries.find((p) => Object.hasOwn(kReadsAs, p))] || "en";
  const [text, help] = kWords[language];
  const show = () => {
    const overlay = document.getElementById("overlay");
    // The modules ran (their overlay wrote its line of controls).
    if (!overlay || document.getElementById("overlay-help").textContent !== "") return;
    document.documentElement.lang = language;
    overlay.classList.add("refused");
    overlay.hidden = false;
    document.getElementById("overlay-text").textContent = text;
    document.getElementById("overlay-help").textContent = help;
  };
  // Loaded with defer: this runs before the modules, DOMContentLoaded after them.
  document.addEventListener("DOMContentLoaded", show);
})();
