// Test program kvondaci-faulty: the real program whose sound list lacks "9mm", so that a shot
// raises an error inside the press handler and the application's error box shows it.
#include "window/app_errors.h"
#include "window/app_window.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr std::string_view kMissingSound = "9mm";

kvondaci::TGameComponents
MakeComponentsWithoutShotSound(std::unique_ptr<kvondaci::SoundDevice> sound,
                               kvondaci::MediaParts& parts) {
  kvondaci::TGameComponents components = kvondaci::MakeGameComponents(std::move(sound), parts);
  std::vector<kvondaci::assets::WaveEntry> entries;
  std::ranges::copy_if(
      kvondaci::assets::Waves(), std::back_inserter(entries),
      [](const kvondaci::assets::WaveEntry& e) { return e.Name != kMissingSound; });
  // Bound to the same device as the list it replaces; the items keep copies of their entries.
  auto waves = std::make_unique<kvondaci::WaveList>(entries, *parts.Sound);
  parts.Waves = waves.get();
  components.GameWaveList = std::move(waves);
  return components;
}

}  // namespace

int main(int argc, char** argv) {
  kvondaci::Application application(
      kvondaci::ApplicationTitle(argc > 0 && argv[0] != nullptr ? argv[0] : ""),
      MakeComponentsWithoutShotSound);
  return application.Run();
}
