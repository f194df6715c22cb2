// SDL reports the window's focus itself; a hidden page is, for the game, a page without the
// focus, and a page shown again that has the focus gives it back. Only the running program hears
// it.
import { current } from "./sessions.js";

function passFocus(focused) {
  if (!current.instance) return;
  window.dispatchEvent(new FocusEvent(focused ? "focus" : "blur"));
}

export function followVisibility() {
  document.addEventListener("visibilitychange", () => {
    if (document.hidden) passFocus(false);
    else if (document.hasFocus()) passFocus(true);
  });
}
