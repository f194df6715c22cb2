// The scale rule and the coordinate mapping.
#include "window/display_scale.h"

#include "game/geometry.h"

#include <algorithm>
#include <charconv>

namespace kvondaci {

namespace {

// Turns desktop settings and screen sizes into a whole-number window scale, places the framed
// window on the work area, and converts between window and scene coordinates. Text settings go
// through Trimmed and WholeNumber, which give nothing for malformed text, so DesktopScale can move
// on to its next source. FullscreenScale fills a SceneScale, whose ToScene and PointerOf then map
// the pointer. No state is kept between calls, and the view ResourceValue returns points into the
// caller's database text.
std::string_view Trimmed(std::string_view text) {
  constexpr std::string_view kBlanks = " \t";
  const auto first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// A number that fills the whole text, or nothing.
template <typename Number> std::optional<Number> WholeNumber(std::string_view text) {
  text = Trimmed(text);
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character it cannot use, so the end check turns away "2x" and
  // "2.5" for an integer; a leading "+" fails too.
  if (text.empty() || error != std::errc{} || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

std::optional<int> GdkScaleOf(std::optional<std::string_view> text) {
  if (!text) return std::nullopt;
  const std::optional<int> scale = WholeNumber<int>(*text);
  // Zero and negative values count as unset, which lets DesktopScale go on to Xft.dpi.
  if (!scale || *scale < 1) return std::nullopt;
  return scale;
}

// "192" or "192.5": the scale rounds down, so the whole part decides it. Read by hand, as not
// every standard library has from_chars for floating point.
std::optional<int> DpiScaleOf(std::optional<std::string_view> text) {
  if (!text) return std::nullopt;
  std::string_view number = Trimmed(*text);
  if (const auto point = number.find('.'); point != std::string_view::npos) {
    const std::string_view fraction = number.substr(point + 1);
    // An empty fraction passes, so "192." reads as 192, while "192.5x" gives nothing.
    if (!std::all_of(fraction.begin(), fraction.end(), [](char c) { return c >= '0' && c <= '9'; }))
      return std::nullopt;
    number = number.substr(0, point);
  }
  const std::optional<int> dpi = WholeNumber<int>(number);
  if (!dpi || *dpi < kBaseDpi) return std::nullopt;
  // Integer division rounds down: "144.5" is cut to 144 and gives 1, "192" gives 2.
  return *dpi / static_cast<int>(kBaseDpi);
}

// The largest scale at which `sceneLength` physical pixels times s fit `usable` window units.
int FittingScale(int usable, int sceneLength, int pixelRatio) {
  // Widened before multiplying, so the product cannot overflow an int. With 1280 usable units at
  // ratio 2, 2560 / 613 gives 4.
  return static_cast<int>(static_cast<long long>(usable) * pixelRatio / sceneLength);
}

// Floor division for a positive divisor.
long long FloorDiv(long long a, long long b) { return a / b - (a % b != 0 && a < 0 ? 1 : 0); }

}  // namespace

int DesktopScale(const DesktopScaleInputs& inputs) {
  const int ratio = std::max(inputs.PixelRatio, 1);
  int scale = ratio;
  if (ratio == 1 && inputs.WindowDpi) {
    scale = *inputs.WindowDpi / kBaseDpi;
  } else if (ratio == 1) {
    scale = GdkScaleOf(inputs.GdkScale).value_or(DpiScaleOf(inputs.XftDpi).value_or(1));
  }
  if (inputs.UsableWidth > 0 && inputs.UsableHeight > 0) {
    // The tighter axis decides: a wanted scale of 3 on 1920 × 1040 at ratio 1 fits 3 times across
    // but 2 times down, so 2 is taken.
    scale = std::min({scale, FittingScale(inputs.UsableWidth, kSceneWidth, ratio),
                      FittingScale(inputs.UsableHeight, kSceneHeight, ratio)});
  }
  // A DPI below 96 or a screen smaller than the scene yields 0 above; the window still gets scale
  // 1.
  return std::max(scale, 1);
}

int KeptWithin(int wanted, int length, int first, int room) {
  // The outer max makes `first` win when the length exceeds the room. For length 700 in room 1920
  // from 0, a wanted 1800 becomes 1220; for length 2000, -80 becomes 0.
  return std::max(first, std::min(wanted, first + room - length));
}

PlacedWindow PlaceOnWorkArea(int scale, const FrameBorders& frame, TPoint wanted,
                             const TRect& workArea) {
  PlacedWindow placed;
  placed.Width = kSceneWidth * std::max(scale, 1);
  placed.Height = kSceneHeight * std::max(scale, 1);
  placed.Frame = {KeptWithin(wanted.X, placed.Width + frame.Left + frame.Right, workArea.Left,
                             workArea.Width()),
                  KeptWithin(wanted.Y, placed.Height + frame.Top + frame.Bottom, workArea.Top,
                             workArea.Height())};
  placed.Client = {placed.Frame.X + frame.Left, placed.Frame.Y + frame.Top};
  return placed;
}

std::optional<std::string_view> ResourceValue(std::string_view database, std::string_view name) {
  while (!database.empty()) {
    const auto end = database.find('\n');
    const std::string_view line = database.substr(0, end);
    // Cutting the line off before looking at it guarantees progress, and a last line without a
    // newline empties the database and ends the loop.
    database = end == std::string_view::npos ? std::string_view{} : database.substr(end + 1);
    const auto colon = line.find(':');
    // The first matching line wins. Splitting at the first colon leaves later colons in the value.
    if (colon != std::string_view::npos && Trimmed(line.substr(0, colon)) == name) {
      return Trimmed(line.substr(colon + 1));
    }
  }
  return std::nullopt;
}

TPoint SceneScale::ToScene(TPoint window) const {
  const auto axis = [this](int coordinate, int corner) {
    // The corner is in physical pixels, so it comes off after the ratio is applied: coordinate 100
    // at ratio 2 with corner 50 is 150, which is scene pixel 50 at scale 3.
    const long long physical = static_cast<long long>(coordinate) * PixelRatio - corner;
    return static_cast<std::int32_t>(FloorDiv(physical, std::max(Scale, 1)));
  };
  return {axis(window.X, Left), axis(window.Y, Top)};
}

TPoint SceneScale::PointerOf(TPoint window) const {
  const TPoint scene = ToScene(window);
  if (!HoldsPointerOnScene) return scene;
  return {std::clamp(scene.X, 0, kSceneWidth - 1), std::clamp(scene.Y, 0, kSceneHeight - 1)};
}

SceneScale FullscreenScale(int width, int height, int pixelRatio) {
  SceneScale fullscreen;
  fullscreen.PixelRatio = std::max(pixelRatio, 1);
  // On 1920 × 1080 both axes give 3; the scene is then 1839 wide, which leaves Left at 40 and Top
  // at 0.
  fullscreen.Scale = std::max(1, std::min(width / kSceneWidth, height / kSceneHeight));
  // A screen smaller than the scene has it at its corner, cut at the far edges.
  fullscreen.Left = std::max(0, (width - kSceneWidth * fullscreen.Scale) / 2);
  fullscreen.Top = std::max(0, (height - kSceneHeight * fullscreen.Scale) / 2);
  fullscreen.HoldsPointerOnScene = true;
  return fullscreen;
}

int SceneScale::ToWindow(int sceneLength) const {
  const long long physical = static_cast<long long>(sceneLength) * Scale;
  const int ratio = std::max(PixelRatio, 1);
  // Rounds up so that no scene pixel is cut: 613 at scale 3 is 1839 physical pixels, which need
  // 920 units at ratio 2, as 919 would hold 1838.
  return static_cast<int>((physical + ratio - 1) / ratio);
}

}  // namespace kvondaci
