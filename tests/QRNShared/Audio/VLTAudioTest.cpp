/*
 * Checks that sound files lying loose in the data folders can be opened by resource name once the
 * registrar exists, then the rumble strength formula, then the rumble and playback calls with no
 * audio manager. The registrar test writes its files first, creates the registrar and only then
 * looks the names up.
 */
#include "QRNShared/Audio/VLTAudio.h"

#include "QXResource/QXResourceSystem.h"
#include "tests/QXResource/ResourceTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class LooseAudioRegistrarTest : public ResourceTest::ResourceSystemTest {
 protected:
  // The registrar is destroyed before the base fixture tears down; after a test that has destroyed
  // it already, this is a second call.
  void TearDown() override {
    DestroyLooseAudioRegistrar();
    ResourceSystemTest::TearDown();
  }
  static bool Found(const char* name) {
    QXResource::StreamPtr stream;
    return QXResource::OpenStreamByID(QXResource::ID(name), stream) == QXResource::kResultSuccess;
  }
};

TEST_F(LooseAudioRegistrarTest, LooseSoundFilesAreKnownUnderSoundOrMusic) {
  const struct {
    const char* m_file;
    const char* m_registered;
    bool m_found;
  } cases[] = {
      {"Data/Sound/Fx/door.wav", "sound\\fx\\door.wav", true},
      {"Data/Music/Explore/a.xwm", "music\\explore\\a.xwm", true},
      {"Data/Sound/Voice/line.fuz", "sound\\voice\\line.fuz", true},
      {"Data/Sound/notes.txt", "sound\\notes.txt", false},
  };
  for (const auto& test : cases) m_folder.Write(test.m_file, std::string("RIFF"));
  CreateLooseAudioRegistrar();
  CreateLooseAudioRegistrar();  // a second start changes nothing
  EXPECT_TRUE(HasLooseAudioRegistrar());
  QXResource::RegisterPrefix("data\\", "data\\");
  for (const auto& test : cases) {
    SCOPED_TRACE(test.m_file);
    EXPECT_EQ(Found(test.m_registered), test.m_found);
  }
  DestroyLooseAudioRegistrar();
  EXPECT_FALSE(HasLooseAudioRegistrar());
}

TEST(AudioRumbleTest, StrengthIsTheLevelRaisedToTheExponentOfAtLeastAHundredth) {
  // The exponent has a floor of 0.01: 0.25 to the power 0.5 is 0.5, while 0 and -3 both become
  // 0.01 and give about 0.986.
  EXPECT_FLOAT_EQ(AudioRumbleStrength(0.25f, 0.5f), 0.5f);
  EXPECT_FLOAT_EQ(AudioRumbleStrength(0.25f, 0.0f), std::pow(0.25f, 0.01f));
  EXPECT_FLOAT_EQ(AudioRumbleStrength(0.25f, -3.0f), std::pow(0.25f, 0.01f));
  EXPECT_FLOAT_EQ(AudioRumbleStrength(0.0f, 0.4f), 0.0f);
}

TEST(AudioRumbleTest, WithoutAnAudioManagerNothingStartsOrPlays) {
  InitAudioRumble();
  EXPECT_FALSE(IsAudioRumbleInitialized());
  UpdateAudioRumble();
  ShutdownAudioRumble();
  EXPECT_FALSE(PlaySoundFile("fx\\door.wav", 0));
}

}  // namespace
