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

// Plays a mono one-shot on the front left speaker of the default device and
// closes it; the child's exit code (0 when all went well).
int PlayOneShot(const std::filesystem::path& folder) {
  OpenALWave::UseDriverOf(folder);
  ResetXAudio2DeviceList();
  IXAudio2* engine = nullptr;
  IXAudio2MasteringVoice* master = nullptr;
  IXAudio2SourceVoice* voice = nullptr;
  if (FAILED(XAudio2Create(&engine))) return 1;
  if (FAILED(engine->CreateMasteringVoice(&master, OpenALWave::kChannels, OpenALWave::kRate))) return 2;
  WAVEFORMATEX format;
  format.wFormatTag = WAVE_FORMAT_PCM_TAG;
  format.nChannels = 1;
  format.nSamplesPerSec = OpenALWave::kRate;
  format.wBitsPerSample = 16;
  format.nBlockAlign = 2;
  format.nAvgBytesPerSec = OpenALWave::kRate * 2;
  if (FAILED(engine->CreateSourceVoice(&voice, &format))) return 3;
  const float matrix[6] = {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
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
  OpenALWave::WaitUntilHeard(folder, kFrames);
  voice->DestroyVoice();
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

}  // namespace
