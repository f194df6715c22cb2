// Device faults on the real drawing and sound layer, headless: no sound device, a drawing device
// that cannot start, surfaces lost mid-game, errors inside handlers, a burst of presses, Enter
// held down.
#include "assets/catalogue.h"
#include "game/headless_platform.h"
#include "media/game_assembly.h"
#include "tests/scoped_env.h"
#include "tests/stand_ins.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace kvondaci {

using testing::ScopedEnv;
using testing::StandInPresenter;
using testing::StandInSound;
namespace {

constexpr int kGameFrames = 1000;
constexpr int kFlashFrames = 25;
constexpr int kHoleWrites = kHoleCount;

// The real game window over the real layer, with a catalogue and a sound device of the test's
// choosing. The drawing device is started unless the test says otherwise.
struct Rig {
  std::vector<assets::ImageEntry> imageEntries;
  std::vector<assets::WaveEntry> waveEntries;
  TGameState state;
  HeadlessPlatform platform;
  StandInPresenter presenter;
  ImageList* images = nullptr;
  DrawArea* draw = nullptr;
  WaveList* waves = nullptr;
  SoundDevice* sound = nullptr;
  std::unique_ptr<TGameWindow> window;

  explicit Rig(std::unique_ptr<SoundDevice> device = std::make_unique<RecordingSoundDevice>(),
               std::vector<assets::ImageEntry> pictures = Catalogue(assets::Images()),
               std::vector<assets::WaveEntry> sounds = Catalogue(assets::Waves()))
      : imageEntries(std::move(pictures)), waveEntries(std::move(sounds)) {
    AssembledGame game = AssembleGame(state, platform, std::move(device), nullptr,
                                      {imageEntries, waveEntries, assets::Font()});
    images = game.Parts.Images;
    draw = game.Parts.Draw;
    waves = game.Parts.Waves;
    sound = game.Parts.Sound;
    window = std::move(game.Window);
    window->FormCreate();
  }
  void StartDrawing() { draw->Initialize(&presenter); }

  template <typename T> static std::vector<T> Catalogue(std::span<const T> entries) {
    return {entries.begin(), entries.end()};
  }
  // A tick as the frame timer raises it; true when the frame was presented.
  bool Tick() {
    const std::int64_t before = presenter.presents;
    window->DrawTimerTimer(1);
    return presenter.presents != before;
  }
  void Ticks(int n) {
    for (int k = 0; k < n; ++k)
      Tick();
  }
  void Press() { window->GameDrawMouseDown(TMouseButton::Left, {}, 0, 0); }
  void Key(char k) { window->FormKeyPress(k); }
  std::vector<std::string> Sounds() {
    auto* recorder = dynamic_cast<RecordingSoundDevice*>(sound);
    return recorder ? recorder->TakePlayed() : std::vector<std::string>{};
  }
  // Aims at the middle of a walker's rectangle and lets a frame sample the cursor.
  void AimAt(int slot) {
    const TRect& r = state.Walkers[slot].HitRect;
    platform.cursor = {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  }
};

std::vector<std::string> Times(int n, const std::string& name) {
  return std::vector<std::string>(std::size_t(n), name);
}

std::string Brief(const TGameState& s) {
  std::string out = "Score " + std::to_string(s.Score) + " TimeLeft " + std::to_string(s.TimeLeft) +
                    " Over " + std::to_string(s.IsGameOver) + " Alpha " +
                    std::to_string(s.OverAlpha) + " Holes " + std::to_string(s.HoleIndex) +
                    " Random " + std::to_string(s.RandomState) + " Cursor " +
                    std::to_string(s.CursorX) + "," + std::to_string(s.CursorY);
  for (int i = 1; i <= kSlotCount; ++i) {
    const TWalker& w = s.Walkers[i];
    out += " | " + w.ImageName + " " + std::to_string(w.X) + "," + std::to_string(w.Y) + " f" +
           std::to_string(w.Frame) + " a" + std::to_string(s.AddEffects[i].Alpha);
  }
  return out;
}

// ---------------------------------------------------------------------------------------------

// Without a sound device the game is complete and the same, only silent.
TEST(NoSoundDevice, AWholeGameRunsTheSameAndSilent) {
  std::unique_ptr<SoundDevice> none;
  {
    ScopedEnv driver("SDL_AUDIODRIVER", "nonexistent");
    none = OpenMixerOrSilent();
  }
  ASSERT_FALSE(none->Started());
  Rig silent(std::move(none));
  Rig heard;
  silent.StartDrawing();
  heard.StartDrawing();
  int shots = 0;
  for (int t = 1; t <= kGameFrames + 200; ++t) {
    for (Rig* r : {&silent, &heard}) {
      ASSERT_TRUE(r->Tick());
      // A shot every 7 frames at walker 1 (wherever its rectangle is), then Enter near the end.
      if (t % 7 == 0 && !r->state.IsGameOver) {
        r->AimAt(1 + t % kSlotCount);
        r->Tick();
        r->Press();
        if (r == &silent) ++shots;
      }
      if (t == kGameFrames + 150) r->Key(kKeyEnter);
    }
    ASSERT_EQ(Brief(silent.state), Brief(heard.state)) << "tick " << t;
    if (t % 50 == 0) {
      ASSERT_EQ(silent.draw->Back().Hash(), heard.draw->Back().Hash()) << "tick " << t;
    }
  }
  EXPECT_GT(shots, 100);
  for (const char* name : {"9mm", "smrt", "magie", "bim", "logo"}) {
    EXPECT_EQ(silent.waves->Item(name).CopyCount(), 0) << name << ": nothing is played";
  }
  EXPECT_GT(heard.waves->Item("bim").CopyCount(), 0) << "the heard game reached its pulse";
}

// The drawing device cannot start: every frame is skipped whole, the time never runs, and
// presses and keys still act.
TEST(DrawingDeviceFault, NoDeviceSkipsEveryFrameWhileInputStillActs) {
  struct Case {
    const char* what;
    bool breakPicture;
  };
  for (const Case c : {Case{"never started", false}, Case{"a picture cannot be prepared", true}}) {
    std::vector<assets::ImageEntry> pictures = Rig::Catalogue(assets::Images());
    const std::uint8_t notAPicture[] = {'B', 'M', 0, 0};
    if (c.breakPicture) pictures[2].Picture = notAPicture;  // "kvondak01"
    Rig rig(std::make_unique<RecordingSoundDevice>(), pictures);
    rig.Sounds();
    if (c.breakPicture) {
      try {
        rig.StartDrawing();
        ADD_FAILURE() << c.what << ": the start did not fail";
      } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Image 'kvondak01': ", 0), 0u) << e.what();
      }
      EXPECT_FALSE(rig.images->Item("Background").Prepared()) << "what it had made is taken down";
    }
    const std::string before = Brief(rig.state);
    for (int t = 0; t < 100; ++t)
      EXPECT_FALSE(rig.Tick()) << c.what;
    EXPECT_EQ(Brief(rig.state), before) << c.what << ": the clock stands still";
    EXPECT_TRUE(rig.Sounds().empty());
    rig.Press();
    EXPECT_EQ(rig.Sounds(), Times(1, "9mm")) << c.what;
    EXPECT_EQ(rig.state.HoleIndex, 1);
    rig.Key(kKeyEnter);
    EXPECT_EQ(rig.Sounds(), Times(kSlotCount, "magie")) << c.what;
    rig.Key(kKeyEsc);
    EXPECT_TRUE(rig.window->Closed());
    EXPECT_EQ(rig.platform.cursorCounter, 0) << "the system cursor is shown again";
    EXPECT_TRUE(rig.platform.terminated);
    EXPECT_EQ(rig.presenter.presents, 0);
  }
}

// A surface lost mid-game: the lost frames are skipped whole, the surfaces come back black with
// every picture prepared again, and the game goes on as if the lost ticks had never come.
TEST(LostSurface, LostFramesAreSkippedAndTheGameGoesOnUnchanged) {
  struct Case {
    const char* what;
    int refusedRestores;  // restores of the window's surface that fail before one works
    int hookTests;        // can-draw tests failed through the area's own hook (the replay's "lost")
    int skipped;
  };
  const Case cases[] = {{"lost and restored at once", 0, 0, 0},
                        {"restore refused 25 times", 25, 0, 25},
                        {"lost for 30 ticks", 0, 30, 30}};
  for (const Case& c : cases) {
    Rig steady, lost;
    steady.StartDrawing();
    lost.StartDrawing();
    int skipped = 0;
    for (int frame = 1; frame <= 250;) {
      if (frame == 100 && skipped == 0) {
        lost.presenter.lost = c.hookTests == 0;
        lost.presenter.refusedRestores = c.refusedRestores;
        lost.draw->LoseSurface(c.hookTests);
      }
      if (!lost.Tick()) {
        ++skipped;
        // Input between skipped frames still acts, in both games at the same point.
        if (skipped == 3) {
          lost.Press();
          steady.Press();
        }
        continue;
      }
      ASSERT_TRUE(steady.Tick());
      ASSERT_EQ(Brief(lost.state), Brief(steady.state)) << c.what << ", frame " << frame;
      // The scene is the same, the first frames after the restore above all.
      if (frame % 5 == 0 || (frame >= 100 && frame <= 102)) {
        ASSERT_EQ(lost.draw->Back().Hash(), steady.draw->Back().Hash())
            << c.what << ", frame " << frame;
      }
      if (frame % 9 == 0) {
        for (Rig* r : {&steady, &lost}) {
          r->AimAt(1 + frame % kSlotCount);
          r->Press();
        }
      }
      ++frame;
    }
    EXPECT_EQ(skipped, c.skipped) << c.what;
    EXPECT_TRUE(lost.images->Item("kvsmrt").Prepared()) << c.what;
  }
}

// An error that escapes a handler ends it there: what the handler changed before it stays
// changed, and the next event runs as usual.
TEST(HandlerError, ChangesBeforeTheErrorStayAndTheGameGoesOn) {
  // "Gameover" stored under another name: the frame step fails at the game-over picture.
  std::vector<assets::ImageEntry> pictures = Rig::Catalogue(assets::Images());
  pictures[5].Name = "Konec";
  // No "smrt": a hit fails after the shot has been charged, heard and marked.
  std::vector<assets::WaveEntry> sounds = Rig::Catalogue(assets::Waves());
  sounds[2].Name = "au";
  Rig rig(std::make_unique<RecordingSoundDevice>(), pictures, sounds);
  rig.StartDrawing();
  rig.Ticks(kFlashFrames + 2);
  rig.Sounds();

  // The shot: charged (nothing to charge at 0), heard, marked; the walker lives on.
  rig.AimAt(1);
  rig.Tick();
  const TPoint shot{rig.state.CursorX, rig.state.CursorY};
  try {
    rig.Press();
    ADD_FAILURE() << "the hit did not fail";
  } catch (const EWaveCollectionError& e) {
    EXPECT_STREQ(e.what(), "Wave 'smrt' not found");
    EXPECT_STREQ(e.ClassName(), "EWaveCollectionError");
  }
  EXPECT_EQ(rig.Sounds(), Times(1, "9mm"));
  EXPECT_EQ(rig.state.HoleIndex, 1);
  EXPECT_EQ(rig.state.Holes[0], shot);
  EXPECT_EQ(rig.state.Walkers[1].ImageName, "kvondak01");
  EXPECT_TRUE(rig.Tick()) << "the next frame runs as usual";

  // The frame: counted down, walked, ended the game, moved the pulse; then the picture fails,
  // so the cursor is not sampled and nothing is presented.
  while (rig.state.TimeLeft > 1)
    ASSERT_TRUE(rig.Tick());
  const TGameState before = rig.state;
  rig.platform.cursor = {before.CursorX + 50, before.CursorY + 50};
  const std::int64_t presents = rig.presenter.presents;
  try {
    rig.Tick();
    ADD_FAILURE() << "the game-over frame did not fail";
  } catch (const EPictureCollectionError& e) {
    EXPECT_STREQ(e.what(), "Image 'GameOver' not found");
    EXPECT_STREQ(e.ClassName(), "EPictureCollectionError");
  }
  EXPECT_EQ(rig.state.TimeLeft, 0);
  EXPECT_TRUE(rig.state.IsGameOver);
  EXPECT_EQ(rig.state.OverAlpha, before.OverAlpha + (before.OverRising ? 10 : -10));
  EXPECT_NE(rig.state.Walkers[7].X, before.Walkers[7].X) << "the walkers moved before the error";
  EXPECT_EQ(rig.state.CursorX, before.CursorX) << "the cursor is sampled after the picture";
  EXPECT_EQ(rig.presenter.presents, presents);

  // Each later frame fails the same way and still moves the game on; Enter works at once.
  const int alpha = rig.state.OverAlpha;
  EXPECT_THROW(rig.Tick(), EPictureCollectionError);
  EXPECT_NE(rig.state.OverAlpha, alpha);
  rig.Key(kKeyEnter);
  EXPECT_EQ(rig.state.TimeLeft, kGameFrames);
  EXPECT_TRUE(rig.Tick());
}

// A thousand presses between two frames: every one is a shot with its sound and mark, one kill,
// the ring wraps, and every play gets a copy of its own.
TEST(PressBurst, AThousandPressesBetweenTwoFrames) {
  constexpr int kPresses = 1000;
  auto device = std::make_unique<StandInSound>(StandInSound::Copies::PlayForever);
  StandInSound& sound = *device;
  Rig rig(std::move(device));
  rig.StartDrawing();
  rig.Ticks(kFlashFrames + 2);
  rig.AimAt(3);
  rig.Tick();
  const TPoint shot{rig.state.CursorX, rig.state.CursorY};
  // Each press kills the lowest living walker whose rectangle holds the point, while there is one.
  std::vector<int> victims;
  for (int i = 1; i <= kSlotCount; ++i)
    if (PtInRect(rig.state.Walkers[i].HitRect, shot)) victims.push_back(i);
  ASSERT_FALSE(victims.empty());
  sound.played.clear();
  const std::int32_t time = rig.state.TimeLeft;

  for (int k = 0; k < kPresses; ++k)
    rig.Press();

  std::vector<std::string> expect;
  int score = 0;
  for (int k = 0; k < kPresses; ++k) {
    const bool kill = k < int(victims.size());
    if (score > 0) score -= 5;
    if (kill) score += 15;
    expect.push_back("9mm");
    if (kill) expect.push_back("smrt");
  }
  EXPECT_EQ(sound.played, expect);
  EXPECT_EQ(rig.waves->Item("9mm").CopyCount(), kPresses) << "no play is dropped";
  EXPECT_EQ(rig.state.Score, score);
  EXPECT_EQ(rig.state.HoleIndex, kHoleWrites);
  for (const TPoint& hole : rig.state.Holes)
    EXPECT_EQ(hole, shot);
  for (int i = 1; i <= kSlotCount; ++i) {
    const bool hit = std::find(victims.begin(), victims.end(), i) != victims.end();
    EXPECT_EQ(rig.state.Walkers[i].ImageName, hit ? "kvsmrt" : "kvondak01") << "walker " << i;
  }
  EXPECT_EQ(rig.state.TimeLeft, time) << "presses do not run the clock";
  EXPECT_TRUE(rig.Tick());
  EXPECT_EQ(rig.state.TimeLeft, time - 1);
}

// Enter held down: every automatic repeat restarts the game, between frames or several in one.
TEST(EnterHeld, EveryRepeatRestartsTheGame) {
  Rig rig;
  rig.StartDrawing();
  rig.Ticks(300);
  rig.AimAt(2);
  rig.Tick();
  rig.Press();
  rig.Sounds();
  // Repeats come every 33 ms, frames every 40: mostly one between two frames, now and then two.
  int restarts = 0;
  for (int ms = 0; ms < 2000; ms += 33) {
    const std::uint32_t random = rig.state.RandomState;
    const int holes = rig.state.HoleIndex;
    rig.Key(kKeyEnter);
    ++restarts;
    EXPECT_EQ(rig.state.TimeLeft, kGameFrames);
    EXPECT_EQ(rig.state.Score, 0);
    EXPECT_FALSE(rig.state.IsGameOver);
    EXPECT_NE(rig.state.RandomState, random) << "a new wave is drawn at each repeat";
    EXPECT_EQ(rig.state.HoleIndex, holes);
    for (int i = 1; i <= kSlotCount; ++i) {
      EXPECT_EQ(rig.state.Walkers[i].ImageName, "kvondak01");
      EXPECT_EQ(rig.state.AddEffects[i].Alpha, 10);
    }
    EXPECT_EQ(rig.Sounds(), Times(kSlotCount, "magie"));
    if ((ms + 33) / 40 != ms / 40) rig.Tick();
  }
  // As many waves as repeats: the random source went through 20 draws for each.
  TGameState replayed;
  for (int k = 0; k < 20 * (restarts + 1); ++k)
    NextRandom(replayed, 1);
  ++restarts;
  EXPECT_EQ(rig.state.RandomState, replayed.RandomState);
  // Each repeat starts the flashes again: the walkers appear 25 frames after the last one.
  rig.Key(kKeyEnter);
  rig.Ticks(kFlashFrames - 1);
  for (int i = 1; i <= kSlotCount; ++i)
    EXPECT_FALSE(rig.state.Walkers[i].Active);
  rig.Tick();
  for (int i = 1; i <= kSlotCount; ++i)
    EXPECT_TRUE(rig.state.Walkers[i].Active);
}

}  // namespace
}  // namespace kvondaci
