// The page's error box: each error a note with its own close button, and every error the page
// does not catch shown there too.

const errors = document.getElementById("errors");
let closeText = "OK";

export function setCloseText(text) { closeText = text; }

export function showError(title, text) {
  const box = document.createElement("div");
  box.className = "error";
  const message = document.createElement("p");
  const heading = document.createElement("strong");
  heading.textContent = title;
  message.append(heading, document.createElement("br"), text);
  const close = document.createElement("button");
  close.type = "button";
  close.textContent = closeText;
  close.addEventListener("click", () => {
    box.remove();
    if (!errors.firstChild) errors.hidden = true;
  });
  box.append(message, close);
  errors.append(box);
  errors.hidden = false;
}

export function showUncaughtErrors(title) {
  window.addEventListener("error", (e) => showError(title, String(e.message || e.error)));
  window.addEventListener("unhandledrejection", (e) => showError(title, String(e.reason)));
}
