// What reaches the speakers of devices of other layouts than the engine's
// own 5.1 master: on a stereo and on a rear-5.1 device (OpenAL Soft's wave
// driver, in a child process each), a speaker model that sends a sound to
// the front left speaker alone, to the centre alone and to the two rear
// speakers alone is heard on the device's own channels, each at its level.

#include "QXAudio/QXAudioManager.h"
#include "QXAudio/QXISoundDescriptor.h"
#include "QXAudio/QXISoundOutputModel.h"
#include "QXAudio/QXSoundHandle.h"
#include "QXAudio/QXSoundPlayData.h"
#include "QXMain/IOManager.h"
#include "QXMain/MessageHandler.h"
#include "QXResource/QXResourceID.h"
#include "QXResource/QXResourceLocationList.h"
#include "QXResource/QXResourceLooseFileLocation.h"
#include "QXResource/QXResourceSystem.h"
#include "tests/Platform/OpenALWaveSupport.h"
#include "tests/QXResource/ResourceTestSupport.h"
#include "tools/Audio/AudioFileWriter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr const char* kChildFolder = "TARNWICK_DEVICE_LAYOUT_CHILD_FOLDER";
constexpr uint32_t kToneFrames = 24000;  // half a second at 48,000 Hz
constexpr float kToneLevel = 0.25f;

// The master speakers a model sends to, by the name the parent writes.
std::vector<uint32_t> SpeakersOf(const std::string& name) {
  if (name == "centre") return {2};
  if (name == "rear") return {4, 5};
  return {0};
}

// Sends the source to its speakers at full level, the others at none;
// no distance attenuation, no reverb.
class SpeakerModel : public QXISoundOutputModel {
 public:
  explicit SpeakerModel(std::vector<uint32_t> speakers) : m_speakers(std::move(speakers)) {}
  bool UsesHRTF() const override { return false; }
  bool UsesSpeakerOutput() const override { return true; }
  bool GetSpeakerOutputLevels(uint32_t, uint32_t, uint32_t count, float* levels) const override {
    for (uint32_t i = 0; i < count; ++i) levels[i] = 0.0f;
    for (uint32_t speaker : m_speakers) {
      if (speaker < count) levels[speaker] = 1.0f;
    }
    return true;
  }
  bool AttenuatesWithDistance() const override { return false; }
  bool IsWithinMaximumDistance(float) const override { return true; }
  uint32_t GetMaxSourceChannels() const override { return 2; }
  const QXIAttenuationCharacteristics* GetAttenuationCharacteristics() const override { return nullptr; }
  float GetReverbSendLevel() const override { return 0.0f; }
  bool SendsToBus(uint32_t) const override { return false; }

 private:
  std::vector<uint32_t> m_speakers;
};

class ToneDescriptor : public QXISoundDescriptor {
 public:
  explicit ToneDescriptor(QXISoundOutputModel* model) : m_model(model) {}
  bool FillPlayData(QXSoundPlayData& playData) override {
    playData.m_resourceID = QXResource::ID("sound\\level.wav");
    playData.m_outputModel = m_model;
    return true;
  }
  bool IsWithinMaximumDistance(float) const override { return true; }

 private:
  QXISoundOutputModel* m_model;
};

class QuietHandler : public MessageHandler {
 public:
  int Warning(const char* text) override {
    m_warnings.push_back(text != nullptr ? text : "");
    return 0;
  }
  std::vector<std::string> m_warnings;
};

// The child: the folder's file names the speakers ("front", "centre" or
// "rear"); the tone plays once on the default device through the engine.
TEST(DeviceLayoutChild, PlaysTheToneOnTheModelsSpeakers) {
  const char* folder = std::getenv(kChildFolder);
  if (folder == nullptr) GTEST_SKIP() << "runs only as the child of the device layout test";
  OpenALWave::UseDriverOf(folder);
  std::string speakers;
  for (const char* name : {"front", "centre", "rear"}) {
    if (std::filesystem::exists(std::filesystem::path(folder) / name)) speakers = name;
  }
  ASSERT_FALSE(speakers.empty());
  InitMessageHandler(true, false, true, true, nullptr);
  MessageHandler* initial = GetMessageHandler();
  auto* handler = new QuietHandler;
  QXResource::Initialize();
  auto* location = new QXResource::LooseFileLocation((std::string(folder) + "/data").c_str());
  QXResource::GetLocationList()->AddLocation(location, 0);
  IOManager io;
  IOManager::SetSingleton(&io);
  QXAudioManager::Create();
  QXAudioInitSettings settings;
  settings.m_apiName = "XAudio2";
  QXAudioManager::GetSingleton()->Initialize(settings);
  // Sounds open their files by ID: the tone, written before start-up, is made known under its name.
  QXResource::StreamPtr stream;
  ASSERT_EQ(QXResource::OpenStream("sound\\level.wav", stream, 0), QXResource::kResultSuccess);
  QXResource::RegisterStream("sound\\level.wav", stream.Get());
  SpeakerModel model(SpeakersOf(speakers));
  ToneDescriptor descriptor(&model);
  QXSoundHandle sound;
  ASSERT_TRUE(QXAudioManager::GetSingleton()->BuildSoundFromDescriptor(sound, &descriptor, 0x10));
  EXPECT_TRUE(sound.Play());
  // The tone's length and a little more; the driver writes at its own pace.
  for (int waited = 0; waited < 3000 && (sound.IsValid() || waited < 100); ++waited) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  QXAudioManager::GetSingleton()->Shutdown();
  QXAudioManager::Destroy();
  IOManager::SetSingleton(nullptr);
  QXResource::GetLocationList()->RemoveLocation(location);
  QXResource::Shutdown();
  delete location;
  EXPECT_EQ(handler->m_warnings, std::vector<std::string>());
  delete handler;
  delete initial;
}

// The mean absolute level of each channel over the frames where any channel is loud.
std::vector<double> ChannelLevels(const OpenALWave::WaveFile& wave) {
  const uint32_t channels = wave.m_channels;
  std::vector<double> sums(channels, 0.0);
  size_t frames = 0;
  for (size_t at = 0; at + channels <= wave.m_data.size(); at += channels) {
    bool loud = false;
    for (uint32_t c = 0; c < channels; ++c) loud = loud || std::fabs(wave.m_data[at + c]) > 0.02f;
    if (!loud) continue;
    for (uint32_t c = 0; c < channels; ++c) sums[c] += std::fabs(wave.m_data[at + c]);
    ++frames;
  }
  for (double& sum : sums) sum = frames != 0 ? sum / double(frames) : 0.0;
  return sums;
}

std::vector<double> Heard(const char* layout, const char* speakers) {
  ResourceTest::TemporaryFolder folder;
  const std::filesystem::path root = folder.Path();
  OpenALWave::WriteConfig(root, layout);
  AudioFile::Tone tone;
  tone.m_frames = kToneFrames;
  tone.m_amplitude = kToneLevel;
  tone.m_frequency = 0.0f;  // a constant level
  folder.Write("data/sound/level.wav", AudioFile::WriteTone(tone));
  folder.Write(speakers, std::vector<uint8_t>());
  EXPECT_EQ(OpenALWave::RunChildTest("DeviceLayoutChild.PlaysTheToneOnTheModelsSpeakers", kChildFolder,
                                     root.string()),
            0);
  OpenALWave::WaveFile wave;
  if (!OpenALWave::ReadOutput(root, wave) || !wave.m_finished) {
    ADD_FAILURE() << "no finished wave file";
    return {};
  }
  return ChannelLevels(wave);
}

TEST(DeviceLayout, EachMasterSpeakerIsHeardOnTheDevicesChannelsAtItsLevel) {
  // Device channels: stereo FL FR; rear 5.1 FL FR C LFE BL BR. Levels as
  // fractions of the front left speaker's level on the same device.
  const double half = std::sqrt(0.5);
  struct Case {
    const char* layout;
    const char* speakers;
    std::vector<double> expected;
  };
  const Case cases[] = {
      {"stereo", "front", {1.0, 0.0}},
      {"stereo", "centre", {half, half}},
      {"stereo", "rear", {half, half}},
      {"surround51rear", "front", {1.0, 0.0, 0.0, 0.0, 0.0, 0.0}},
      {"surround51rear", "centre", {0.0, 0.0, 1.0, 0.0, 0.0, 0.0}},
      {"surround51rear", "rear", {0.0, 0.0, 0.0, 0.0, 1.0, 1.0}},
  };
  std::string reference;
  double front = 0.0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.layout) + " " + c.speakers);
    const std::vector<double> levels = Heard(c.layout, c.speakers);
    ASSERT_EQ(levels.size(), c.expected.size());
    if (reference != c.layout) {
      reference = c.layout;
      front = levels[0];
      ASSERT_GT(front, 0.05);
    }
    for (size_t channel = 0; channel < levels.size(); ++channel) {
      EXPECT_NEAR(levels[channel] / front, c.expected[channel], 0.05) << "channel " << channel;
    }
  }
}

}  // namespace
