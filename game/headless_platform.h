// The platform of a run without a window: the cursor where its driver puts it, the show and hide
// calls counted, the close noted. The replay tool, the benchmarks and the tests all use it.
#pragma once

#include "game/services.h"

namespace kvondaci {

class HeadlessPlatform final : public TPlatform {
 public:
  void ShowCursor(bool show) override { cursorCounter += show ? 1 : -1; }
  TPoint CursorPos() override { return cursor; }
  void Terminate() override { terminated = true; }

  TPoint cursor;
  int cursorCounter = 0;  // the system's counter: the cursor shows while it is not negative
  bool terminated = false;
};

}  // namespace kvondaci
