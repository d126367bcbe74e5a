// A sound file played once by name: PCM wave and xWMA files play, other
// formats, cut files and missing ones are refused with an AUDIO warning; on
// the system's device (OpenAL Soft's wave driver, in a child process of its
// own) the file's tone is heard for its length, from a wave and an xWMA file.

#include "tests/QXAudio/AudioTestSupport.h"

#include "QXAudio/QXAudioManager.h"
#include "QXMain/IOManager.h"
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
#include <mutex>
#include <string>
#include <thread>
#include <vector>


namespace {

using AudioTest::AudioFixture;
using AudioTest::TheBench;

// The resource system over a temporary folder, for one test.
class ResourceFolder {
 public:
  ResourceFolder() {
    QXResource::Initialize();
    m_location = new QXResource::LooseFileLocation(m_folder.Path().c_str());
    QXResource::GetLocationList()->AddLocation(m_location, 0);
  }
  ~ResourceFolder() {
    QXResource::GetLocationList()->RemoveLocation(m_location);
    QXResource::Shutdown();
    delete m_location;
  }
  ResourceFolder(const ResourceFolder&) = delete;
  ResourceFolder& operator=(const ResourceFolder&) = delete;
  void Write(const std::string& relative, const std::vector<uint8_t>& bytes) const { m_folder.Write(relative, bytes); }
  std::string Path() const { return m_folder.Path(); }

 private:
  ResourceTest::TemporaryFolder m_folder;
  QXResource::LooseFileLocation* m_location = nullptr;
};

class PlaySoundFileTest : public AudioFixture {
 protected:
  void TearDown() override {
    AudioFixture::TearDown();
    m_files.reset();
  }
  std::unique_ptr<ResourceFolder> m_files = std::make_unique<ResourceFolder>();
};

TEST_F(PlaySoundFileTest, PcmAndXwmaFilesPlayAndOtherFilesAreRefusedWithAWarning) {
  EXPECT_FALSE(QXAudioManager::PlaySoundFile("voice\\temp.wav", 0));  // no manager yet
  StartManager();
  AudioFile::Tone tone;
  std::vector<uint8_t> cut = AudioFile::WriteTone(tone);
  cut.resize(cut.size() - 100);
  m_files->Write("sound/voice/temp.wav", AudioFile::WriteTone(tone));
  m_files->Write("sound/voice/cut.wav", cut);
  m_files->Write("sound/voice/music.xwm", AudioFile::WriteXwmaContainer(2, 4));
  // A packet table of three entries for four blocks, and a format the engine does not play.
  m_files->Write("sound/voice/short.xwm", AudioFile::WriteXwmaContainer(2, 4, 2, 44100, 18, 8192, 3));
  m_files->Write("sound/voice/xma.wav", AudioFile::WriteXma2(4096, 0, 0));
  const struct {
    const char* m_path;
    bool m_plays;
    const char* m_warning;
  } cases[] = {
      {"voice\\temp.wav", true, nullptr},
      {"Data\\Sound\\voice\\temp.wav", true, nullptr},
      {"voice\\music.xwm", true, nullptr},
      {"voice\\short.xwm", false, "Sound file 'voice\\short.xwm' is cut short and cannot be played."},
      {"voice\\xma.wav", false,
       "Sound file 'voice\\xma.wav' is neither a PCM wave file nor an xWMA file and cannot be played."},
      {"voice\\cut.wav", false, "Sound file 'voice\\cut.wav' is cut short and cannot be played."},
      {"voice\\none.wav", false, "Sound file 'voice\\none.wav' could not be opened."},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.m_path);
    const size_t warningsBefore = m_warnings->Size();
    const size_t playsBefore = TheBench().Events("Play").size();
    EXPECT_EQ(QXAudioManager::PlaySoundFile(test.m_path, 0), test.m_plays);
    EXPECT_EQ(m_warnings->Size(), warningsBefore + (test.m_warning != nullptr ? 1 : 0));
    if (test.m_warning != nullptr) {
      EXPECT_EQ(m_warnings->Count(test.m_warning), 1);
    } else {
      EXPECT_TRUE(WaitUntil([&] { return TheBench().Events("Play").size() == playsBefore + 1; }));
    }
  }
}

// The child's folder, handed over in the environment.
constexpr const char* kChildFolder = "TARNWICK_PLAY_FILE_CHILD_FOLDER";
constexpr uint32_t kToneFrames = 9600;  // 200 ms at 48,000 Hz

// The child's warnings, in order.
class ChildWarnings : public MessageHandler {
 public:
  int Warning(const char* text) override {
    std::lock_guard<std::mutex> guard(m_lock);
    m_texts.push_back(text != nullptr ? text : "");
    return 0;
  }
  std::mutex m_lock;
  std::vector<std::string> m_texts;
};

// The child: the manager on the XAudio2 back end plays the folder's tone on
// the default device and waits until the device has written it.
TEST(PlaySoundFileChild, PlaysTheTone) {
  const char* folder = std::getenv(kChildFolder);
  if (folder == nullptr) GTEST_SKIP() << "runs only as the child of the device test";
  OpenALWave::UseDriverOf(folder);
  InitMessageHandler(true, false, true, true, nullptr);
  MessageHandler* initial = GetMessageHandler();
  auto* warnings = new ChildWarnings;
  QXResource::Initialize();
  auto* location = new QXResource::LooseFileLocation((std::string(folder) + "/data").c_str());
  QXResource::GetLocationList()->AddLocation(location, 0);
  IOManager io;
  IOManager::SetSingleton(&io);
  QXAudioManager::Create();
  QXAudioInitSettings settings;
  settings.m_apiName = "XAudio2";
  QXAudioManager::GetSingleton()->Initialize(settings);
  // The folder holds the tone as a wave file or as an xWMA file.
  const bool xwma = std::filesystem::exists(std::string(folder) + "/data/sound/voice/tone.xwm");
  EXPECT_TRUE(QXAudioManager::PlaySoundFile(xwma ? "voice\\tone.xwm" : "voice\\tone.wav", 0));
  // (A sine's few samples near zero count as silence: nine tenths of its frames stand for all.)
  OpenALWave::WaitUntilHeard(folder, kToneFrames * 9 / 10);
  QXAudioManager::GetSingleton()->Shutdown();
  QXAudioManager::Destroy();
  IOManager::SetSingleton(nullptr);
  QXResource::GetLocationList()->RemoveLocation(location);
  QXResource::Shutdown();
  delete location;
  EXPECT_EQ(warnings->m_texts, std::vector<std::string>());
  delete warnings;
  delete initial;
}

TEST(PlaySoundFileDevice, TheFilesToneIsHeardForItsLength) {
  // The coded tone may end up to a packet later than the wave file's.
  for (const bool xwma : {false, true}) {
    SCOPED_TRACE(xwma ? "xWMA" : "wave");
    ResourceTest::TemporaryFolder folder;
    const std::filesystem::path root = folder.Path();
    OpenALWave::WriteConfig(root);
    AudioFile::Tone tone;
    tone.m_frames = kToneFrames;
    if (xwma) {
      const std::vector<uint8_t> coded = AudioFile::WriteXwma(tone);
      ASSERT_FALSE(coded.empty());
      folder.Write("data/sound/voice/tone.xwm", coded);
    } else {
      folder.Write("data/sound/voice/tone.wav", AudioFile::WriteTone(tone));
    }
    EXPECT_EQ(OpenALWave::RunChildTest("PlaySoundFileChild.PlaysTheTone", kChildFolder, root.string()), 0);
    OpenALWave::WaveFile wave;
    ASSERT_TRUE(OpenALWave::ReadOutput(root, wave));
    ASSERT_TRUE(wave.m_finished);
    // The tone's stretch on the front left channel: its length and, by its rising zero crossings, its frequency.
    const OpenALWave::ToneStretch heard = OpenALWave::MeasureTone(wave);
    ASSERT_LT(heard.m_first, heard.m_last);
    EXPECT_GT(heard.m_peak, 0.15f);
    EXPECT_NEAR(double(heard.m_last - heard.m_first), double(kToneFrames), xwma ? 2048.0 : 480.0);
    EXPECT_NEAR(heard.m_crossings / heard.Seconds(), 440.0, 25.0)
        << heard.m_crossings << " crossings in " << heard.Seconds() << " s";
  }
}

}  // namespace
