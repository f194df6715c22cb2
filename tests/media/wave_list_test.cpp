// The sound list: the copy rule of a play, the limit of playing copies, the case-blind lookup,
// the silent and recording devices, and a malformed sound named by its item.
#include "assets/catalogue.h"
#include "media/wave_list.h"
#include "tests/media/wave_bytes.h"
#include "tests/stand_ins.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace kvondaci {

using testing::StandInSound;
namespace {

using namespace testing::wave_layout;
using testing::Bytes;
using testing::MakeWave;
using testing::Put16;
using testing::TenSamples8;

// Copies play until the test marks them finished.
class SoundItems : public ::testing::Test {
 protected:
  Bytes blip_ = MakeWave(1, 22050, 8, TenSamples8());
  std::vector<assets::WaveEntry> entries_ = {{"9mm", false, 0, blip_}, {"magie", false, 0, blip_}};
};

TEST_F(SoundItems, FinishedCopyIsReusedInCreationOrderElseANewOne) {
  StandInSound device;
  WaveList list(entries_, device);
  WaveItem& magie = list.Item("magie");
  for (int i = 0; i < 3; ++i)
    magie.Play(false);
  EXPECT_EQ(device.starts, (std::vector<int>{0, 1, 2}));
  device.Finish(2);
  device.Finish(0);
  magie.Play(false);  // the first finished in creation order
  magie.Play(false);  // the other finished one
  magie.Play(false);  // none finished: a new copy
  EXPECT_EQ(device.starts, (std::vector<int>{0, 1, 2, 0, 2, 3}));
  EXPECT_EQ(magie.CopyCount(), 4);
  EXPECT_EQ(device.copyOwner, (std::vector<int>{1, 1, 1, 1}));  // all of "magie"'s sound
}

// The copies kept grow to the largest number that ever sounded at once, and no further.
TEST_F(SoundItems, CopiesGrowOnlyToTheLargestOverlap) {
  StandInSound device;
  WaveList list(entries_, device);
  WaveItem& shot = list.Item("9mm");
  for (int overlap : {1, 1, 3, 2, 1, 3}) {
    for (int i = 0; i < overlap; ++i)
      shot.Play(false);
    device.FinishAll();
  }
  EXPECT_EQ(shot.CopyCount(), 3);
  EXPECT_EQ(list.Item("magie").CopyCount(), 0);
  EXPECT_EQ(device.starts.size(), 11u);
}

TEST_F(SoundItems, NegativeMaxPlayingCountIsNoLimitAPositiveOneRestartsTheOldest) {
  entries_[0].MaxPlayingCount = -5;
  entries_[1].MaxPlayingCount = 2;
  StandInSound device;
  WaveList list(entries_, device);
  EXPECT_EQ(list.Item("9mm").MaxPlayingCount(), 0);
  for (int i = 0; i < 10; ++i)
    list.Item("9mm").Play(false);
  EXPECT_EQ(list.Item("9mm").CopyCount(), 10);

  device.starts.clear();
  for (int i = 0; i < 4; ++i)
    list.Item("magie").Play(false);
  EXPECT_EQ(list.Item("magie").CopyCount(), 2);
  EXPECT_EQ(device.starts, (std::vector<int>{10, 11, 10, 10}));
}

TEST_F(SoundItems, WithoutAStartedDevicePlaysDoNothing) {
  StandInSound device(StandInSound::Copies::PlayUntilFinished, /*started=*/false);
  WaveList list(entries_, device);
  for (int i = 0; i < 3; ++i)
    list.Find("magie").Play(false);
  EXPECT_TRUE(device.prepared.empty());
  EXPECT_TRUE(device.copyOwner.empty());
  EXPECT_TRUE(device.starts.empty());
  EXPECT_EQ(list.Item("magie").CopyCount(), 0);

  SilentSoundDevice silent;
  EXPECT_FALSE(silent.Started());
  WaveList silentList(entries_, silent);
  silentList.Find("9mm").Play(false);
  EXPECT_EQ(silentList.Item("9mm").CopyCount(), 0);
}

TEST_F(SoundItems, RecordingDeviceNotesNamesInOrder) {
  entries_.push_back({"Bim", false, 0, blip_});
  RecordingSoundDevice recorder;
  WaveList list(entries_, recorder);
  for (const char* name : {"magie", "9MM", "bim", "magie", "magie"})
    list.Find(name).Play(false);
  EXPECT_EQ(recorder.TakePlayed(),
            (std::vector<std::string>{"magie", "9mm", "Bim", "magie", "magie"}));
  EXPECT_TRUE(recorder.TakePlayed().empty());
  EXPECT_EQ(list.Item("magie").CopyCount(), 1);  // never playing: the one copy is reused
}

TEST_F(SoundItems, LookupIgnoresCaseAndNamesTheMissingSound) {
  entries_.push_back({"GameOver", false, 0, blip_});
  entries_.push_back({"gameover", false, 0, blip_});  // the first of a case-blind pair wins
  StandInSound device;
  WaveList list(entries_, device);
  EXPECT_EQ(list.Count(), 4);
  for (const char* name : {"magie", "MAGIE", "MaGiE"}) {
    EXPECT_EQ(&list.Find(name), &list.Item("magie")) << name;
  }
  EXPECT_EQ(list.Item("GAMEOVER").Name(), "GameOver");
  for (const char* name : {"magi", "magie ", "", "bim"}) {
    try {
      list.Find(name);
      ADD_FAILURE() << "'" << name << "' was found";
    } catch (const EWaveCollectionError& e) {
      EXPECT_EQ(std::string(e.what()), "Wave '" + std::string(name) + "' not found");
      EXPECT_STREQ(e.ClassName(), "EWaveCollectionError");
    }
  }
}

TEST_F(SoundItems, MalformedSoundNamesItsItem) {
  Bytes bad = blip_;
  Put16(bad, kBitsAt, 24);
  entries_.push_back({"smrt", false, 0, bad});
  SilentSoundDevice silent;
  try {
    WaveList list(entries_, silent);
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()),
              "Sound 'smrt': Malformed WAVE file: 24 bits per sample; 8 or 16 are played");
  }
}
}  // namespace
}  // namespace kvondaci
