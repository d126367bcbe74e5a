// The system's device: the engine's master reaches OpenAL Soft, here its wave
// driver, in a child process of its own (OpenAL reads its configuration once
// a process): this program again, started afresh with only the child's test.

#include "Platform/XAudio2/XAudio2Engine.h"
#include "Platform/XAudio2/XAudio2Output.h"
#include "tests/Platform/OpenALWaveSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <cmath>
#include <filesystem>
#include <thread>
#include <vector>


namespace {

// The child's folder, handed over in the environment.
constexpr const char* kChildFolder = "TARNWICK_OPENAL_CHILD_FOLDER";

constexpr uint32_t kFrames = 4800;  // 100 ms
constexpr int16_t kLevel = 16384;   // 0.5

// Holds up the engine's processing thread once, at the start of one pass, for
// longer than the device has queued: the device runs dry in the middle of the sound.
class OneStalledPass : public IXAudio2EngineCallback {
 public:
  void OnProcessingPassStart() override {
    if (++m_passes == 5) std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }

 private:
  uint32_t m_passes = 0;
};

// Plays a mono one-shot on one speaker of the master (front left unless
// another is named) on the default device and closes it; the child's exit
// code (0 when all went well). With stall, one pass is held up (OneStalledPass).
int PlayOneShot(const std::filesystem::path& folder, uint32_t speaker = 0, bool stall = false) {
  OpenALWave::UseDriverOf(folder);
  ResetXAudio2DeviceList();
  IXAudio2* engine = nullptr;
  IXAudio2MasteringVoice* master = nullptr;
  IXAudio2SourceVoice* voice = nullptr;
  if (FAILED(XAudio2Create(&engine))) return 1;
  if (FAILED(engine->CreateMasteringVoice(&master, OpenALWave::kChannels, OpenALWave::kRate))) return 2;
  OneStalledPass stalled;
  if (stall && FAILED(engine->RegisterForCallbacks(&stalled))) return 6;
  WAVEFORMATEX format;
  format.wFormatTag = WAVE_FORMAT_PCM_TAG;
  format.nChannels = 1;
  format.nSamplesPerSec = OpenALWave::kRate;
  format.wBitsPerSample = 16;
  format.nBlockAlign = 2;
  format.nAvgBytesPerSec = OpenALWave::kRate * 2;
  if (FAILED(engine->CreateSourceVoice(&voice, &format))) return 3;
  float matrix[6] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
  matrix[speaker] = 1.0f;
  voice->SetOutputMatrix(master, 1, 6, matrix);
  const std::vector<int16_t> samples(kFrames, kLevel);
  XAUDIO2_BUFFER buffer;
  buffer.Flags = XAUDIO2_END_OF_STREAM;
  buffer.AudioBytes = kFrames * 2;
  buffer.pAudioData = reinterpret_cast<const uint8_t*>(samples.data());
  if (FAILED(voice->SubmitSourceBuffer(&buffer)) || FAILED(voice->Start())) return 4;
  XAUDIO2_VOICE_STATE state;
  for (int waited = 0; waited < 300; ++waited) {
    voice->GetState(&state);
    if (state.BuffersQueued == 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // The device writes what it plays at its own pace: wait until the whole one-shot is in its file.
  OpenALWave::WaitUntilHeard(folder, kFrames, true);
  voice->DestroyVoice();
  if (stall) engine->UnregisterForCallbacks(&stalled);
  master->DestroyVoice();
  engine->Release();
  return state.BuffersQueued == 0 ? 0 : 5;
}

// The child: plays the one-shot into the folder its parent named.
TEST(XAudio2OpenALOutputChild, PlaysTheOneShot) {
  const char* folder = std::getenv(kChildFolder);
  if (folder == nullptr) GTEST_SKIP() << "runs only as the child of the one-shot test";
  EXPECT_EQ(PlayOneShot(folder), 0);
}

// The child of the running-dry test: its folder in the environment.
constexpr const char* kStallChild = "TARNWICK_OPENAL_STALL_CHILD";

TEST(XAudio2OpenALOutputChild, PlaysTheOneShotWithOneStalledPass) {
  const char* folder = std::getenv(kStallChild);
  if (folder == nullptr) GTEST_SKIP() << "runs only as the child of the running-dry test";
  EXPECT_EQ(PlayOneShot(folder, 0, true), 0);
}

// The child of the layout test: "speaker:folder" in the environment.
constexpr const char* kSpeakerChild = "TARNWICK_OPENAL_SPEAKER_CHILD";

TEST(XAudio2OpenALOutputChild, PlaysTheOneShotOnOneSpeaker) {
  const char* setting = std::getenv(kSpeakerChild);
  if (setting == nullptr) GTEST_SKIP() << "runs only as the child of the speaker layout test";
  const std::string value = setting;
  const size_t colon = value.find(':');
  ASSERT_NE(colon, std::string::npos);
  EXPECT_EQ(PlayOneShot(value.substr(colon + 1), uint32_t(std::stoul(value.substr(0, colon)))), 0);
}

// The one-shot played on one speaker of the master in a child, on a wave
// device of that layout; true when the device's whole file was read.
bool PlayOnOneSpeaker(const char* layout, uint32_t speaker, OpenALWave::WaveFile& wave) {
  char pattern[] = "/tmp/tarnwick-openal-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return false;
  const std::filesystem::path folder = pattern;
  OpenALWave::WriteConfig(folder, layout);
  const int child = OpenALWave::RunChildTest("XAudio2OpenALOutputChild.PlaysTheOneShotOnOneSpeaker", kSpeakerChild,
                                             std::to_string(speaker) + ":" + folder.string());
  EXPECT_EQ(child, 0);
  const bool read = OpenALWave::ReadOutput(folder, wave);
  std::filesystem::remove_all(folder);
  return read && wave.m_finished;
}

// Each speaker of the 5.1 master (back speakers) reaches a device of another
// layout on the speakers it has: the centre and the back pair on the fronts
// of a stereo device, the back pair on the sides of a side 5.1 device.
TEST(XAudio2OpenALOutputTest, EachMasterSpeakerIsHeardOnTheDevicesSpeakersAtItsLevel) {
  constexpr float kHalf = 0.5f, kMinus3 = 0.35355f;  // the one-shot's level, and that at -3 dB
  struct Case {
    const char* m_layout;
    uint32_t m_speaker;  // FL, FR, C, LFE, BL, BR
    uint32_t m_mask;     // the device's speakers
    std::vector<float> m_levels;  // on each of the device's channels
  };
  const Case cases[] = {
      {"stereo", 2, 0x3, {kMinus3, kMinus3}},
      {"stereo", 3, 0x3, {kMinus3, kMinus3}},
      {"stereo", 4, 0x3, {kMinus3, 0.0f}},
      {"stereo", 5, 0x3, {0.0f, kMinus3}},
      {"stereo", 1, 0x3, {0.0f, kHalf}},
      {"surround51rear", 2, 0x3F, {0.0f, 0.0f, kHalf, 0.0f, 0.0f, 0.0f}},
      {"surround51rear", 3, 0x3F, {0.0f, 0.0f, 0.0f, kHalf, 0.0f, 0.0f}},
      {"surround51rear", 4, 0x3F, {0.0f, 0.0f, 0.0f, 0.0f, kHalf, 0.0f}},
      {"surround51rear", 5, 0x3F, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, kHalf}},
      {"surround51", 4, 0x60F, {0.0f, 0.0f, 0.0f, 0.0f, kHalf, 0.0f}},
      {"surround51", 2, 0x60F, {0.0f, 0.0f, kHalf, 0.0f, 0.0f, 0.0f}},
      {"quad", 2, 0x33, {kMinus3, kMinus3, 0.0f, 0.0f}},
      {"quad", 5, 0x33, {0.0f, 0.0f, 0.0f, kHalf}},
      {"surround71", 4, 0x63F, {0.0f, 0.0f, 0.0f, 0.0f, kHalf, 0.0f, 0.0f, 0.0f}},
      {"mono", 2, 0x4, {kHalf}},
      {"mono", 0, 0x4, {kMinus3}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(std::string(test.m_layout) + " speaker " + std::to_string(test.m_speaker));
    OpenALWave::WaveFile wave;
    ASSERT_TRUE(PlayOnOneSpeaker(test.m_layout, test.m_speaker, wave));
    ASSERT_EQ(wave.m_channels, test.m_levels.size());
    if (wave.m_channelMask != 0) EXPECT_EQ(wave.m_channelMask, test.m_mask);
    for (uint32_t channel = 0; channel < wave.m_channels; ++channel) {
      float peak = 0.0f;
      uint32_t heard = 0;
      for (size_t i = channel; i < wave.m_data.size(); i += wave.m_channels) {
        peak = std::max(peak, std::fabs(wave.m_data[i]));
        heard += std::fabs(wave.m_data[i]) > 1e-3f;
      }
      EXPECT_NEAR(peak, test.m_levels[channel], 0.005f) << "channel " << channel;
      if (test.m_levels[channel] > 0.0f) EXPECT_NEAR(double(heard), double(kFrames), 4.0) << "channel " << channel;
    }
  }
}

// A device whose layout the configuration leaves to the driver: OpenAL
// places each speaker of the master by its direction, and every one of them,
// the low frequency channel too, is heard on the device at a clear level.
TEST(XAudio2OpenALOutputTest, EachMasterSpeakerIsHeardOnADeviceOfAnUnnamedLayout) {
  for (uint32_t speaker = 0; speaker < 6; ++speaker) {
    SCOPED_TRACE("speaker " + std::to_string(speaker));
    OpenALWave::WaveFile wave;
    ASSERT_TRUE(PlayOnOneSpeaker("", speaker, wave));
    ASSERT_GT(wave.m_channels, 0u);
    float peak = 0.0f;
    for (float sample : wave.m_data) peak = std::max(peak, std::fabs(sample));
    EXPECT_GT(peak, 0.1f);
  }
}

TEST(XAudio2OpenALOutputTest, AOneShotIsHeardOnTheDefaultDeviceWithItsLengthAndLevel) {
  char pattern[] = "/tmp/tarnwick-openal-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::filesystem::path folder = pattern;
  OpenALWave::WriteConfig(folder);
  EXPECT_EQ(OpenALWave::RunChildTest("XAudio2OpenALOutputChild.PlaysTheOneShot", kChildFolder, folder.string()), 0);
  OpenALWave::WaveFile wave;
  ASSERT_TRUE(OpenALWave::ReadOutput(folder, wave));
  std::filesystem::remove_all(folder);
  EXPECT_TRUE(wave.m_finished);
  EXPECT_EQ(wave.m_formatTag, 0xFFFE);
  EXPECT_EQ(wave.m_channels, OpenALWave::kChannels);
  EXPECT_EQ(wave.m_sampleRate, OpenALWave::kRate);
  EXPECT_EQ(wave.m_bitsPerSample, 32);
  EXPECT_EQ(wave.m_channelMask, OpenALWave::kChannelMask);
  uint32_t heard = 0, heardElsewhere = 0;
  float peak = 0.0f;
  for (size_t i = 0; i < wave.m_data.size(); ++i) {
    const float level = std::fabs(wave.m_data[i]);
    if (i % OpenALWave::kChannels != 0) {
      heardElsewhere += level > 1e-3f ? 1 : 0;
      continue;
    }
    heard += level > 1e-3f ? 1 : 0;
    peak = std::max(peak, level);
  }
  EXPECT_NEAR(double(heard), double(kFrames), 4.0);
  EXPECT_NEAR(peak, 0.5f, 0.005f);
  EXPECT_EQ(heardElsewhere, 0u);
}

// The device runs dry in the middle of the one-shot (the engine's thread held
// up): the rest of it is still heard once the engine goes on, none of it lost.
TEST(XAudio2OpenALOutputTest, AOneShotIsHeardWholeAfterTheDeviceRanDry) {
  char pattern[] = "/tmp/tarnwick-openal-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::filesystem::path folder = pattern;
  OpenALWave::WriteConfig(folder);
  EXPECT_EQ(OpenALWave::RunChildTest("XAudio2OpenALOutputChild.PlaysTheOneShotWithOneStalledPass", kStallChild,
                                     folder.string()),
            0);
  OpenALWave::WaveFile wave;
  ASSERT_TRUE(OpenALWave::ReadOutput(folder, wave));
  std::filesystem::remove_all(folder);
  ASSERT_TRUE(wave.m_finished);
  uint32_t heard = 0, gaps = 0;
  bool loud = false;
  for (size_t i = 0; i < wave.m_data.size(); i += OpenALWave::kChannels) {
    const bool now = std::fabs(wave.m_data[i]) > 1e-3f;
    heard += now ? 1 : 0;
    gaps += (loud && !now) ? 1 : 0;
    loud = now;
  }
  EXPECT_NEAR(double(heard), double(kFrames), 4.0);
  // It did run dry: the one-shot is heard in two stretches.
  EXPECT_GE(gaps, 2u);
}

}  // namespace
