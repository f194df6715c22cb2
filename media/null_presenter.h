// The presenter of a run without a window: it shows nothing and counts the presents, so that a
// caller can tell whether a tick drew. The replay tool, the benchmarks and the tests use it
// through the headless game; the tests' presenter that can be lost is tests/stand_ins.h's.
#pragma once

#include "media/draw_area.h"
#include "media/surface.h"

#include <cstdint>

namespace kvondaci {

class NullPresenter final : public Presenter {
 public:
  void Present(const BackSurface&, bool) override { ++presents; }

  std::int64_t presents = 0;
};

}  // namespace kvondaci
