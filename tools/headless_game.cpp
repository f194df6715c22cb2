// The headless game and its trace lines.
#include "tools/headless_game.h"

#include <cinttypes>
#include <cstdio>

namespace kvondaci {

// Runs the game with no visible window and turns its state into JSON text. The constructor
// assembles the game over this object's own state, platform and presenter, then runs the creation
// handler; later calls go straight to the window's event handlers, so the caller decides when time
// passes. TraceLine only reads the game, which is why the caller takes the sounds first and hands
// them in.
HeadlessGame::HeadlessGame(std::unique_ptr<SoundDevice> sound)
    : recorder_(dynamic_cast<RecordingSoundDevice*>(sound.get())) {
  // The device is moved away here, so recorder_ had to be taken from it in the initializer list.
  // It is a borrowed pointer, and null for a device of another type.
  AssembledGame game = AssembleGame(state_, platform_, std::move(sound), &presenter_);
  window_ = std::move(game.Window);
  parts_ = game.Parts;
  window_->FormCreate();
}

// Members go in reverse order of declaration, so window_ is destroyed before the presenter,
// platform and state it was assembled over.
HeadlessGame::~HeadlessGame() = default;

bool HeadlessGame::Tick() {
  ++ticks_;
  // A frame counts as drawn when the handler changes the presenter's count; ticks_ goes up either
  // way.
  const std::int64_t before = presenter_.presents;
  window_->DrawTimerTimer(1);
  return presenter_.presents != before;
}

void HeadlessGame::Press(TMouseButton button) {
  // The press is reported at the platform's current cursor position, so set the cursor before
  // pressing.
  const TPoint p = platform_.CursorPos();
  window_->GameDrawMouseDown(button, TShiftState{}, p.X, p.Y);
}

void HeadlessGame::Key(int code) {
  char key = static_cast<char>(code);
  window_->FormKeyPress(key);
}

void HeadlessGame::Lose(int ticks) { parts_.Draw->LoseSurface(ticks); }

std::vector<std::string> HeadlessGame::TakeSounds() {
  return recorder_ ? recorder_->TakePlayed() : std::vector<std::string>{};
}

namespace {

void AppendJsonString(std::string& out, std::string_view s) {
  out += '"';
  for (const char ch : s) {
    // Where char is signed, bytes from 0x80 up are negative and would pass the test for control
    // characters below; unsigned, they are copied as they are.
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

// Writes one JSON object, its members in the order they are added.
class JsonObject {
 public:
  // The braces follow the object's lifetime: the text is complete only once the destructor has
  // run.
  explicit JsonObject(std::string& out) : out_(out) { out_ += '{'; }
  ~JsonObject() { out_ += '}'; }

  JsonObject& Int(std::string_view key, std::int64_t value) {
    Key(key);
    out_ += std::to_string(value);
    return *this;
  }
  JsonObject& Bool(std::string_view key, bool value) {
    Key(key);
    out_ += value ? "true" : "false";
    return *this;
  }
  JsonObject& String(std::string_view key, std::string_view value) {
    Key(key);
    AppendJsonString(out_, value);
    return *this;
  }
  // The caller writes the value (an array) right after.
  std::string& Key(std::string_view key) {
    // The comma goes before each member but the first, so none is left trailing.
    if (!first_) out_ += ',';
    first_ = false;
    out_ += '"';
    out_ += key;
    out_ += "\":";
    return out_;
  }

 private:
  std::string& out_;
  bool first_ = true;
};

void AppendWalker(std::string& out, const TWalker& w) {
  JsonObject o(out);
  o.Int("X", w.X).Int("Y", w.Y).Int("LastFrame", w.LastFrame).Int("Frame", w.Frame);
  o.String("ImageName", w.ImageName).Int("FrameDelay", w.FrameDelay);
  o.Int("DelayCount", w.DelayCount);
  // Key returns the output string itself, so the array lands right after the colon, as in
  // "HitRect":[1,2,3,4].
  o.Key("HitRect") += "[" + std::to_string(w.HitRect.Left) + ',' + std::to_string(w.HitRect.Top) +
                      ',' + std::to_string(w.HitRect.Right) + ',' +
                      std::to_string(w.HitRect.Bottom) + ']';
  o.Int("Speed", w.Speed).Bool("Active", w.Active);
}

void AppendEffect(std::string& out, const TAddEffect& e) {
  JsonObject o(out);
  o.Int("X", e.X).Int("Y", e.Y).Int("Alpha", e.Alpha).Int("HalfWidth", e.HalfWidth);
  o.Int("HalfHeight", e.HalfHeight);
}

}  // namespace

std::string TraceLine(const HeadlessGame& game, std::string_view event, bool drawn,
                      const std::vector<std::string>& sounds) {
  const TGameState& s = game.State();
  std::string out;
  {
    // The enclosing block ends this object before the return; otherwise its closing brace could
    // miss the returned string.
    JsonObject o(out);
    o.Int("Tick", game.Ticks()).String("Event", event).Bool("Drawn", drawn);
    o.Bool("Closed", game.Window().Closed()).Int("Score", s.Score).Int("TimeLeft", s.TimeLeft);
    o.Bool("IsGameOver", s.IsGameOver).Int("OverAlpha", s.OverAlpha);
    o.Bool("OverRising", s.OverRising).Int("HoleIndex", s.HoleIndex);
    o.Int("CursorX", s.CursorX).Int("CursorY", s.CursorY).Int("RandomState", s.RandomState);
    o.Key("Walkers") += '[';
    // Slots are counted from 1 up to and including kSlotCount; index 0 is not traced.
    for (int i = 1; i <= kSlotCount; ++i) {
      if (i > 1) out += ',';
      AppendWalker(out, s.Walkers[i]);
    }
    out += "]";
    o.Key("AddEffects") += '[';
    for (int i = 1; i <= kSlotCount; ++i) {
      if (i > 1) out += ',';
      AppendEffect(out, s.AddEffects[i]);
    }
    out += "]";
    o.Key("Sounds") += '[';
    for (std::size_t k = 0; k < sounds.size(); ++k) {
      if (k > 0) out += ',';
      AppendJsonString(out, sounds[k]);
    }
    out += "]";
    char hash[24];
    // Written as a string of 16 hex digits, because many JSON readers hold numbers as doubles and
    // would round a 64-bit hash.
    std::snprintf(hash, sizeof hash, "%016" PRIx64, game.Surface().Hash());
    o.String("Surface", hash);
  }
  return out;
}

}  // namespace kvondaci
