/*
 * Runs the XAudio2 back end on simulated devices and checks the master's format, the buses' peak
 * levels and the reverb. A test starts the back end, creates sounds or buses, and then advances
 * the engine itself, pass by pass. What reached the master gathers in Heard(), which keeps growing
 * during a test, so a later sound has to be measured from the size noted before it. Timed changes
 * also need the tick counter moved by hand before a pass.
 */
#include "QXAudio/XAudio2/QXXAudio2Audio.h"

#include "QXAudio/XAudio2/QXXAudio2Monitor.h"
#include "tests/QXAudio/XAudio2/XAudio2BackEndTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace XAudio2BackEndTest;
using AudioFile::WriteTone;

class QXXAudio2AudioTest : public BackEndFixture {};

TEST_F(QXXAudio2AudioTest, TheMasterRunsAtTheDefaultGameDevicesRateClamped) {
  const struct {
    uint32_t m_deviceRate;
    uint32_t m_masterRate;
  } cases[] = {{96000, 48000}, {11025, 20000}, {44100, 44100}};
  for (const auto& test : cases) {
    SCOPED_TRACE(test.m_deviceRate);
    // The game device comes last and differs from the other two in rate and channels, so picking a
    // device by position or by another role would show in the checks. Its own format keeps the
    // unclamped rate.
    StartBackEnd({MakeXAudio2Device("other", DefaultMultimediaDevice, 32000, 2),
                  MakeXAudio2Device("phone", DefaultCommunicationsDevice, 16000, 1),
                  MakeXAudio2Device("game", DefaultGameDevice, test.m_deviceRate, 6)});
    EXPECT_EQ(m_audio->GetDeviceFormat().Format.nSamplesPerSec, test.m_deviceRate);
    EXPECT_EQ(m_devices->Get().m_sampleRate, test.m_masterRate);
    EXPECT_EQ(m_devices->Get().m_channels, 6u);
    EXPECT_EQ(m_audio->GetPlatformID(), QXFixedString("XAudio2"));
    // The back end is shut down and destroyed before the devices it runs on, so the next case can
    // start anew.
    m_audio->Shutdown();
    m_audio.reset();
    m_devices.reset();
  }
}

TEST_F(QXXAudio2AudioTest, ReleasedBusesAreReusedWithTheirMonitor) {
  StartBackEnd();
  const int32_t first = m_audio->CreateBus();
  const int32_t second = m_audio->CreateBus();
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  const float* peak = m_audio->GetBusPeakLevel(first);
  m_audio->ReleaseBus(first);
  EXPECT_EQ(*m_audio->GetBusPeakLevel(first), 0.0f);
  // A released bus answers with a different float that reads 0. Creating a bus again hands back
  // the same index and the earlier monitor's address.
  EXPECT_NE(m_audio->GetBusPeakLevel(first), peak);
  EXPECT_EQ(m_audio->CreateBus(), first);
  EXPECT_EQ(m_audio->GetBusPeakLevel(first), peak);
}

TEST_F(QXXAudio2AudioTest, ABusIsUnheardAndPeaksAtTheSourcesLargestSample) {
  StartBackEnd();
  AddFile("sound\\a.wav", WriteTone(Level(2400, 0.25f)));
  const int32_t bus = m_audio->CreateBus();
  auto* sound = static_cast<QXXAudio2GameSound*>(m_audio->CreateGameSound(QXResource::ID("sound\\a.wav")));
  // Each send packs the bus index into the low 16 bits and the level into the high 16, with 0xFFFF
  // as full. The send to bus 7 must not disturb the valid one.
  m_sounds.push_back(sound);
  // A send to the bus at full level and one to a bus that does not exist.
  sound->SetBusSends({uint32_t(bus) | 0xFFFF0000u, 7u | 0xFFFF0000u});
  ASSERT_TRUE(sound->LoadSync());
  ASSERT_TRUE(sound->Prepare());
  sound->Play();
  Run(2);
  float peak = 0.0f;
  __atomic_load(m_audio->GetBusPeakLevel(bus), &peak, __ATOMIC_RELAXED);
  EXPECT_NEAR(peak, 0.25f, 1e-3f);
  // The master hears the sound once, at its own level.
  EXPECT_NEAR(Peak(Heard()), 0.25f, 1e-3f);
  // Two passes of 480 make 960; the 2400-frame tone is still playing then.
  EXPECT_EQ(Audible(Heard()), 960u);
}

TEST_F(QXXAudio2AudioTest, AReverbTailIsHeardOnlyWithAReverbSet) {
  StartBackEnd();
  AddFile("sound\\a.wav", WriteTone(Level(480, 0.5f)));
  OutputModel model;
  model.m_reverbSend = 1.0f;
  QXXAudio2GameSound* dry = Sound("sound\\a.wav", 0, &model);
  dry->Play();
  Run(30);
  // Although the model sends fully to the reverb, nothing outlasts the sound's own 480 frames
  // while no reverb is set.
  EXPECT_NEAR(double(Audible(Heard())), 480.0, 2.0);

  Reverb reverb;
  m_audio->SetReverb(&reverb, 0);
  Run(1);
  EXPECT_EQ(m_audio->GetCurrentReverb().Room, 0);
  EXPECT_EQ(m_audio->GetCurrentReverb().DecayTime, 2.0f);
  const size_t before = Heard().size();
  QXXAudio2GameSound* wet = Sound("sound\\a.wav", 0, &model);
  wet->Play();
  Run(30);
  const std::vector<float> heard = Heard();
  EXPECT_GT(Audible(std::vector<float>(heard.begin() + ptrdiff_t(before), heard.end())), 2000u);
}

TEST_F(QXXAudio2AudioTest, TheReverbBlendsTowardItsTargetOverTheBlendTime) {
  StartBackEnd();
  Reverb reverb;
  m_audio->SetReverb(&reverb, 1000);
  // Time and passes go together: at tick 500 of 1000 the pass finds the blend unfinished, and the
  // pass at 1000 completes it.
  Ticks().fetch_add(500);
  ASSERT_TRUE(XAudio2RunPasses(m_audio->GetEngine(), 1));
  // The current parameters stay the blend's start until it ends.
  EXPECT_EQ(m_audio->GetCurrentReverb().Room, -10000);
  Ticks().fetch_add(500);
  ASSERT_TRUE(XAudio2RunPasses(m_audio->GetEngine(), 1));
  EXPECT_EQ(m_audio->GetCurrentReverb().Room, 0);
}

}  // namespace
