#pragma once
// FxAnalysis: the kit's speech analysis. From 16-bit mono samples and the
// words spoken it makes a facial animation: one curve per target of the
// phoneme map, and on request the ten head and eye gesture curves.
//
// How it works (all on the audio itself, in 10 ms frames):
// - each frame's energy (root mean square) and zero-crossing rate; frames
//   well above the file's noise floor are speech, gaps under 80 ms are
//   closed and bursts under 30 ms dropped;
// - the words become phonemes (FxPronunciation, with the data file's
//   dictionary) and are spread in order over the speech frames, a vowel
//   taking twice a consonant's time; without words each speech frame is an
//   open vowel, or a hiss (S) when it crosses zero often and is quiet;
// - each target curve has a key of the phoneme's map weight, scaled by its
//   loudness, in the middle of each phoneme and 0 where speech starts and
//   stops;
// - gestures follow the smoothed energy: nods, turns and brow raises at the
//   loud peaks ("Emphasis ..." in degrees, "Eyebrow Raise" 0..1), a slow
//   head sway while speaking ("Orientation ..."), the eyes looking aside in
//   pauses ("Gaze ...") and blinks at pauses and at least every 4 s.
// The animation runs from 0 to the sound's length. One thread at a time.

#include <cstdint>
#include <string>
#include <vector>

class FxAnimation;
class FxPhonemeMap;

struct FxAnalysisRequest {
  std::wstring m_dataPath;             // the kit's data file (pronouncing dictionary)
  const FxPhonemeMap* m_map = nullptr;
  std::string m_language = "USEnglish";  // the only language the kit knows
  int32_t m_option0 = 0;
  int32_t m_option1 = 0;
  bool m_generateGestures = false;
};

class FxAnalysis {
 public:
  static constexpr uint32_t kSampleRate = 16000;
  static constexpr uint32_t kGestureCount = 10;

  // One phoneme placed in time.
  struct Segment {
    float m_start;
    float m_end;
    float m_middle;  // the middle of its speech frames
    uint8_t m_phoneme;
    float m_level;  // loudness, 0..1 of the loudest frame
  };

  // "Orientation Head Pitch" .. "Blink"; "" past the last.
  static const char* GetGestureName(uint32_t gesture);
  // The animation of the samples (16 kHz, 16 bits, one channel); false for
  // another format, no samples, another language, no map, a stopped kit or a
  // data file that cannot be read.
  static bool Analyze(const int16_t* samples, uint32_t count, uint32_t sampleRate, uint32_t bitsPerSample,
                      uint32_t channels, const std::wstring& text, const FxAnalysisRequest& request,
                      FxAnimation& animation);
  // The phonemes of the words placed over the speech of the samples (the
  // first step of Analyze).
  static std::vector<Segment> PlacePhonemes(const int16_t* samples, uint32_t count,
                                            const std::vector<uint8_t>& phonemes);
};
