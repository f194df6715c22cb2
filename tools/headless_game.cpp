// The headless game and its trace lines.
#include "tools/headless_game.h"

#include <cinttypes>
#include <cstdio>

namespace kvondaci {

class HeadlessGame::CountingPresenter final : public Presenter {
 public:
  void Present(const BackSurface&, bool) override { ++presents; }
  std::int64_t presents = 0;
};

HeadlessGame::HeadlessGame() : presenter_(std::make_unique<CountingPresenter>()) {
  auto sound = std::make_unique<SilentSoundDevice>(/*record=*/true);
  sound_ = sound.get();
  window_ = std::make_unique<TGameWindow>(state_, MakeGameComponents(std::move(sound), parts_),
                                          platform_);
  window_->FormCreate();
  parts_.Draw->Initialize(presenter_.get());
}

HeadlessGame::~HeadlessGame() = default;

bool HeadlessGame::Tick() {
  ++ticks_;
  const std::int64_t before = presenter_->presents;
  window_->DrawTimerTimer(1);
  return presenter_->presents != before;
}

void HeadlessGame::Press(TMouseButton button) {
  const TPoint p = platform_.CursorPos();
  window_->GameDrawMouseDown(button, TShiftState{}, p.X, p.Y);
}

void HeadlessGame::Key(int code) {
  char key = static_cast<char>(code);
  window_->FormKeyPress(key);
}

void HeadlessGame::Lose(int ticks) { parts_.Draw->LoseSurface(ticks); }

std::vector<std::string> HeadlessGame::TakeSounds() { return sound_->TakePlayed(); }

namespace {

void AppendJsonString(std::string& out, std::string_view s) {
  out += '"';
  for (const char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += ch;
    }
  }
  out += '"';
}

void AppendField(std::string& out, std::string_view key, std::int64_t value) {
  out += '"';
  out += key;
  out += "\":";
  out += std::to_string(value);
}

void AppendField(std::string& out, std::string_view key, bool value) {
  out += '"';
  out += key;
  out += "\":";
  out += value ? "true" : "false";
}

void AppendField(std::string& out, std::string_view key, std::string_view value) {
  out += '"';
  out += key;
  out += "\":";
  AppendJsonString(out, value);
}

}  // namespace

std::string TraceLine(const HeadlessGame& game, std::string_view event, bool drawn,
                      const std::vector<std::string>& sounds) {
  const TGameState& s = game.State();
  std::string out = "{";
  AppendField(out, "Tick", game.Ticks());
  out += ',';
  AppendField(out, "Event", event);
  out += ',';
  AppendField(out, "Drawn", drawn);
  out += ',';
  AppendField(out, "Closed", game.Window().Closed());
  out += ',';
  AppendField(out, "Score", std::int64_t{s.Score});
  out += ',';
  AppendField(out, "TimeLeft", std::int64_t{s.TimeLeft});
  out += ',';
  AppendField(out, "IsGameOver", s.IsGameOver);
  out += ',';
  AppendField(out, "OverAlpha", std::int64_t{s.OverAlpha});
  out += ',';
  AppendField(out, "OverRising", s.OverRising);
  out += ',';
  AppendField(out, "HoleIndex", std::int64_t{s.HoleIndex});
  out += ',';
  AppendField(out, "CursorX", std::int64_t{s.CursorX});
  out += ',';
  AppendField(out, "CursorY", std::int64_t{s.CursorY});
  out += ',';
  AppendField(out, "RandomState", std::int64_t{s.RandomState});
  out += ",\"Walkers\":[";
  for (int i = 1; i <= kSlotCount; ++i) {
    const TWalker& w = s.Walkers[i];
    if (i > 1) out += ',';
    out += '{';
    AppendField(out, "X", std::int64_t{w.X});
    out += ',';
    AppendField(out, "Y", std::int64_t{w.Y});
    out += ',';
    AppendField(out, "LastFrame", std::int64_t{w.LastFrame});
    out += ',';
    AppendField(out, "Frame", std::int64_t{w.Frame});
    out += ',';
    AppendField(out, "ImageName", w.ImageName);
    out += ',';
    AppendField(out, "FrameDelay", std::int64_t{w.FrameDelay});
    out += ',';
    AppendField(out, "DelayCount", std::int64_t{w.DelayCount});
    out += ",\"HitRect\":[" + std::to_string(w.HitRect.Left) + ',' +
           std::to_string(w.HitRect.Top) + ',' + std::to_string(w.HitRect.Right) + ',' +
           std::to_string(w.HitRect.Bottom) + "],";
    AppendField(out, "Speed", std::int64_t{w.Speed});
    out += ',';
    AppendField(out, "Active", w.Active);
    out += '}';
  }
  out += "],\"AddEffects\":[";
  for (int i = 1; i <= kSlotCount; ++i) {
    const TAddEffect& e = s.AddEffects[i];
    if (i > 1) out += ',';
    out += '{';
    AppendField(out, "X", std::int64_t{e.X});
    out += ',';
    AppendField(out, "Y", std::int64_t{e.Y});
    out += ',';
    AppendField(out, "Alpha", std::int64_t{e.Alpha});
    out += ',';
    AppendField(out, "HalfWidth", std::int64_t{e.HalfWidth});
    out += ',';
    AppendField(out, "HalfHeight", std::int64_t{e.HalfHeight});
    out += '}';
  }
  out += "],\"Sounds\":[";
  for (std::size_t k = 0; k < sounds.size(); ++k) {
    if (k > 0) out += ',';
    AppendJsonString(out, sounds[k]);
  }
  out += "],";
  char hash[24];
  std::snprintf(hash, sizeof hash, "%016" PRIx64, game.Surface().Hash());
  AppendField(out, "Surface", std::string_view(hash));
  out += '}';
  return out;
}

}  // namespace kvondaci
