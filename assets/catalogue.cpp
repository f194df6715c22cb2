// Stand-in until the generated catalogue lands.
#include "assets/catalogue.h"

#include "assets/embedded.h"

namespace kvondaci::assets {

std::span<const ImageEntry> Images() { return {}; }
std::span<const WaveEntry> Waves() { return {}; }
std::span<const std::uint8_t> Icon() { return embedded::icon_ico(); }
std::span<const std::uint8_t> Font() { return embedded::font_ttf(); }

}  // namespace kvondaci::assets
