// The facial-animation kit: word pronunciations, curves, and the analysis of
// speech-like sound into mouth and gesture curves.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "Platform/FaceFX/FxAnalysis.h"
#include "Platform/FaceFX/FxAnimation.h"
#include "Platform/FaceFX/FxKit.h"
#include "Platform/FaceFX/FxPhonemeMap.h"
#include "Platform/FaceFX/FxPronunciation.h"

namespace {

// Joins the names with single spaces so that a failed comparison is readable; {24, 5} becomes "M
// AA". An empty list gives an empty string.
std::string Names(const std::vector<uint8_t>& phonemes) {
  std::string names;
  for (uint8_t phoneme : phonemes) names += std::string(names.empty() ? "" : " ") + FxPhonemeMap::GetPhonemeName(phoneme);
  return names;
}

// Voiced sound: a 120 Hz buzz rich in harmonics, as a vowel is.
void AddBuzz(std::vector<int16_t>& samples, float seconds, float amplitude) {
  // All test sound is made at 16000 samples per second, so 0.4 s adds 6400 samples.
  const size_t count = size_t(seconds * 16000.0f);
  for (size_t i = 0; i < count; ++i) {
    const double t = double(i) / 16000.0;
    double value = 0.0;
    // Eight harmonics weighted 1/n add up to at most about 2.72. Halved and scaled by the largest
    // amplitude used, 16000, that stays below 21750 and fits into 16 bits.
    for (int harmonic = 1; harmonic <= 8; ++harmonic) value += std::sin(2.0 * M_PI * 120.0 * harmonic * t) / harmonic;
    samples.push_back(int16_t(std::lround(amplitude * 0.5 * value)));
  }
}
// A hiss: white noise, crossing zero every other sample or so.
void AddHiss(std::vector<int16_t>& samples, float seconds, float amplitude) {
  // The fixed seed keeps the noise the same from run to run, so the thresholds in the tests do not
  // meet varying input.
  std::mt19937 random(7);
  std::uniform_real_distribution<double> noise(-1.0, 1.0);
  for (size_t i = 0; i < size_t(seconds * 16000.0f); ++i) samples.push_back(int16_t(std::lround(amplitude * noise(random))));
}
void AddSilence(std::vector<int16_t>& samples, float seconds) { samples.resize(samples.size() + size_t(seconds * 16000.0f), 0); }

// Three mouth targets, addressed by index in the order they are added: 0 is Aah, 1 is BMP, 2 is
// DST. The tests rely on AA and M having the full amount 1.0, and on the three targets when they
// count curves.
FxPhonemeMap DefaultLikeMap() {
  FxPhonemeMap map;
  for (const char* name : {"Aah", "BMP", "DST"}) map.AddTarget(name);
  map.SetMappingAmount(FxPhonemeMap::FindPhoneme("AA"), 0, 1.0f);
  map.SetMappingAmount(FxPhonemeMap::FindPhoneme("AH"), 0, 0.8f);
  map.SetMappingAmount(FxPhonemeMap::FindPhoneme("M"), 1, 1.0f);
  map.SetMappingAmount(FxPhonemeMap::FindPhoneme("S"), 2, 0.9f);
  return map;
}

// Starts the kit, writes a one-word dictionary and prepares a request that Analyze accepts. Tests
// change the request, or a copy of it, to vary one condition.
class FxAnalysisTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FxKit::Startup();
    // The process id keeps test processes running at the same time from sharing the file.
    m_data = std::filesystem::temp_directory_path() / ("FxAnalysisTest" + std::to_string(::getpid()) + ".cdf");
    // The temporary stream closes at the end of the statement, so the file is complete before an
    // analysis reads it. The digits after the vowels are stress marks.
    std::ofstream(m_data) << ";;; a small dictionary\nMAMA  M AA1 M AA0\n";
    m_request.m_dataPath = m_data.wstring();
    // The request holds only a pointer, so the map has to live as long as the request; both are
    // members of the fixture.
    m_request.m_map = &m_map;
  }
  void TearDown() override {
    FxKit::Shutdown();
    std::filesystem::remove(m_data);
  }
  // Fixes the accepted format: 16000 Hz, 16 bits, one channel. The length is passed in samples,
  // not bytes.
  bool Analyze(const std::vector<int16_t>& samples, const std::wstring& text, FxAnimation& animation) const {
    return FxAnalysis::Analyze(samples.data(), uint32_t(samples.size()), 16000, 16, 1, text, m_request, animation);
  }
  std::filesystem::path m_data;
  FxPhonemeMap m_map = DefaultLikeMap();
  FxAnalysisRequest m_request;
};

}  // namespace

TEST(FxPronunciation, TheRulesSpellCommonEnglishAndTheDictionaryWins) {
  const struct {
    const char* word;
    const char* phonemes;
  } cases[] = {
      {"CAT", "K AE T"},   {"MAKE", "M EY K"},  {"SHIP", "SH IH P"},    {"THE", "DH AH"},   {"THIN", "TH IH N"},
      {"KNIGHT", "N AY T"}, {"DOGS", "D AA G Z"}, {"CATS", "K AE T S"}, {"PHONE", "F OW N"}, {"CITY", "S IH T IY"},
      {"BALL", "B AE L"},  {"QUEEN", "K W IY N"}, {"SING", "S IH NG"},  {"FOX", "F AA K S"}, {"I'M", "IH M"},
  };
  // No dictionary is involved here, so the expectations pin the spelling rules alone, silent
  // letters and plural endings included.
  for (const auto& c : cases) EXPECT_EQ(Names(FxPronunciation::SpellByRules(c.word)), c.phonemes) << c.word;
  const auto path = std::filesystem::temp_directory_path() / ("FxPronunciation" + std::to_string(::getpid()) + ".cdf");
  std::ofstream(path) << ";;; comment\nHELLO  HH AH0 L OW1\nHELLO(2)  HH EH0 L OW1\nBAD  XX YY\n";
  FxPronunciation dictionary;
  ASSERT_TRUE(dictionary.LoadDictionary(path.c_str()));
  // The file can go right after loading, since the lookups below must be answered from memory.
  std::filesystem::remove(path);
  EXPECT_EQ(dictionary.GetWordCount(), 1u);  // the alternate and the bad line are skipped
  EXPECT_EQ(Names(dictionary.GetWordPhonemes("HELLO")), "HH AH L OW");
  // The dictionary line for BAD was dropped for its unknown phonemes, so the word falls back to
  // the spelling rules.
  EXPECT_EQ(Names(dictionary.GetWordPhonemes("BAD")), "B AE D");
  EXPECT_FALSE(dictionary.LoadDictionary("/nonexistent/FonixData.cdf"));
  // Words are put in upper case, an apostrophe inside a word stays, a trailing one goes with the
  // punctuation, and the digit 2 becomes a word.
  EXPECT_EQ(FxPronunciation::SplitWords(L"Well, I'm 2 late!'"),
            (std::vector<std::string>{"WELL", "I'M", "TWO", "LATE"}));
  EXPECT_EQ(FxPhonemeMap::FindPhoneme("ow1"), FxPhonemeMap::FindPhoneme("OW"));
  // A stress digit is accepted only at the end. kPhonemeCount is the answer for an unknown name,
  // so callers must check for it before using the result as an index.
  EXPECT_EQ(FxPhonemeMap::FindPhoneme("OW1X"), FxPhonemeMap::kPhonemeCount);
}

TEST(FxAnimCurve, KeysAreKeptInTimeOrderAndJoinedByLines) {
  FxAnimCurve empty("Aah");
  EXPECT_EQ(empty.Evaluate(1.0f), 0.0f);
  FxAnimCurve curve("Aah");
  curve.AddKey(1.0f, 2.0f);
  curve.AddKey(0.0f, 0.0f);  // earlier: goes first
  curve.AddKey(2.0f, 0.0f);
  EXPECT_FLOAT_EQ(curve.Evaluate(-1.0f), 0.0f);
  // A quarter of the way from (0, 0) to (1, 2) gives 0.5. At 1.5, halfway from (1, 2) down to (2,
  // 0), the value is 1. Outside the keys the curve gives 0, the value of both end keys.
  EXPECT_FLOAT_EQ(curve.Evaluate(0.25f), 0.5f);
  EXPECT_FLOAT_EQ(curve.Evaluate(1.0f), 2.0f);
  EXPECT_FLOAT_EQ(curve.Evaluate(1.5f), 1.0f);
  EXPECT_FLOAT_EQ(curve.Evaluate(9.0f), 0.0f);
  FxAnimation animation;
  animation.AddCurve("Aah").AddKey(0.0f, 1.0f);
  // Adding a name that exists answers the existing curve, so the count stays at 1. Names are case
  // sensitive, unlike phoneme names.
  EXPECT_EQ(&animation.AddCurve("Aah"), animation.FindCurve("Aah"));
  EXPECT_EQ(animation.GetCurveCount(), 1u);
  EXPECT_EQ(animation.FindCurve("aah"), nullptr);
}

TEST_F(FxAnalysisTest, TheWordsArePlacedOverTheSpeechAndTheMouthFollowsThem) {
  // Half a second of silence, a word, a pause, a word, silence.
  std::vector<int16_t> samples;
  // The speech lies at 0.5 to 0.9 s and 1.3 to 1.7 s of 2.0 s in all; the times checked below
  // follow from these lengths.
  AddSilence(samples, 0.5f);
  AddBuzz(samples, 0.4f, 12000.0f);
  AddSilence(samples, 0.4f);
  AddBuzz(samples, 0.4f, 12000.0f);
  AddSilence(samples, 0.3f);
  FxAnimation animation;
  ASSERT_TRUE(Analyze(samples, L"Mama", animation));
  EXPECT_FLOAT_EQ(animation.GetStartTime(), 0.0f);
  EXPECT_FLOAT_EQ(animation.GetEndTime(), 2.0f);
  EXPECT_EQ(animation.GetCurveCount(), 3u);  // no gestures asked for
  // The dictionary's M AA M AA over the two bursts, in order, each in speech.
  const std::vector<uint8_t> phonemes = {24, 5, 24, 5};
  // Called directly to learn where the phonemes lie, so that the curves can be sampled at the
  // segments' own middles and not at guessed times.
  const auto segments = FxAnalysis::PlacePhonemes(samples.data(), uint32_t(samples.size()), phonemes);
  ASSERT_EQ(segments.size(), 4u);
  EXPECT_NEAR(segments.front().m_start, 0.5f, 0.02f);
  EXPECT_NEAR(segments.back().m_end, 1.7f, 0.02f);
  for (size_t i = 0; i < segments.size(); ++i) {
    EXPECT_EQ(segments[i].m_phoneme, phonemes[i]);
    // The middle must fall into one of the two bursts, so no phoneme is centred in the pause even
    // though the word spans it.
    const bool inSpeech = (segments[i].m_middle > 0.5f && segments[i].m_middle < 0.9f) ||
                          (segments[i].m_middle > 1.3f && segments[i].m_middle < 1.7f);
    EXPECT_TRUE(inSpeech) << i << " at " << segments[i].m_middle;
    if (i > 0) EXPECT_GE(segments[i].m_start, segments[i - 1].m_end - 0.001f);
    // A vowel takes twice a consonant's time.
    if (i == 1) EXPECT_GT(segments[1].m_end - segments[1].m_start, 1.5f * (segments[0].m_end - segments[0].m_start));
  }
  const FxAnimCurve* aah = animation.FindCurve("Aah");
  const FxAnimCurve* bmp = animation.FindCurve("BMP");
  ASSERT_NE(aah, nullptr);
  ASSERT_NE(bmp, nullptr);
  EXPECT_EQ(aah->Evaluate(0.25f), 0.0f);  // silence: at rest
  EXPECT_EQ(aah->Evaluate(1.1f), 0.0f);   // the pause
  // AA drives Aah and M drives BMP, both with amount 1.0, so each curve comes close to 1 in the
  // middle of its phoneme. BMP must have fallen again by the following vowel.
  EXPECT_GT(aah->Evaluate(segments[1].m_middle), 0.9f);
  EXPECT_GT(bmp->Evaluate(segments[0].m_middle), 0.9f);
  EXPECT_LT(bmp->Evaluate(segments[1].m_middle), 0.1f);
  // Exactly 0, because neither phoneme of the word is mapped to DST.
  EXPECT_EQ(animation.FindCurve("DST")->Evaluate(segments[1].m_middle), 0.0f);
}

TEST_F(FxAnalysisTest, WithoutWordsTheSoundAloneOpensTheMouthOrHisses) {
  std::vector<int16_t> samples;
  // The buzz runs from 0.3 to 0.8 s and the hiss from 0.8 to 1.2 s. The samples at 0.55 and 1.0 s
  // are their middles, and 1.4 s lies in the closing silence.
  AddSilence(samples, 0.3f);
  AddBuzz(samples, 0.5f, 14000.0f);
  AddHiss(samples, 0.4f, 3000.0f);
  AddSilence(samples, 0.3f);
  FxAnimation animation;
  ASSERT_TRUE(Analyze(samples, L"", animation));
  EXPECT_GT(animation.FindCurve("Aah")->Evaluate(0.55f), 0.6f);
  EXPECT_LT(animation.FindCurve("DST")->Evaluate(0.55f), 0.1f);
  EXPECT_GT(animation.FindCurve("DST")->Evaluate(1.0f), 0.5f);
  EXPECT_EQ(animation.FindCurve("Aah")->Evaluate(1.0f), 0.0f);
  EXPECT_EQ(animation.FindCurve("Aah")->Evaluate(1.4f), 0.0f);
}

TEST_F(FxAnalysisTest, GesturesNodAtLoudPeaksLookAsideAndBlinkInPauses) {
  std::vector<int16_t> samples;
  // Quiet speech until 0.6 s, loud until 0.9 s, a pause until 1.5 s, speech again until 2.3 s,
  // then silence. The times sampled below refer to this layout.
  AddBuzz(samples, 0.6f, 4000.0f);
  AddBuzz(samples, 0.3f, 16000.0f);  // the stressed part
  AddSilence(samples, 0.6f);
  AddBuzz(samples, 0.8f, 6000.0f);
  AddSilence(samples, 0.2f);
  // Gestures have to be asked for; without this flag the same map yields only the three mouth
  // curves.
  m_request.m_generateGestures = true;
  FxAnimation animation;
  ASSERT_TRUE(Analyze(samples, L"Mama said so", animation));
  EXPECT_EQ(animation.GetCurveCount(), 3u + FxAnalysis::kGestureCount);
  for (uint32_t i = 0; i < FxAnalysis::kGestureCount; ++i) {
    EXPECT_NE(animation.FindCurve(FxAnalysis::GetGestureName(i)), nullptr) << i;
  }
  EXPECT_EQ(FxAnalysis::GetGestureName(10), std::string());
  // A nod and a brow raise at the loud peak, none in the quiet start.
  EXPECT_GT(animation.FindCurve("Emphasis Head Pitch")->Evaluate(0.75f), 1.0f);
  EXPECT_GT(animation.FindCurve("Eyebrow Raise")->Evaluate(0.75f), 0.1f);
  EXPECT_EQ(animation.FindCurve("Emphasis Head Pitch")->Evaluate(0.2f), 0.0f);
  // The pause (0.9 s to 1.5 s): a blink at its start, the eyes aside in it.
  const FxAnimCurve* blink = animation.FindCurve("Blink");
  EXPECT_GT(blink->Evaluate(0.95f), 0.9f);
  EXPECT_EQ(blink->Evaluate(0.5f), 0.0f);
  const float head = animation.FindCurve("Orientation Head Yaw")->Evaluate(1.2f);
  // The gaze is measured against the head, since the head may be turned as well: in the pause the
  // eyes lie 6 beyond it.
  EXPECT_NEAR(animation.FindCurve("Gaze Eye Yaw")->Evaluate(1.2f) - head, 6.0f, 0.01f);
  // While speaking the eyes follow the head.
  EXPECT_NEAR(animation.FindCurve("Gaze Eye Yaw")->Evaluate(2.0f),
              animation.FindCurve("Orientation Head Yaw")->Evaluate(2.0f), 0.01f);
}

TEST_F(FxAnalysisTest, AnotherFormatLanguageOrMissingDataIsRefused) {
  std::vector<int16_t> samples;
  AddBuzz(samples, 0.5f, 10000.0f);
  FxAnimation animation;
  // Each refusal changes one condition of a call that is otherwise accepted: the sample rate, the
  // bit depth, the channel count, then the length.
  EXPECT_FALSE(FxAnalysis::Analyze(samples.data(), uint32_t(samples.size()), 44100, 16, 1, L"", m_request, animation));
  EXPECT_FALSE(FxAnalysis::Analyze(samples.data(), uint32_t(samples.size()), 16000, 8, 1, L"", m_request, animation));
  EXPECT_FALSE(FxAnalysis::Analyze(samples.data(), uint32_t(samples.size()), 16000, 16, 2, L"", m_request, animation));
  EXPECT_FALSE(FxAnalysis::Analyze(samples.data(), 0, 16000, 16, 1, L"", m_request, animation));
  // A fresh copy of the good request before each change keeps an earlier fault from hiding the one
  // being tested.
  FxAnalysisRequest request = m_request;
  request.m_language = "French";
  EXPECT_FALSE(FxAnalysis::Analyze(samples.data(), uint32_t(samples.size()), 16000, 16, 1, L"", request, animation));
  request = m_request;
  request.m_map = nullptr;
  EXPECT_FALSE(FxAnalysis::Analyze(samples.data(), uint32_t(samples.size()), 16000, 16, 1, L"", request, animation));
  request = m_request;
  // The missing dictionary is refused even though the text is empty and no word would be looked
  // up.
  request.m_dataPath = L"/nonexistent/FonixData.cdf";
  EXPECT_FALSE(FxAnalysis::Analyze(samples.data(), uint32_t(samples.size()), 16000, 16, 1, L"", request, animation));
  // Analysis needs a started kit. It is started again here both for the calls that follow and for
  // the Shutdown in TearDown.
  FxKit::Shutdown();
  EXPECT_FALSE(Analyze(samples, L"", animation));
  FxKit::Startup();
  // The same sound and request succeed now, so the refusals above came from the changed conditions
  // and not from the input.
  EXPECT_TRUE(Analyze(samples, L"", animation));
  // A sound without pauses is speech from start to end.
  const auto whole = FxAnalysis::PlacePhonemes(samples.data(), uint32_t(samples.size()), {5});
  // With no silence to leave out, the single phoneme takes the whole half second.
  ASSERT_EQ(whole.size(), 1u);
  EXPECT_FLOAT_EQ(whole[0].m_start, 0.0f);
  EXPECT_FLOAT_EQ(whole[0].m_end, 0.5f);
  // All silence is still a (resting) animation.
  std::vector<int16_t> quiet;
  AddSilence(quiet, 0.5f);
  // There is text but no speech to place it on, and this counts as success with the mouth at rest.
  ASSERT_TRUE(Analyze(quiet, L"Hello", animation));
  EXPECT_EQ(animation.FindCurve("Aah")->Evaluate(0.25f), 0.0f);
}
