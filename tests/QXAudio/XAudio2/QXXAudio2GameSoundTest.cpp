/*
 * Plays single sounds through the XAudio2 back end and checks both the mixed output and the state
 * bits left on the sound. The usual path is to add a built file, get a prepared sound from
 * Sound(), play it, mix with Run() and measure Heard(). A pass is 480 frames, 10 ms at 48 kHz, and
 * Heard() keeps growing as six interleaved channels, so tests that compare several playbacks note
 * its size first and look only at what came later. The last test mixes on a second thread instead
 * of calling Run().
 */
#include "QXAudio/XAudio2/QXXAudio2GameSound.h"

#include "tests/QXAudio/XAudio2/XAudio2BackEndTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace XAudio2BackEndTest;
using AudioFile::Tone;
using AudioFile::WriteTone;

// Tests add their files after the back end has started, so a file need only exist before the sound
// that names it is loaded.
class QXXAudio2GameSoundTest : public BackEndFixture {
 protected:
  void SetUp() override {
    BackEndFixture::SetUp();
    StartBackEnd();
  }
};

// 4800 frames at 48 kHz last 100 ms, the duration expected here. Twenty passes mix 200 ms, so the
// sound runs out by itself and must clear its playing bit without a Stop().
TEST_F(QXXAudio2GameSoundTest, AOneShotIsHeardForItsLengthAtItsLevelAndThenEnds) {
  AddFile("sound\\one.wav", WriteTone(Level(4800, 0.5f)));
  QXXAudio2GameSound* sound = Sound("sound\\one.wav");
  EXPECT_EQ(sound->GetDuration(), 100u);
  sound->Play();
  EXPECT_TRUE(sound->HasState(QXGameSound::kStatePlaying));
  Run(20);
  const std::vector<float> heard = Heard();
  EXPECT_NEAR(double(Audible(heard)), 4800.0, 2.0);
  EXPECT_NEAR(Peak(heard), 0.5f, 1e-3f);
  EXPECT_FALSE(sound->HasState(QXGameSound::kStatePlaying));
}

// 960 frames fill two passes, so twenty passes need the file ten times over. The exact count
// leaves no room for even one silent frame where the end meets the beginning.
TEST_F(QXXAudio2GameSoundTest, ALoopWithoutSamplerLoopRepeatsTheWholeFile) {
  AddFile("sound\\loop.wav", WriteTone(Level(960)));
  QXXAudio2GameSound* sound = Sound("sound\\loop.wav", QXGameSound::kCreateLoop);
  sound->Play();
  Run(20);
  EXPECT_EQ(Audible(Heard()), 20u * 480);
  EXPECT_TRUE(sound->HasState(QXGameSound::kStatePlaying));
}

TEST_F(QXXAudio2GameSoundTest, StoppedOneShotsStartAgainFromTheBeginningAndMusicResumes) {
  AddFile("sound\\a.wav", WriteTone(Level(1500)));
  // Two passes play 960 of the 1500 frames before the stop. Without flags the second Play() starts
  // over and gives all 1500; with kCreateMusic it goes on from the stop and gives the remaining
  // 540.
  const struct {
    uint32_t m_flags;
    double m_heardAfterRestart;
  } cases[] = {{0, 1500.0}, {QXGameSound::kCreateMusic, 1500.0 - 960.0}};
  for (const auto& test : cases) {
    SCOPED_TRACE(test.m_flags);
    QXXAudio2GameSound* sound = Sound("sound\\a.wav", test.m_flags);
    sound->Play();
    Run(2);
    sound->Stop();
    EXPECT_FALSE(sound->HasState(QXGameSound::kStatePlaying));
    // Heard() still holds the frames from before the stop and from the previous case, so only
    // samples past this mark belong to the restart.
    const size_t stoppedAt = Heard().size();
    sound->Play();
    Run(10);
    const std::vector<float> heard = Heard();
    EXPECT_NEAR(double(Audible(std::vector<float>(heard.begin() + ptrdiff_t(stoppedAt), heard.end()))),
                test.m_heardAfterRestart, 2.0);
  }
}

// Seek() takes milliseconds while the start position counts frames: 50 ms x 48 = 2400. A seek to
// 100 ms lands exactly on the end of the 4800 frames and already counts as past it, so the earlier
// place stays and only the second half is heard.
TEST_F(QXXAudio2GameSoundTest, SeekMovesThePlaceAndPastTheEndIsIgnored) {
  AddFile("sound\\a.wav", WriteTone(Level(4800)));
  QXXAudio2GameSound* sound = Sound("sound\\a.wav");
  sound->Seek(50);
  EXPECT_EQ(sound->GetStartPosition(), 2400u);
  sound->Seek(100);
  EXPECT_EQ(sound->GetStartPosition(), 2400u);
  sound->Play();
  Run(10);
  EXPECT_NEAR(double(Audible(Heard())), 2400.0, 2.0);
}

// The sampler loop covers frames 480 to 1440. Stop() does not silence such a sound at once: it
// leaves the loop, plays the 4800 - 1440 = 3360 frames behind it, and only then clears both state
// bits. That tail needs seven passes, well within the twenty run here.
TEST_F(QXXAudio2GameSoundTest, StoppingAnEnvelopeFastSoundJumpsToItsLoopEndAndPlaysTheTail) {
  Tone tone = Level(4800);
  tone.m_hasLoop = true;
  tone.m_loopStart = 480;
  tone.m_loopEnd = 1440;
  AddFile("sound\\env.wav", WriteTone(tone));
  QXXAudio2GameSound* sound = Sound("sound\\env.wav", QXGameSound::kCreateEnvelopeFast);
  sound->Play();
  Run(10);
  const size_t before = Heard().size() / 6;
  sound->Stop();
  EXPECT_TRUE(sound->HasState(QXGameSound::kStateExitingLoop));
  sound->Stop();  // a second stop while exiting does nothing
  Run(20);
  const std::vector<float> heard = Heard();
  const std::vector<float> after(heard.begin() + ptrdiff_t(before * 6), heard.end());
  EXPECT_NEAR(double(Audible(after)), 4800.0 - 1440.0, 2.0);
  EXPECT_FALSE(sound->HasState(QXGameSound::kStatePlaying | QXGameSound::kStateExitingLoop));
}

// The same tone is stored plain, byte-swapped and inside a voice file. Nothing is lossy here, so
// the outputs must match sample for sample.
TEST_F(QXXAudio2GameSoundTest, SwappedAndVoiceFilesSoundLikeTheirPlainTwin) {
  Tone tone;
  tone.m_frames = 2400;
  AddFile("sound\\plain.wav", WriteTone(tone));
  AddFile("sound\\voice.fuz", AudioFile::WriteVoiceFile(WriteTone(tone), std::vector<uint8_t>(21, 7)));
  tone.m_bigEndian = true;
  AddFile("sound\\swapped.wav", WriteTone(tone));
  std::vector<std::vector<float>> heard;
  // The voice file was added as .fuz but is asked for as .wav, so this also covers finding a sound
  // under its other extension. Six passes hold 2880 frames, enough for the 2400 of each file.
  for (const char* file : {"sound\\plain.wav", "sound\\swapped.wav", "sound\\voice.wav"}) {
    const size_t start = Heard().size();
    Sound(file)->Play();
    Run(6);
    const std::vector<float> all = Heard();
    heard.emplace_back(all.begin() + ptrdiff_t(start), all.end());
  }
  EXPECT_EQ(heard[1], heard[0]);
  EXPECT_EQ(heard[2], heard[0]);
  // Three silent outputs would also be equal, so the level is checked too.
  EXPECT_GT(Peak(heard[0]), 0.4f);
}

// Attenuation is in hundredths of a decibel: 602 is 6.02 dB, a factor of 10^(-6.02/20), about 0.5,
// which takes 0.8 down to 0.4.
TEST_F(QXXAudio2GameSoundTest, AStaticAttenuationOf602HalvesTheAmplitude) {
  AddFile("sound\\a.wav", WriteTone(Level(960, 0.8f)));
  QXXAudio2GameSound* sound = Sound("sound\\a.wav");
  sound->SetStaticAttenuation(602);
  sound->ApplyVolume();
  sound->Play();
  Run(3);
  EXPECT_NEAR(Peak(Heard()), 0.4f, 0.002f);
}

// Ten passes of 10 ms move the position to 100 ms although no frame is audible, so code that waits
// on the position or the playing bit still sees the sound advance.
TEST_F(QXXAudio2GameSoundTest, XMA2IsSilentWhileItsPositionRuns) {
  AddFile("sound\\x.wav", AudioFile::WriteXma2(48000, 0, 0));
  QXXAudio2GameSound* sound = Sound("sound\\x.wav");
  sound->Play();
  Run(10);
  EXPECT_EQ(Audible(Heard()), 0u);
  EXPECT_EQ(sound->GetPlaybackPosition(), 100u);
  EXPECT_TRUE(sound->HasState(QXGameSound::kStatePlaying));
}

TEST_F(QXXAudio2GameSoundTest, AMissingFileFailsTheLoadAndWarnsUnlessSilenced) {
  // Created by hand rather than through Sound(), so that the test can look at the result of
  // LoadSync() itself.
  auto* sound = static_cast<QXXAudio2GameSound*>(m_audio->CreateGameSound(QXResource::ID("sound\\none.wav")));
  m_sounds.push_back(sound);
  sound->SetName(QXFixedString("sound\\none.wav"));
  EXPECT_FALSE(sound->LoadSync());
  // The mask includes kStateAlive to prove it is clear: a failed load still counts as loaded, but
  // also as finished. The duration is then 1, not 0.
  EXPECT_EQ(sound->GetStateFlags() & (QXGameSound::kStateAlive | QXGameSound::kStateFinished | QXGameSound::kStateLoaded),
            QXGameSound::kStateFinished | QXGameSound::kStateLoaded);
  EXPECT_EQ(sound->GetDuration(), 1u);
  EXPECT_EQ(m_warnings->Count("Unable to open Audio file: sound\\none.wav"), 1);
}

// The coding is lossy, so the two outputs are compared by energy: the squared difference must stay
// below a thousandth of the signal, 30 dB down. The file is added as .xwm and asked for as .wav.
TEST_F(QXXAudio2GameSoundTest, AnXwmaFileSoundsLikeItsPcmSource) {
  Tone tone;
  tone.m_frames = 9600;
  AddFile("sound\\plain.wav", WriteTone(tone));
  const std::vector<uint8_t> coded = AudioFile::WriteXwma(tone);
  ASSERT_FALSE(coded.empty());
  AddFile("sound\\coded.xwm", coded);
  std::vector<std::vector<float>> heard;
  for (const char* file : {"sound\\plain.wav", "sound\\coded.wav"}) {
    const size_t start = Heard().size();
    QXXAudio2GameSound* sound = Sound(file);
    EXPECT_EQ(sound->GetDuration(), 200u) << file;
    sound->Play();
    Run(25);
    EXPECT_FALSE(sound->HasState(QXGameSound::kStatePlaying)) << file;
    const std::vector<float> all = Heard();
    heard.emplace_back(all.begin() + ptrdiff_t(start), all.end());
  }
  // The loops below index both outputs together, so unequal lengths must end the test here.
  ASSERT_EQ(heard[1].size(), heard[0].size());
  double signal = 0.0, error = 0.0;
  // Steps over whole frames of six samples, so only the first channel is compared.
  for (size_t i = 0; i < heard[0].size(); i += 6) {
    signal += double(heard[0][i]) * heard[0][i];
    error += (double(heard[1][i]) - heard[0][i]) * (double(heard[1][i]) - heard[0][i]);
  }
  // Rules out a silent reference, which would make the ratio below meaningless.
  EXPECT_GT(signal, 100.0);
  EXPECT_LT(error / signal, 1e-3);
}

// Six seconds take 600 passes, and ten more let the sound end. Besides matching its source, the
// stream must never have run out of data on the way.
TEST_F(QXXAudio2GameSoundTest, ALongXwmaStreamsToItsEndLikeItsPcmSource) {
  Tone tone;
  tone.m_frames = 48000 * 6;
  AddFile("music\\plain.wav", WriteTone(tone));
  const std::vector<uint8_t> coded = AudioFile::WriteXwma(tone);
  ASSERT_GT(coded.size(), 131252u);  // streamed
  AddFile("music\\long.xwm", coded);
  std::vector<std::vector<float>> heard;
  for (const char* file : {"music\\plain.wav", "music\\long.wav"}) {
    const size_t start = Heard().size();
    QXXAudio2GameSound* sound = Sound(file);
    sound->Play();
    Run(610);
    EXPECT_FALSE(sound->HasState(QXGameSound::kStatePlaying)) << file;
    const std::vector<float> all = Heard();
    heard.emplace_back(all.begin() + ptrdiff_t(start), all.end());
  }
  ASSERT_EQ(heard[1].size(), heard[0].size());
  double signal = 0.0, error = 0.0;
  for (size_t i = 0; i < heard[0].size(); i += 6) {
    signal += double(heard[0][i]) * heard[0][i];
    error += (double(heard[1][i]) - heard[0][i]) * (double(heard[1][i]) - heard[0][i]);
  }
  EXPECT_GT(signal, 5000.0);
  EXPECT_LT(error / signal, 1e-3);
  EXPECT_EQ(m_warnings->Count("Async read request failed to occur in time. Stream starved."), 0);
}

// Loading succeeds because the file itself can be read; the refusal comes only in Prepare(), which
// must leave the sound finished and no longer alive.
TEST_F(QXXAudio2GameSoundTest, AnXwmaFileTheDecoderRefusesFailsCleanly) {
  AddFile("sound\\w.xwm", AudioFile::WriteXwmaContainer(2230, 4, 3));  // three channels
  auto* sound = static_cast<QXXAudio2GameSound*>(m_audio->CreateGameSound(QXResource::ID("sound\\w.wav")));
  m_sounds.push_back(sound);
  EXPECT_TRUE(sound->LoadSync());
  EXPECT_FALSE(sound->Prepare());
  EXPECT_TRUE(sound->IsFinished());
  EXPECT_FALSE(sound->HasState(QXGameSound::kStateAlive));
}

}  // namespace

namespace {

// The processing thread mixes, meters and blends while the test's thread
// plays, fades, seeks and stops sounds and reads the meters.
TEST_F(QXXAudio2GameSoundTest, SoundsChangeWhileTheEngineMixesOnItsOwnThread) {
  AddFile("sound\\a.wav", WriteTone(Level(9600, 0.3f)));
  const int32_t bus = m_audio->CreateBus();
  std::vector<QXXAudio2GameSound*> sounds;
  for (uint32_t i = 0; i < 4; ++i) {
    auto* sound = static_cast<QXXAudio2GameSound*>(m_audio->CreateGameSound(QXResource::ID("sound\\a.wav")));
    m_sounds.push_back(sound);
    sound->SetBusSends({uint32_t(bus) | 0x8000'0000u});
    sound->SetCreationFlags(i % 2 ? QXGameSound::kCreateLoop : 0);
    ASSERT_TRUE(sound->LoadSync());
    ASSERT_TRUE(sound->Prepare());
    sounds.push_back(sound);
  }
  std::atomic<bool> done{false};
  std::atomic<uint32_t> passes{0};
  // The ASSERTs above run before this thread exists. Returning from the test between here and
  // join() would destroy a joinable std::thread, which terminates the process.
  std::thread mixer([&] {
    while (!done.load()) {
      XAudio2RunPasses(m_audio->GetEngine(), 1);
      ++passes;
    }
  });
  Reverb reverb;
  float peak = 0.0f;
  // At least 200 changes and 50 passes, side by side.
  for (uint32_t round = 0; round < 200 || passes.load() < 50; ++round) {
    // Four sounds and five actions share no factor, so twenty rounds give every sound every
    // action: Play() reaches sound 0 in round 0, sound 1 in round 5, sound 2 in round 10 and sound
    // 3 in round 15.
    QXXAudio2GameSound* sound = sounds[round % sounds.size()];
    switch (round % 5) {
      case 0: sound->Play(); break;
      case 1: sound->SetFadeAttenuation(uint16_t(round * 10)); sound->ApplyVolume(); break;
      // The file lasts 200 ms, so these places, at most 149, lie inside it.
      case 2: sound->Seek(round % 150); break;
      case 3: sound->Stop(); break;
      case 4: m_audio->SetReverb(&reverb, round % 20); break;
    }
    // Run() is not used here, so the test moves the tick count itself before the update.
    Ticks().fetch_add(7);
    sound->Update();
    float now = 0.0f;
    // The mixing thread writes this float while it is read here. The atomic load avoids a torn
    // value; relaxed order is enough because nothing else is read on the strength of it.
    __atomic_load(m_audio->GetBusPeakLevel(bus), &now, __ATOMIC_RELAXED);
    peak = std::max(peak, now);
  }
  done.store(true);
  mixer.join();
  EXPECT_LE(peak, 0.3f + 1e-3f);
  EXPECT_FALSE(Heard().empty());
}

}  // namespace
