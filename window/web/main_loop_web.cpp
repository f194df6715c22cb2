// The browser's main loop over Application::Step: each pass handles what has come and runs the
// tick if one is due, and the next pass is timed for when the following tick is due, so the
// page sleeps between ticks instead of polling. The program starts held: start-up runs while
// the page waits for the player, and the gesture (kvondaci_release) only starts the clock and
// the loop, so the first tick comes one interval after it, as in a program started then.
#include "window/web/main_loop_web.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <emscripten.h>
#include <utility>

namespace kvondaci {

namespace {

// While the timer is stopped (page hidden or without the focus) only events can restart it; they
// are looked at this often.
constexpr std::uint64_t kIdlePassMs = 50;

// The program lives here, outside any stack frame: main returns once the loop is set up.
std::unique_ptr<Application> program;

// clang-format off
EM_JS(void, TellPageFrame, (), { if (Module["onFrame"]) Module["onFrame"](); });
EM_JS(void, TellPageEnd, (), { if (Module["onEnd"]) Module["onEnd"](); });
EM_JS(void, TellPageReady, (), { if (Module["onReady"]) Module["onReady"](); });
// clang-format on

bool released = false;

// True when the program has ended and is gone.
bool EndIfClosed() {
  if (!program->Ended()) return false;
  TellPageEnd();
  if (released) emscripten_cancel_main_loop();
  program->ShutDown();
  program.reset();
  return true;
}

void Pass() {
  // The browser counts the delay before the next pass from this pass's start.
  const double passStart = emscripten_get_now();
  const bool ticked = program->Step();
  if (EndIfClosed()) return;
  if (ticked) TellPageFrame();
  const std::uint64_t wait = std::min(program->TimeToNextTick().value_or(kIdlePassMs), kIdlePassMs);
  const double spent = std::ceil(emscripten_get_now() - passStart);
  emscripten_set_main_loop_timing(EM_TIMING_SETTIMEOUT,
                                  static_cast<int>(static_cast<double>(wait) + spent));
}

}  // namespace

const Application* RunningProgram() { return program.get(); }

int RunInBrowser(std::unique_ptr<Application> application) {
  if (!application->StartUp()) {
    TellPageEnd();
    return EXIT_FAILURE;
  }
  program = std::move(application);
  program->HoldClock();
  // The canvas shows the program's first, black picture at once, as an uncovered window is
  // painted again; that and what else start-up left waiting is handled now. No tick comes
  // while held.
  SDL_Event exposed{};
  exposed.type = SDL_WINDOWEVENT;
  exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
  SDL_PushEvent(&exposed);
  program->Step();
  if (!EndIfClosed()) TellPageReady();
  return EXIT_SUCCESS;
}

}  // namespace kvondaci

// The player's gesture, `sinceMs` ago: the clock runs from it, and the loop with it.
extern "C" EMSCRIPTEN_KEEPALIVE void kvondaci_release(double sinceMs) {
  if (!kvondaci::program || kvondaci::released) return;
  kvondaci::released = true;
  kvondaci::program->ReleaseClock(static_cast<std::uint64_t>(std::max(sinceMs, 0.0)));
  emscripten_set_main_loop(kvondaci::Pass, 0, 0);
  emscripten_set_main_loop_timing(EM_TIMING_SETTIMEOUT, 0);
}

// The page's sound switch: muted, the game goes on unheard (see Application::SetMuted).
extern "C" EMSCRIPTEN_KEEPALIVE void kvondaci_set_muted(int muted) {
  if (kvondaci::program) kvondaci::program->SetMuted(muted != 0);
}
