// Error texts and the error box.
#include "window/error_box.h"

#include "window/window_system.h"

#include <cstdio>

namespace kvondaci {

namespace {
constexpr char kFullStop = '.';
constexpr char kFolderSeparator = '/';

constexpr bool IsUtf8Continuation(unsigned char c) { return (c & 0xC0) == 0x80; }
constexpr char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }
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
  if (const auto slash = name.rfind(kFolderSeparator); slash != std::string_view::npos) {
    name.remove_prefix(slash + 1);
  }
  name = name.substr(0, name.find(kFullStop));
  std::string title(name);
  // The first character may be several bytes of UTF-8; it keeps its case as a whole.
  std::size_t i = title.empty() ? 0 : 1;
  while (i < title.size() && IsUtf8Continuation(static_cast<unsigned char>(title[i])))
    ++i;
  for (; i < title.size(); ++i)
    title[i] = AsciiLower(title[i]);
  return title;
}

void ShowErrorBox(SDL_Window* parent, const std::string& title, std::string_view message) {
  const std::string text = ErrorText(message);
  if (ShowPlatformErrorBox(title, text)) return;
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), parent) != 0) {
    // No box could be shown (no window system left): the error still reaches the user.
    std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
  }
}

}  // namespace kvondaci
