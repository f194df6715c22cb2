// The page's pads as they reach SDL. SDL reads a pad's state once as it appears (from the
// browser's "gamepadconnected" event) and then only what changes from it; it takes the first
// value that reaches it of an axis for the axis's rest and sends no event for it. A stick held
// as the pad appears would never reach SDL at all until let go and pushed again. So SDL is shown
// an appearing standard-mapped pad with its axes at their rest, 0: the held stick is then the
// first change, which SDL keeps as the axis's state, where Gamepads reads it in the next frame.
// (A pad that the browser showed the page before SDL started is read from the browser's list of
// pads as it stands then, not from this event.)
#include "window/gamepad.h"

#include <emscripten.h>

namespace {
// clang-format off
// Registered before SDL starts its pads, and for the capture phase: it runs before SDL's own
// listener either way. The page's own listeners read the browser's pads themselves.
EM_JS(void, AppearingPadsAtRest, (int on), {
  if (typeof window === "undefined") return;
  var key = "kvondaciPadsAtRest";
  if (on && !Module[key]) {
    Module[key] = function(event) {
      var pad = event.gamepad;
      if (!pad || pad.mapping !== "standard") return;
      Object.defineProperty(event, "gamepad", { configurable: true, value: {
        id: pad.id, index: pad.index, connected: pad.connected, mapping: pad.mapping,
        timestamp: pad.timestamp, buttons: pad.buttons,
        axes: Array.prototype.map.call(pad.axes, function() { return 0; })
      }});
    };
    window.addEventListener("gamepadconnected", Module[key], true);
  } else if (!on && Module[key]) {
    window.removeEventListener("gamepadconnected", Module[key], true);
    delete Module[key];
  }
});
// clang-format on
}  // namespace

namespace kvondaci {

void ShowAppearingPadsAtRest(bool on) { AppearingPadsAtRest(on ? 1 : 0); }

}  // namespace kvondaci
