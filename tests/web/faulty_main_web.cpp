// Test program kvondaci-faulty for the page: the real program whose sound list lacks "9mm", so
// that a shot raises an error inside the press handler and the page's error box shows it.
#include "media/game_assembly.h"
#include "window/application.h"
#include "window/error_box.h"
#include "window/web/main_loop_web.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view kMissingSound = "9mm";

// Kept for the whole page session: the lists point into it.
std::vector<kvondaci::assets::WaveEntry> soundsWithoutTheShot;

}  // namespace

int main() {
  const auto waves = kvondaci::assets::Waves();
  std::copy_if(waves.begin(), waves.end(), std::back_inserter(soundsWithoutTheShot),
               [](const kvondaci::assets::WaveEntry& e) { return e.Name != kMissingSound; });
  kvondaci::GameCatalogue catalogue;
  catalogue.Waves = soundsWithoutTheShot;
  return kvondaci::RunInBrowser(std::make_unique<kvondaci::Application>(
      kvondaci::ApplicationTitle("kvondaci-faulty"), catalogue));
}
