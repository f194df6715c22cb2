// The test programs' view of the game for the page's browser tests (score, time, cursor, shot
// marks, walkers' hit rectangles) as JSON: linked into build-web/test-web/'s programs only, never
// into the published one.
#include "game/game_state.h"
#include "window/application.h"
#include "window/web/main_loop_web.h"

#include <cstddef>
#include <emscripten.h>
#include <string>

// Valid until the next call; "null" while no program runs.
extern "C" EMSCRIPTEN_KEEPALIVE const char* kvondaci_state() {
  static std::string json;
  const kvondaci::Application* program = kvondaci::RunningProgram();
  if (program == nullptr) return "null";
  const kvondaci::TGameState& s = program->State();
  json = "{\"Score\":" + std::to_string(s.Score) + ",\"TimeLeft\":" + std::to_string(s.TimeLeft) +
         ",\"IsGameOver\":" + (s.IsGameOver ? "true" : "false") +
         ",\"CursorX\":" + std::to_string(s.CursorX) + ",\"CursorY\":" + std::to_string(s.CursorY) +
         ",\"HoleIndex\":" + std::to_string(s.HoleIndex) + ",\"Holes\":[";
  for (std::size_t k = 0; k < s.Holes.size(); ++k) {
    json += (k == 0 ? "[" : ",[") + std::to_string(s.Holes[k].X) + "," +
            std::to_string(s.Holes[k].Y) + "]";
  }
  json += "],\"Walkers\":[";
  for (int i = 1; i <= kvondaci::kSlotCount; ++i) {
    const kvondaci::TWalker& w = s.Walkers[i];
    const kvondaci::TRect& r = w.HitRect;
    json += (i == 1 ? "{\"HitRect\":[" : ",{\"HitRect\":[") + std::to_string(r.Left) + "," +
            std::to_string(r.Top) + "," + std::to_string(r.Right) + "," + std::to_string(r.Bottom) +
            "],\"Dead\":" + (kvondaci::IsDead(w) ? "true" : "false") + "}";
  }
  json += "]}";
  return json.c_str();
}
