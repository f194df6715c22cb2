// Stub, to be replaced.
#include "window/text.h"

namespace kvondaci {
namespace {
class NoText final : public TextRenderer {
 public:
  void Draw(BackSurface&, int, int, std::string_view, int, TColor, const TColor*) override {}
};
}  // namespace
std::unique_ptr<TextRenderer> MakeFontText(std::span<const std::uint8_t>) {
  return std::make_unique<NoText>();
}
}  // namespace kvondaci
