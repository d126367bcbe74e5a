/*
 * Checks how an output model turns a sound's place into loudness and speaker levels. Each test
 * sets the flags of the shared model first and then hands it to Sound(), which derives the curve,
 * matrix and creation flags from it. After that the sound is moved with SetPosition() and brought
 * up to date either directly by Update3D() or through Run(). The listener stands at the origin, so
 * a sound's distance is the length of its position.
 */
#include "QXAudio/XAudio2/QXXAudio2GameSound.h"

#include "tests/QXAudio/XAudio2/XAudio2BackEndTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace XAudio2BackEndTest;
using AudioFile::WriteTone;

class QXXAudio2PositionalTest : public BackEndFixture {
 protected:
  void SetUp() override {
    BackEndFixture::SetUp();
    StartBackEnd();
    AddFile("sound\\mono.wav", WriteTone(Level(48000)));
    AudioFile::Tone stereo = Level(48000);
    stereo.m_channels = 2;
    AddFile("sound\\stereo.wav", WriteTone(stereo));
  }
  OutputModel m_model;
};

// Curve distances are fractions of the 4000 maximum. The model's five points are spread evenly
// from the minimum of 70, (4000 - 70) / 4 = 982.5 apart, so the second lies at 1052.5 / 4000 =
// 0.263125. The sixth entry is the one at distance 0, which holds full level up to the minimum.
TEST_F(QXXAudio2PositionalTest, TheModelsFivePointsMakeTheDistanceCurve) {
  m_model.m_speakers = true;
  m_model.m_attenuates = true;
  QXXAudio2GameSound* sound = Sound("sound\\mono.wav", 0, &m_model);
  const float expected[6][2] = {{0.0f, 1.0f},       {0.0175f, 1.0f},  {0.263125f, 0.5f},
                                {0.50875f, 0.2f}, {0.754375f, 0.05f}, {1.0f, 0.0f}};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(sound->GetVolumeCurve()[i].Distance, expected[i][0], 1e-6f);
    EXPECT_NEAR(sound->GetVolumeCurve()[i].DSPSetting, expected[i][1], 1e-6f);
  }
  EXPECT_EQ(sound->GetEmitter().CurveDistanceScaler, 4000.0f);
  EXPECT_EQ(sound->GetCreationFlags() & QXGameSound::kCreateOutputBits,
            QXGameSound::kCreateOutputModel | QXGameSound::kCreateSpeakerAttenuated);
}

TEST_F(QXXAudio2PositionalTest, SpeakerModeIsFullAtTheMinimumAndSilentAtTheMaximum) {
  m_model.m_speakers = true;
  m_model.m_attenuates = true;
  QXXAudio2GameSound* sound = Sound("sound\\mono.wav", 0, &m_model);
  EXPECT_EQ(sound->GetDistanceAttenuation(), QXGameSound::kSilence);  // until its first update
  // Attenuations are hundredths of a decibel. 1052.5 is the curve's second model point with level
  // 0.5, and -20 x log10(0.5) = 6.02 dB gives 602. One unit of slack allows for rounding.
  const struct {
    float m_distance;
    uint16_t m_attenuation;
  } cases[] = {{70.0f, 0}, {4000.0f, 10000}, {1052.5f, 602}};
  for (const auto& test : cases) {
    SCOPED_TRACE(test.m_distance);
    sound->SetPosition(NiPoint3(0.0f, test.m_distance, 0.0f));
    sound->Update3D();
    EXPECT_NEAR(sound->GetDistanceAttenuation(), test.m_attenuation, 1);
  }
}

// With neither m_speakers nor m_hrtf set, the levels do not depend on a position. The six speakers
// are front left, front right, centre, low frequency, back left and back right: the front gets
// full level, the back half, the middle two nothing.
TEST_F(QXXAudio2PositionalTest, WithoutSpeakerLevelsMonoAndStereoGetTheFixedMatrices) {
  QXXAudio2GameSound* mono = Sound("sound\\mono.wav", 0, &m_model);
  QXXAudio2GameSound* stereo = Sound("sound\\stereo.wav", 0, &m_model);
  float monoLevels[6] = {};
  mono->GetVoice()->GetOutputMatrix(m_audio->GetMasteringVoice(), 1, 6, monoLevels);
  EXPECT_EQ(std::vector<float>(monoLevels, monoLevels + 6), (std::vector<float>{1, 1, 0, 0, 0.5f, 0.5f}));
  float stereoLevels[12] = {};
  stereo->GetVoice()->GetOutputMatrix(m_audio->GetMasteringVoice(), 2, 6, stereoLevels);
  // [speaker × 2 + channel]: left to front and back left, right to front and back right.
  EXPECT_EQ(std::vector<float>(stereoLevels, stereoLevels + 12),
            (std::vector<float>{1, 0, 0, 1, 0, 0, 0, 0, 0.5f, 0, 0, 0.5f}));
}

// The stored position is the sound's next place. The way from x = -1000 to x = 1000 passes the
// listener at (0, 500, 0), so the first update stops there instead of jumping to the end, and a
// fast sound is not missed as it goes by.
TEST_F(QXXAudio2PositionalTest, AMovingSoundStopsFirstAtThePointClosestToTheListener) {
  m_model.m_hrtf = true;
  m_model.m_attenuates = true;
  QXXAudio2GameSound* sound = Sound("sound\\mono.wav", QXGameSound::kCreateMoving, &m_model);
  sound->SetPosition(NiPoint3(-1000.0f, 500.0f, 0.0f));
  sound->StorePosition(NiPoint3(1000.0f, 500.0f, 0.0f));
  sound->Update3D();
  const NiPoint3 place = sound->GetPosition();
  EXPECT_NEAR(place.x, 0.0f, 1e-3f);
  EXPECT_NEAR(place.y, 500.0f, 1e-3f);
  EXPECT_NEAR(sound->GetDistanceToListener(), 500.0f, 1e-3f);
  // The speaker curve would already lower the sound at 500; with m_hrtf this distance costs
  // nothing.
  EXPECT_EQ(sound->GetDistanceAttenuation(), 0u);
}

// Going out of range clears the playing bit but sets kStateOutOfRange, which remembers that the
// loop is still wanted. There is no second Play() here: the return to 200 alone must start it
// again.
TEST_F(QXXAudio2PositionalTest, ALoopCarriedOutOfRangeStopsAndRestartsWhenBackInRange) {
  m_model.m_hrtf = true;
  m_model.m_attenuates = true;
  QXXAudio2GameSound* sound = Sound("sound\\mono.wav", QXGameSound::kCreateLoop, &m_model);
  sound->SetPosition(NiPoint3(100.0f, 0.0f, 0.0f));
  sound->Play();
  Run(1);
  sound->SetPosition(NiPoint3(5000.0f, 0.0f, 0.0f));
  Run(1);
  EXPECT_FALSE(sound->HasState(QXGameSound::kStatePlaying));
  EXPECT_TRUE(sound->HasState(QXGameSound::kStateOutOfRange));
  sound->SetPosition(NiPoint3(200.0f, 0.0f, 0.0f));
  Run(1);
  EXPECT_TRUE(sound->HasState(QXGameSound::kStatePlaying));
  EXPECT_FALSE(sound->HasState(QXGameSound::kStateOutOfRange));
}

// Three passes must give one warning, not one per update. Without a position there is no distance
// to work from, so the attenuation stays at the silence it was created with.
TEST_F(QXXAudio2PositionalTest, AttenuatingWithoutAPositionWarnsAndStaysSilent) {
  m_model.m_hrtf = true;
  m_model.m_attenuates = true;
  QXXAudio2GameSound* sound = Sound("sound\\mono.wav", 0, &m_model);
  sound->Play();
  Run(3);
  EXPECT_EQ(m_warnings->Count(
                "Sound output set to attenuate over distance, but no position has been set: sound\\mono.wav"),
            1);
  EXPECT_EQ(sound->GetDistanceAttenuation(), QXGameSound::kSilence);
  EXPECT_EQ(Audible(Heard()), 0u);
}

}  // namespace
