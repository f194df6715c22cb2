// The presenter of a run without a window: it shows nothing, counts the presents (those on the
// vertical blank apart), can be lost, and refuses a number of restores before one works (or every
// one, until told). The hash of each presented surface is kept only when asked for: it costs a
// pass over the surface, and long runs present thousands of frames. The replay tool, the
// benchmarks and the tests all use it.
#pragma once

#include "media/draw_area.h"
#include "media/surface.h"

#include <cstdint>
#include <limits>

namespace kvondaci {

class NullPresenter final : public Presenter {
 public:
  static constexpr int kRefuseAlways = std::numeric_limits<int>::max();

  explicit NullPresenter(bool hashPresents = false) : hashPresents_(hashPresents) {}
  void Present(const BackSurface& surface, bool waitVBlank) override {
    ++presents;
    vblankPresents += waitVBlank;
    if (hashPresents_) lastHash = surface.Hash();
  }
  bool Lost() override { return lost; }
  bool Restore() override {
    ++restores;
    if (refusedRestores > 0) {
      if (refusedRestores != kRefuseAlways) --refusedRestores;
      return false;
    }
    lost = false;
    return true;
  }

  std::int64_t presents = 0;
  std::int64_t vblankPresents = 0;
  std::uint64_t lastHash = 0;
  bool lost = false;
  int refusedRestores = 0;
  int restores = 0;

 private:
  bool hashPresents_;
};

}  // namespace kvondaci
