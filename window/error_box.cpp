// Error texts and the error box.
#include "window/error_box.h"

#include "media/utf8.h"
#include "window/window_system.h"

#include <array>
#include <cstdio>
#include <vector>

namespace kvondaci {

namespace {
constexpr char kFullStop = '.';
// Both separators, on every platform: Windows starts a program by a path such as
// Z:\games\kvondaci.exe, with forward slashes, or with both.
constexpr std::string_view kFolderSeparators = "/\\";

constexpr char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// Events taken off SDL's queue at a time.
constexpr int kTakeBatch = 64;

// The presses, keys and typed text of the game window.
bool IsInput(const SDL_Event& event) {
  switch (event.type) {
  case SDL_KEYDOWN:
  case SDL_KEYUP:
  case SDL_TEXTEDITING:
  case SDL_TEXTINPUT:
  case SDL_MOUSEBUTTONDOWN:
  case SDL_MOUSEBUTTONUP:
  case SDL_MOUSEWHEEL:
    return true;
  default:
    return false;
  }
}

// Everything the window system has sent so far, taken off the queue in order.
std::vector<SDL_Event> TakeQueued() {
  std::vector<SDL_Event> events;
  SDL_PumpEvents();
  std::array<SDL_Event, kTakeBatch> batch{};
  int got = 0;
  while ((got = SDL_PeepEvents(batch.data(), kTakeBatch, SDL_GETEVENT, SDL_FIRSTEVENT,
                               SDL_LASTEVENT)) > 0) {
    events.insert(events.end(), batch.begin(), batch.begin() + got);
  }
  return events;
}
}  // namespace

std::string ErrorText(std::string_view message) {
  std::string text(message);
  // Compared as unsigned bytes: a message ending in a letter, a digit or any UTF-8 character
  // gets the stop, one ending in "." or "!" keeps its own.
  if (!text.empty() && static_cast<unsigned char>(text.back()) > kFullStop) text += kFullStop;
  return text;
}

std::string ApplicationTitle(std::string_view programPath) {
  std::string_view name = programPath;
  if (const auto slash = name.find_last_of(kFolderSeparators); slash != std::string_view::npos) {
    name.remove_prefix(slash + 1);
  }
  name = name.substr(0, name.find(kFullStop));
  std::string title(name);
  // The first character may be several bytes of UTF-8; it keeps its case as a whole.
  std::size_t i = 0;
  if (!title.empty()) NextCodePoint(title, i);
  for (; i < title.size(); ++i)
    title[i] = AsciiLower(title[i]);
  return title;
}

// The game window is disabled while the box is up: presses and keys made on it meanwhile are
// dropped, not delivered after OK. What came before the box is still delivered, in its order,
// and so is everything else that came during it.
void ShowErrorBox(SDL_Window* parent, const std::string& title, std::string_view message) {
  const std::string text = ErrorText(message);
  // A box of the platform's own does not hold the game up: nothing is dropped.
  if (ShowPlatformErrorBox(title, text)) return;
  const bool queue = SDL_WasInit(SDL_INIT_EVENTS) != 0;
  std::vector<SDL_Event> kept = queue ? TakeQueued() : std::vector<SDL_Event>{};
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), parent) != 0) {
    // No box could be shown (no window system left): the error still reaches the user.
    std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
  }
  if (!queue) return;
  std::vector<SDL_Event> during = TakeQueued();
  std::erase_if(during, IsInput);
  kept.insert(kept.end(), during.begin(), during.end());
  SDL_PeepEvents(kept.data(), static_cast<int>(kept.size()), SDL_ADDEVENT, SDL_FIRSTEVENT,
                 SDL_LASTEVENT);
}

}  // namespace kvondaci
