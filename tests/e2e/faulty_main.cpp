// Test program kvondaci-faulty: the real program whose sound list lacks "9mm", so that a shot
// raises an error inside the press handler and the application's error box shows it.
#include "media/game_assembly.h"
#include "window/application.h"
#include "window/error_box.h"

#include <algorithm>
#include <iterator>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view kMissingSound = "9mm";

std::vector<kvondaci::assets::WaveEntry> SoundsWithoutTheShot() {
  std::vector<kvondaci::assets::WaveEntry> entries;
  std::ranges::copy_if(
      kvondaci::assets::Waves(), std::back_inserter(entries),
      [](const kvondaci::assets::WaveEntry& e) { return e.Name != kMissingSound; });
  return entries;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<kvondaci::assets::WaveEntry> sounds = SoundsWithoutTheShot();
  kvondaci::GameCatalogue catalogue;
  catalogue.Waves = sounds;
  kvondaci::Application application(
      kvondaci::ApplicationTitle(argc > 0 && argv[0] != nullptr ? argv[0] : ""), catalogue);
  return application.Run();
}
