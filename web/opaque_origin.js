// A frame sandboxed without allow-same-origin gives the page an opaque origin ("null"): the
// browser then refuses the page's modules (they are fetched with CORS, and no server answers
// origin "null"), so nothing of the game can run. This plain script runs there all the same and
// tells the player, in the page's language, what the host must allow; the overlay is no longer
// a button to press.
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
    document.documentElement.lang = language;
    const overlay = document.getElementById("overlay");
    if (!overlay) return;
    overlay.disabled = true;
    overlay.classList.add("refused");
    overlay.hidden = false;
    document.getElementById("overlay-text").textContent = text;
    document.getElementById("overlay-help").textContent = help;
  };
  if (document.readyState === "loading") document.addEventListener("DOMContentLoaded", show);
  else show();
})();
