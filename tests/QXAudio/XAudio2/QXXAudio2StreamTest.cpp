// Streamed sounds when their reads fall behind, and streaming while the
// engine mixes and calls back on its own thread. The manager runs with audio
// disabled, so the fades the callbacks ask for stay in its queue to be read.

#include "QXAudio/QXAudioManager.h"
#include "QXAudio/XAudio2/QXXAudio2GameSound.h"
#include "QXAudio/XAudio2/QXXAudio2StreamPacket.h"

#include "tests/QXAudio/XAudio2/XAudio2BackEndTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using namespace XAudio2BackEndTest;
using AudioFile::Tone;
using AudioFile::WriteTone;

constexpr const char* kStarved = "Async read request failed to occur in time. Stream starved.";

class QXXAudio2StreamTest : public BackEndFixture {
 protected:
  void SetUp() override {
    BackEndFixture::SetUp();
    QXAudioInitSettings settings;
    settings.m_apiName = "NULL";
    QXAudioManager::Create();
    QXAudioManager::GetSingleton()->Initialize(settings);
    StartBackEnd();
  }
  void TearDown() override {
    m_gate.m_held.store(false);
    m_gate.m_refused.store(false);
    BackEndFixture::TearDown();
    QXAudioManager::GetSingleton()->Shutdown();
    QXAudioManager::Destroy();
  }
  // A streamed mono tone of the given seconds, read through the gate.
  QXXAudio2GameSound* StreamedSound(const std::string& name, uint32_t seconds) {
    Tone tone;
    tone.m_frames = 48000 * seconds;
    AddHeldFile("music\\" + name + ".xwm", AudioFile::WriteXwma(tone), &m_gate);
    QXXAudio2GameSound* sound = Sound(("music\\" + name + ".wav").c_str());
    EXPECT_TRUE(sound->GetDataSource() && sound->GetDataSource()->IsStreamed());
    return sound;
  }
  // The fades asked for the sound.
  static std::vector<QXAudioManager::PostedMessage> Fades(uint32_t soundID) {
    std::vector<QXAudioManager::PostedMessage> fades;
    for (const auto& message : QXAudioManager::GetSingleton()->GetPostedMessages())
      if (message.m_type == QXAudioManager::kFade && message.m_soundID == soundID) fades.push_back(message);
    return fades;
  }
  // Runs passes until done answers true or ten seconds have gone.
  template <class Done>
  bool RunUntil(Done done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      if (std::chrono::steady_clock::now() >= deadline) return false;
      Run(1);
    }
    return true;
  }

  AudioFileTest::ReadGate m_gate;
};

TEST_F(QXXAudio2StreamTest, AStreamWhoseReadsFallBehindWarnsAndFadesOutOnce) {
  const struct {
    bool m_held;  // else refused
    uint32_t m_readsBegun;
  } cases[] = {{true, 1}, {false, 0}};
  for (const auto& test : cases) {
    SCOPED_TRACE(test.m_held ? "held" : "refused");
    const int warned = m_warnings->Count(kStarved);
    m_gate.m_started.store(0);
    m_gate.m_held.store(test.m_held);
    m_gate.m_refused.store(!test.m_held);
    QXXAudio2GameSound* sound = StreamedSound(test.m_held ? "held" : "refused", 6);
    sound->SetSoundID(test.m_held ? 41 : 42);
    sound->Play();
    // The head in memory plays out; the refill read never comes in time.
    ASSERT_TRUE(RunUntil([&] { return m_warnings->Count(kStarved) != warned; }));
    Run(20);
    EXPECT_EQ(m_warnings->Count(kStarved), warned + 1);
    EXPECT_EQ(m_gate.m_started.load(), test.m_readsBegun);
    const std::vector<float> heard = Heard();
    EXPECT_EQ(Audible(std::vector<float>(heard.end() - 20 * 480 * 6, heard.end())), 0u);
    // The manager is asked once to fade it to -40 dB over 500 ms and then release it.
    const std::vector<QXAudioManager::PostedMessage> fades = Fades(sound->GetSoundID());
    ASSERT_EQ(fades.size(), 1u);
    EXPECT_EQ(fades[0].m_value, (4000u << 16) | 500u);
    EXPECT_EQ(fades[0].m_pointX, float(QXAudioManager::kRelease));
    // The sound can go once no read runs into its packets.
    EXPECT_EQ(sound->GetReadPendingSince() != 0, test.m_held);
    m_gate.m_held.store(false);
    EXPECT_TRUE(RunUntil([&] { return sound->GetReadPendingSince() == 0; }));
    EXPECT_EQ(m_warnings->Count(kStarved), warned + 1);
    for (QXGameSound* made : m_sounds) m_audio->ReleaseGameSound(made);
    m_sounds.clear();
  }
}

TEST_F(QXXAudio2StreamTest, StoppingOrSeekingAStreamIsNoStarvation) {
  QXXAudio2GameSound* sound = StreamedSound("long", 6);
  sound->SetSoundID(43);
  sound->Play();
  Run(5);
  sound->Seek(20);
  Run(5);
  sound->Stop();
  sound->Play();
  Run(5);
  EXPECT_TRUE(Fades(43).empty());
  EXPECT_EQ(m_warnings->Count(kStarved), 0);
  EXPECT_TRUE(sound->HasState(QXGameSound::kStatePlaying));
}

// The processing thread mixes and calls the stream's buffer ends back while
// this thread, as the audio thread would, refills the stream from the file,
// fades, seeks, stops and plays it and two other sounds. A pass runs only
// while the stream is not waiting for the file, so it never starves.
TEST_F(QXXAudio2StreamTest, AStreamRefillsWhileTheEngineMixesAndCallsBackOnItsOwnThread) {
  QXXAudio2GameSound* stream = StreamedSound("long", 12);
  stream->SetSoundID(44);
  AddFile("sound\\a.wav", WriteTone(Level(9600, 0.3f)));
  QXXAudio2GameSound* loop = Sound("sound\\a.wav", QXGameSound::kCreateLoop);
  QXXAudio2GameSound* shot = Sound("sound\\a.wav");
  std::atomic<bool> done{false};
  std::atomic<bool> mayMix{false};
  std::thread mixer([&] {
    while (!done.load()) {
      if (!mayMix.exchange(false)) {
        std::this_thread::yield();
        continue;
      }
      XAudio2RunPasses(m_audio->GetEngine(), 1);
    }
  });
  stream->Play();
  loop->Play();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // Until the stream has read three packets from the file, then until it has
  // been moved, stopped and played again and has read one more.
  uint32_t round = 0;
  bool restarted = false;
  while (std::chrono::steady_clock::now() < deadline) {
    const uint32_t reads = m_gate.m_started.load();
    if (!restarted && reads >= 3) {
      stream->Seek(100);
      stream->Stop();
      stream->Play();
      restarted = true;
    } else if (restarted && reads >= 4) {
      break;
    }
    switch (round++ % 4) {
      case 0: shot->Play(); break;
      case 1: stream->SetFadeAttenuation(uint16_t(round % 600)); stream->ApplyVolume(); break;
      case 2: loop->Seek(round % 150); break;
      case 3: shot->Stop(); break;
    }
    Ticks().fetch_add(1);
    for (QXGameSound* sound : m_sounds) sound->Update();
    if (!stream->HasState(QXGameSound::kStateStreamRefill) && stream->GetReadPendingSince() == 0) mayMix.store(true);
    std::this_thread::yield();
  }
  done.store(true);
  mixer.join();
  EXPECT_TRUE(restarted);
  EXPECT_GE(m_gate.m_started.load(), 4u);
  EXPECT_TRUE(Fades(44).empty());
  EXPECT_EQ(m_warnings->Count(kStarved), 0);
}

TEST_F(QXXAudio2StreamTest, AStreamWhoseHeadHalvesExceedAPacketPlaysToItsEnd) {
  // Blocks of 33000 bytes: each half of the head (66000 bytes) is more than
  // a 64 KB packet holds, so each packet takes one block and the stream
  // reads the rest of the head from the file again.
  const uint16_t blockAlign = 33000;
  const std::vector<uint8_t> bytes = AudioFile::WriteXwmaContainer(blockAlign, 110);
  AddFile("music\\wide.xwm", bytes);
  QXXAudio2GameSound* sound = Sound("music\\wide.xwm");
  ASSERT_TRUE(sound->GetDataSource() && sound->GetDataSource()->IsStreamed());
  ASSERT_GT(sound->GetDataSource()->GetDataSize() / 2, uint32_t(QXXAudio2StreamPacket::kCapacity));
  sound->Play();
  const uint32_t started = ReadTicks();
  ASSERT_TRUE(RunUntil([&] { return !sound->HasState(QXGameSound::kStatePlaying); }));
  // It played for its whole length, every block in turn, and ended with the last.
  EXPECT_NEAR(double(ReadTicks() - started), double(sound->GetDuration()), 30.0);
  EXPECT_FALSE(sound->IsFinished());
  EXPECT_EQ(m_warnings->Count(kStarved), 0);
}

}  // namespace
