// Entry of the program in the browser: the same program as on the desktop, run from the
// browser's main loop. The page starts it (one instance per game session) after a gesture.
#include "window/application.h"
#include "window/error_box.h"
#include "window/web/main_loop_web.h"

#include <memory>

namespace {
// The page's program has no file name; its error boxes carry the desktop program's.
constexpr const char* kProgramName = "kvondaci";
}  // namespace

int main() {
  return kvondaci::RunInBrowser(
      std::make_unique<kvondaci::Application>(kvondaci::ApplicationTitle(kProgramName)));
}
