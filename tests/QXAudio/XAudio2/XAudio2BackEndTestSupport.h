/*
 * A test derives from BackEndFixture, calls StartBackEnd once, gets its sounds from Sound, then
 * uses Run to step the engine and Heard to fetch what the devices recorded. SetUp makes the audio
 * clock read the shared tick counter, which Run moves on with each pass, so timing follows the
 * passes and not real time. OutputModel and Reverb answer the back end's queries with values that
 * are fixed or set by the test. Audible and Peak then measure the recorded samples.
 */
#pragma once
// The XAudio2 back end made directly on recording devices, over a data
// folder of test files, with the audio clock, warnings and assertion
// reports in the test's hands. Sounds are loaded, prepared and stepped by
// the test as the audio thread would.

#include "QXAudio/QXAudioClock.h"
#include "QXAudio/QXISoundOutputModel.h"
#include "QXAudio/QXIReverbType.h"
#include "QXAudio/XAudio2/QXXAudio2Audio.h"
#include "QXAudio/XAudio2/QXXAudio2GameSound.h"
#include "QXCore/AssertionCapture.h"
#include "QXMain/GeometryTestSupport.h"
#include "tests/Platform/XAudio2CaptureSupport.h"
#include "tests/QXAudio/XAudio2/AudioFileTestSupport.h"
#include "tools/Audio/AudioFileWriter.h"

#include <atomic>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace XAudio2BackEndTest {

// The static inside an inline function gives every source file the same counter. It is atomic, so
// a clock read on another thread does not race with Run.
inline std::atomic<uint32_t>& Ticks() {
  static std::atomic<uint32_t> s_ticks{1000};
  return s_ticks;
}
inline uint32_t ReadTicks() { return Ticks().load(); }

// An output model whose choices the test sets.
class OutputModel : public QXISoundOutputModel {
 public:
  class Attenuation : public QXIAttenuationCharacteristics {
   public:
    float GetMaximumDistance() const override { return m_maximum; }
    float GetMinimumDistance() const override { return m_minimum; }
    // An index past the five points yields 0 instead of reading beyond the array.
    uint8_t GetCurvePoint(uint32_t index) const override { return index < 5 ? m_points[index] : 0; }
    float m_minimum = 70.0f;
    float m_maximum = 4000.0f;
    uint8_t m_points[5] = {100, 50, 20, 5, 0};
  };
  bool UsesHRTF() const override { return m_hrtf; }
  bool UsesSpeakerOutput() const override { return m_speakers; }
  // Routes each source channel to the speaker of the same index: channel 1 of 6 gives 0, 1, 0, 0,
  // 0, 0. A channel at or above count leaves every level at 0.
  bool GetSpeakerOutputLevels(uint32_t, uint32_t channel, uint32_t count, float* levels) const override {
    for (uint32_t i = 0; i < count; ++i) levels[i] = i == channel ? 1.0f : 0.0f;
    return true;
  }
  bool AttenuatesWithDistance() const override { return m_attenuates; }
  // The limit itself is outside: with the default maximum, 3999 is within and 4000 is not.
  bool IsWithinMaximumDistance(float distance) const override { return distance < m_attenuation.m_maximum; }
  uint32_t GetMaxSourceChannels() const override { return 2; }
  const QXIAttenuationCharacteristics* GetAttenuationCharacteristics() const override { return &m_attenuation; }
  float GetReverbSendLevel() const override { return m_reverbSend; }
  bool SendsToBus(uint32_t) const override { return true; }

  bool m_hrtf = false;
  bool m_speakers = false;
  bool m_attenuates = false;
  float m_reverbSend = 0.0f;
  Attenuation m_attenuation;
};

class Reverb : public QXIReverbType {
 public:
  int32_t GetRoomFilter() const override { return 0; }
  int32_t GetRoomHFFilter() const override { return 0; }
  float GetDecayTime() const override { return 2.0f; }
  float GetDecayHFRatio() const override { return 1.0f; }
  int32_t GetReflections() const override { return 0; }
  float GetReflectDelay() const override { return 0.01f; }
  int32_t GetReverbAmp() const override { return 0; }
  float GetReverbDelay() const override { return 0.01f; }
  float GetDiffusion() const override { return 100.0f; }
  float GetDensity() const override { return 100.0f; }
  float GetHFReference() const override { return 5000.0f; }
};

class BackEndFixture : public AudioFileTest::AudioFilesFixture {
 protected:
  void SetUp() override {
    AudioFilesFixture::SetUp();
    InitMessageHandler(true, false, true, true, nullptr);
    // Kept before the capture is constructed, so that TearDown can delete the two separately, the
    // capture first.
    m_initial = GetMessageHandler();
    m_warnings = new GeometryTest::WarningCapture;
    Ticks().store(1000);
    QXAudioClock::SetSource(&ReadTicks);
  }
  void TearDown() override {
    // Sounds go back through the back end, so this must come before Shutdown. Without a
    // StartBackEnd call the list is empty and the null m_audio is not touched.
    for (QXGameSound* sound : m_sounds) m_audio->ReleaseGameSound(sound);
    m_sounds.clear();
    if (m_audio) m_audio->Shutdown();
    m_audio.reset();
    QXAudioClock::SetSource(nullptr);
    delete m_warnings;
    delete m_initial;
    AudioFilesFixture::TearDown();
  }
  // The back end over the given devices (a 48 kHz 6-channel one by default).
  void StartBackEnd(std::vector<XAUDIO2_DEVICE_DETAILS> devices = {
                        MakeXAudio2Device("Capture", GlobalDefaultDevice, 48000, 6)}) {
    // The devices must be in place before Initialize runs.
    m_devices = std::make_unique<XAudio2Test::ScopedCaptureDevices>(std::move(devices));
    m_audio = std::make_unique<QXXAudio2Audio>();
    ASSERT_TRUE(m_audio->Initialize(QXAudioInitSettings()));
  }
  // A loaded, prepared sound of the file.
  QXXAudio2GameSound* Sound(const char* file, uint32_t creationFlags = 0, QXISoundOutputModel* model = nullptr) {
    auto* sound = static_cast<QXXAudio2GameSound*>(m_audio->CreateGameSound(QXResource::ID(file)));
    // Listed before loading, so TearDown releases the sound even when a later step fails. The
    // EXPECT checks do not stop the test, and the pointer is returned either way.
    m_sounds.push_back(sound);
    sound->SetName(QXFixedString(file));
    sound->SetCreationFlags(creationFlags);
    if (model) sound->SetOutputModel(model);
    EXPECT_TRUE(sound->LoadSync()) << file;
    EXPECT_TRUE(sound->Prepare()) << file;
    return sound;
  }
  // Passes of 10 ms, the clock moving with them and each sound updated between.
  void Run(uint32_t passes) {
    for (uint32_t i = 0; i < passes; ++i) {
      ASSERT_TRUE(XAudio2RunPasses(m_audio->GetEngine(), 1));
      // The clock moves after the pass and before the updates, so Update sees the time at the end
      // of the pass; three passes add 30 ticks.
      Ticks().fetch_add(10);
      for (QXGameSound* sound : m_sounds) sound->Update();
    }
  }
  std::vector<float> Heard() { return m_devices->Get().Take(); }
  // Frames whose given channel is above a small level.
  static uint32_t Audible(const std::vector<float>& frames, uint32_t channel = 0) {
    uint32_t count = 0;
    // Samples are interleaved with a fixed stride of 6, so the device must have six channels and
    // channel must be below 6. Channel 1 reads samples 1, 7, 13 and so on.
    for (size_t i = channel; i < frames.size(); i += 6) count += std::fabs(frames[i]) > 1e-4f ? 1 : 0;
    return count;
  }
  static float Peak(const std::vector<float>& frames, uint32_t channel = 0) {
    float peak = 0.0f;
    for (size_t i = channel; i < frames.size(); i += 6) peak = std::fmax(peak, std::fabs(frames[i]));
    return peak;
  }
  // A constant-level mono tone (easy to measure), frames long, at 48 kHz.
  static AudioFile::Tone Level(uint32_t frames, float level = 0.5f) {
    AudioFile::Tone tone;
    tone.m_frames = frames;
    tone.m_amplitude = level;
    tone.m_frequency = 0.0f;
    return tone;
  }

  // Declared before m_audio and not reset in TearDown, so the devices outlive the back end that
  // uses them.
  std::unique_ptr<XAudio2Test::ScopedCaptureDevices> m_devices;
  std::unique_ptr<QXXAudio2Audio> m_audio;
  std::vector<QXGameSound*> m_sounds;
  MessageHandler* m_initial = nullptr;
  GeometryTest::WarningCapture* m_warnings = nullptr;
};

}  // namespace XAudio2BackEndTest
