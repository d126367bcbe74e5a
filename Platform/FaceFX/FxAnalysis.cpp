/*
 * Turns 16-bit speech samples into keyed animation curves. MeasureFrames cuts the sound into
 * frames and flags those that hold speech, Place spreads the phonemes over the flagged frames, and
 * Analyze keys one curve per map target from the result. AddGestures reads the same Frames, so
 * mouth and head react to one measurement. Positions stay frame indexes until they become keys,
 * where kFrameSeconds turns them into seconds. Analyze needs a started FxKit for its dictionary;
 * PlacePhonemes needs neither kit nor map.
 */
#include "Platform/FaceFX/FxAnalysis.h"

#include <algorithm>
#include <cmath>

#include "Platform/FaceFX/FxAnimation.h"
#include "Platform/FaceFX/FxKit.h"
#include "Platform/FaceFX/FxPhonemeMap.h"
#include "Platform/FaceFX/FxPronunciation.h"

namespace {

// 16000 / 100 gives 160 samples a frame. kFrameSeconds states the same step in seconds, so both
// must change together.
constexpr uint32_t kHop = FxAnalysis::kSampleRate / 100;  // 10 ms frames
constexpr float kFrameSeconds = 0.01f;
constexpr uint32_t kLongestGap = 8;     // closed inside speech
constexpr uint32_t kShortestBurst = 3;  // dropped
constexpr uint32_t kPauseFrames = 25;   // a pause the face reacts to
// Rests on the phoneme order of FxPhonemeMap, where AX, number 15, is the last vowel.
constexpr uint32_t kLastVowel = 15;     // phonemes 0-15 are vowels
constexpr float kPi = 3.14159265358979f;

// AddGestures picks curves by position here: 0-2 sway, 3-4 gaze, 5-8 emphasis and brows, 9 blink.
// Reordering the names would misdirect the keys.
const char* const kGestureNames[FxAnalysis::kGestureCount] = {
    "Orientation Head Pitch", "Orientation Head Roll", "Orientation Head Yaw", "Gaze Eye Pitch", "Gaze Eye Yaw",
    "Emphasis Head Pitch",    "Emphasis Head Roll",    "Emphasis Head Yaw",    "Eyebrow Raise",  "Blink"};

struct Frames {
  std::vector<float> energy;  // root mean square, 0..1
  std::vector<float> crossings;  // share of sign changes
  std::vector<bool> speech;
  float loudest = 0.0f;
};

// The [first, end) runs of frames whose flag is value.
std::vector<std::pair<uint32_t, uint32_t>> Runs(const std::vector<bool>& flags, bool value) {
  std::vector<std::pair<uint32_t, uint32_t>> runs;
  const uint32_t count = uint32_t(flags.size());
  for (uint32_t f = 0; f < count;) {
    if (flags[f] != value) {
      ++f;
      continue;
    }
    uint32_t end = f;
    while (end < count && flags[end] == value) ++end;
    runs.emplace_back(f, end);
    f = end;
  }
  return runs;
}

Frames MeasureFrames(const int16_t* samples, uint32_t count) {
  Frames frames;
  // Rounds up, so a short tail gets a frame of its own: 170 samples make two frames, the second
  // holding 10. No frame is empty, so the division by its length holds.
  const uint32_t frameCount = (count + kHop - 1) / kHop;
  frames.energy.resize(frameCount);
  frames.crossings.resize(frameCount);
  for (uint32_t f = 0; f < frameCount; ++f) {
    const uint32_t first = f * kHop;
    const uint32_t last = std::min(count, first + kHop);
    double sum = 0.0;
    uint32_t changes = 0;
    for (uint32_t i = first; i < last; ++i) {
      const double value = samples[i] / 32768.0;
      sum += value * value;
      // Pairs are counted inside the frame, so n samples give at most n - 1 changes, the divisor
      // used below; a one-sample frame has no pair and gets 0.
      if (i > first && (samples[i] < 0) != (samples[i - 1] < 0)) ++changes;
    }
    frames.energy[f] = float(std::sqrt(sum / double(last - first)));
    frames.crossings[f] = last - first > 1 ? float(changes) / float(last - first - 1) : 0.0f;
    frames.loudest = std::max(frames.loudest, frames.energy[f]);
  }
  // Speech: well above the noise floor (the quietest tenth of the frames).
  std::vector<float> sorted = frames.energy;
  std::sort(sorted.begin(), sorted.end());
  float floor = sorted.empty() ? 0.0f : sorted[sorted.size() / 10];
  // A sound without quiet stretches is speech throughout.
  if (floor > 0.3f * frames.loudest) floor = 0.0f;
  // With loudest 0.5 and floor 0.02 the candidates are 0.04, 0.068 and 0.003, so frames above
  // 0.068 are speech. The constant keeps near silence from counting as speech merely because
  // nothing in the sound is louder.
  const float threshold = std::max({floor * 2.0f, floor + 0.1f * (frames.loudest - floor), 0.003f});
  frames.speech.resize(frameCount);
  for (uint32_t f = 0; f < frameCount; ++f) frames.speech[f] = frames.energy[f] > threshold;
  // Close short gaps, then drop short bursts.
  for (const auto& gap : Runs(frames.speech, false)) {
    if (gap.first > 0 && gap.second < frameCount && gap.second - gap.first < kLongestGap) {
      std::fill(frames.speech.begin() + gap.first, frames.speech.begin() + gap.second, true);
    }
  }
  // The runs are taken anew because closing gaps may have joined bursts: two of 2 frames with 3
  // quiet frames between are now one run of 7 and survive.
  for (const auto& burst : Runs(frames.speech, true)) {
    if (burst.second - burst.first < kShortestBurst) {
      std::fill(frames.speech.begin() + burst.first, frames.speech.begin() + burst.second, false);
    }
  }
  return frames;
}

std::vector<std::pair<uint32_t, uint32_t>> SpeechRuns(const Frames& frames) { return Runs(frames.speech, true); }

std::vector<FxAnalysis::Segment> Place(const Frames& frames, const std::vector<uint8_t>& phonemes) {
  std::vector<FxAnalysis::Segment> segments;
  // Phonemes are shared out by position in this list, not by time, so pauses use up no phoneme,
  // though one phoneme may begin before a pause and end after it.
  std::vector<uint32_t> speech;
  for (uint32_t f = 0; f < frames.speech.size(); ++f) {
    if (frames.speech[f]) speech.push_back(f);
  }
  if (speech.empty()) return segments;
  const auto levelOf = [&frames, &speech](size_t from, size_t to) {
    double sum = 0.0;
    for (size_t i = from; i < to; ++i) sum += frames.energy[speech[i]];
    return frames.loudest > 0.0f ? float(sum / double(to - from)) / frames.loudest : 0.0f;
  };
  // from and to are positions in the speech list, with to exclusive and greater than from. Frames
  // 10 to 13 give start 0.10, end 0.14 and middle 0.115, the centre of frame 11; the middle thus
  // lies on a speech frame even when the phoneme spans a pause.
  const auto add = [&segments, &speech, &levelOf](size_t from, size_t to, uint8_t phoneme) {
    segments.push_back({speech[from] * kFrameSeconds, (speech[to - 1] + 1) * kFrameSeconds,
                        (speech[(from + to - 1) / 2] + 0.5f) * kFrameSeconds, phoneme, levelOf(from, to)});
  };
  if (phonemes.empty()) {
    // No words: the sound alone says whether the mouth is open or hisses.
    size_t from = 0;
    uint8_t current = 0;
    for (size_t i = 0; i <= speech.size(); ++i) {
      uint8_t kind = 0;
      if (i < speech.size()) {
        const uint32_t f = speech[i];
        const bool hiss = frames.crossings[f] > 0.35f && frames.energy[f] < 0.5f * frames.loudest;
        kind = hiss ? 16 : 8;  // S, AH
      }
      // A jump in frame numbers ends the segment just as a change of kind does, so here no segment
      // reaches across a pause. The extra pass at the end closes the last one.
      const bool breaks = i == speech.size() || (i > 0 && (kind != current || speech[i] != speech[i - 1] + 1));
      if (i > 0 && breaks) {
        add(from, i, current);
        from = i;
      }
      current = kind;
    }
    return segments;
  }
  double total = 0.0;
  for (uint8_t phoneme : phonemes) total += phoneme <= kLastVowel ? 2.0 : 1.0;
  double done = 0.0;
  for (uint8_t phoneme : phonemes) {
    // Both ends come from running totals, so one phoneme ends where the next begins and rounding
    // does not add up. S AH S weighs 1 + 2 + 1: over 40 frames the cuts fall at 10, 30 and 40.
    const size_t from = size_t(done / total * double(speech.size()));
    done += phoneme <= kLastVowel ? 2.0 : 1.0;
    const size_t to = std::min(speech.size(), size_t(done / total * double(speech.size())));
    // More phonemes than frames: the short ones blend into their neighbours.
    if (to > from) add(from, to, phoneme);
  }
  return segments;
}

// The order of the steps matters: the head sway comes first because the gaze copies its keys and
// evaluates its curves, and the pauses found for the gaze also time the blinks.
void AddGestures(const Frames& frames, float length, FxAnimation& animation) {
  const uint32_t count = uint32_t(frames.energy.size());
  // Energy smoothed over 150 ms, 0..1 of the loudest frame.
  std::vector<float> envelope(count, 0.0f);
  for (uint32_t f = 0; f < count; ++f) {
    const uint32_t from = f >= 7 ? f - 7 : 0;
    const uint32_t to = std::min(count, f + 8);
    double sum = 0.0;
    for (uint32_t i = from; i < to; ++i) sum += frames.speech[i] ? frames.energy[i] : 0.0f;
    envelope[f] = frames.loudest > 0.0f ? float(sum / double(to - from)) / frames.loudest : 0.0f;
  }
  const auto envelopeAt = [&envelope, count](float from, float to) {
    const uint32_t a = uint32_t(std::max(0.0f, from) / kFrameSeconds);
    const uint32_t b = std::min(count, uint32_t(std::max(0.0f, to) / kFrameSeconds) + 1);
    double sum = 0.0;
    for (uint32_t i = a; i < b; ++i) sum += envelope[i];
    return b > a ? float(sum / double(b - a)) : 0.0f;
  };
  // These pointers hold while further curves are added, because FxAnimation keeps its curves
  // behind unique_ptr.
  FxAnimCurve* curves[FxAnalysis::kGestureCount];
  for (uint32_t i = 0; i < FxAnalysis::kGestureCount; ++i) curves[i] = &animation.AddCurve(kGestureNames[i]);
  FxAnimCurve& pitch = *curves[0];
  FxAnimCurve& roll = *curves[1];
  FxAnimCurve& yaw = *curves[2];
  FxAnimCurve& gazePitch = *curves[3];
  FxAnimCurve& gazeYaw = *curves[4];
  // The head sways slowly while speaking.
  for (float t = 0.0f; t <= length + 0.25f; t += 0.5f) {
    // The last key lands on the end when the next half-second step overshoots by at most 0.25 s:
    // 1.3 s gives keys at 0, 0.5, 1.0 and 1.3, while 1.2 s stops at 1.0 and that value holds.
    const float at = std::min(t, length);
    const float level = envelopeAt(at - 0.5f, at + 0.5f);
    pitch.AddKey(at, -3.0f * level);
    yaw.AddKey(at, 4.0f * level * std::sin(2.0f * kPi * at / 5.0f));
    roll.AddKey(at, 1.5f * level * std::sin(2.0f * kPi * at / 7.0f));
    if (t >= length) break;
  }
  // Pauses between speech: the eyes look aside and blink.
  const auto runs = SpeechRuns(frames);
  std::vector<std::pair<float, float>> pauses;
  for (size_t i = 1; i < runs.size(); ++i) {
    if (runs[i].first - runs[i - 1].second >= kPauseFrames) {
      pauses.emplace_back(runs[i - 1].second * kFrameSeconds, runs[i].first * kFrameSeconds);
    }
  }
  for (const FxAnimCurve::Key& key : pitch.GetKeys()) {
    bool inPause = false;
    for (const auto& pause : pauses) inPause = inPause || (key.time > pause.first && key.time < pause.second);
    // A head key inside a pause would draw the eyes back from their sideways look; the next loop
    // keys the pause itself, both ends included.
    if (inPause) continue;
    gazePitch.AddKey(key.time, key.value);
    gazeYaw.AddKey(key.time, yaw.Evaluate(key.time));
  }
  float side = 1.0f;
  for (const auto& pause : pauses) {
    const float a = pause.first;
    const float b = pause.second;
    // At most a third of the pause, so the four keys stay in order. The shortest pause, 0.25 s,
    // gets ramps of about 0.083 s; from 0.3 s on they last 0.1 s.
    const float inner = std::min(0.1f, (b - a) / 3.0f);
    gazePitch.AddKey(a, pitch.Evaluate(a));
    gazePitch.AddKey(a + inner, pitch.Evaluate(a + inner) + 3.0f);
    gazePitch.AddKey(b - inner, pitch.Evaluate(b - inner) + 3.0f);
    gazePitch.AddKey(b, pitch.Evaluate(b));
    gazeYaw.AddKey(a, yaw.Evaluate(a));
    gazeYaw.AddKey(a + inner, yaw.Evaluate(a + inner) + 6.0f * side);
    gazeYaw.AddKey(b - inner, yaw.Evaluate(b - inner) + 6.0f * side);
    gazeYaw.AddKey(b, yaw.Evaluate(b));
    side = -side;
  }
  // Emphasis at the loud peaks, at least 400 ms apart.
  float lastPeak = -1.0f;
  float sign = 1.0f;
  for (uint32_t f = 0; f < count; ++f) {
    if (!frames.speech[f] || envelope[f] < 0.6f) continue;
    bool peak = true;
    for (uint32_t i = f >= 20 ? f - 20 : 0; i < std::min(count, f + 21) && peak; ++i) {
      peak = envelope[i] < envelope[f] || (envelope[i] == envelope[f] && i >= f);
    }
    const float t = f * kFrameSeconds;
    // The window of 20 frames either side parts peaks by just over 0.2 s; this check raises that
    // to 0.4 s, and the earlier peak wins even if the later one is louder.
    if (!peak || (lastPeak >= 0.0f && t - lastPeak < 0.4f)) continue;
    const float a = envelope[f];
    // In the order of curves 5 to 8. The sign flips from peak to peak, so roll and yaw change
    // sides while nod and brows keep their direction.
    const float values[4] = {4.0f * a, 1.5f * a * sign, 2.0f * a * sign, 0.6f * a};
    for (uint32_t g = 0; g < 4; ++g) {
      FxAnimCurve& curve = *curves[5 + g];
      curve.AddKey(std::max(0.0f, t - 0.15f), 0.0f);
      curve.AddKey(t, values[g]);
      curve.AddKey(std::min(length, t + 0.3f), 0.0f);
    }
    lastPeak = t;
    sign = -sign;
  }
  // Blinks: at each pause, and never more than 4 s apart.
  FxAnimCurve& blink = *curves[9];
  std::vector<float> blinks;
  for (const auto& pause : pauses) blinks.push_back(pause.first);
  std::vector<float> all;
  float previous = 0.0f;
  for (size_t i = 0; i <= blinks.size(); ++i) {
    const float next = i < blinks.size() ? blinks[i] : length;
    // Fills long stretches: a 10 s sound with one pause at 5 s gets blinks at 4, 5 and 9.
    while (next - previous > 4.0f) {
      previous += 4.0f;
      all.push_back(previous);
    }
    if (i < blinks.size()) {
      all.push_back(next);
      previous = next;
    }
  }
  blink.AddKey(0.0f, 0.0f);
  for (float t : all) {
    if (t + 0.15f > length) continue;
    blink.AddKey(t, 0.0f);
    blink.AddKey(t + 0.05f, 1.0f);
    blink.AddKey(t + 0.15f, 0.0f);
  }
  blink.AddKey(length, 0.0f);
  for (uint32_t g = 5; g < 9; ++g) {
    curves[g]->AddKey(0.0f, 0.0f);
    curves[g]->AddKey(length, 0.0f);
  }
}

std::string NarrowPath(const std::wstring& path) {
  std::string narrow;
  for (const wchar_t c : path) narrow += c < 128 ? char(c) : '?';
  return narrow;
}

}  // namespace

const char* FxAnalysis::GetGestureName(uint32_t gesture) {
  return gesture < kGestureCount ? kGestureNames[gesture] : "";
}

std::vector<FxAnalysis::Segment> FxAnalysis::PlacePhonemes(const int16_t* samples, uint32_t count,
                                                           const std::vector<uint8_t>& phonemes) {
  if (samples == nullptr || count == 0) return {};
  return Place(MeasureFrames(samples, count), phonemes);
}

bool FxAnalysis::Analyze(const int16_t* samples, uint32_t count, uint32_t sampleRate, uint32_t bitsPerSample,
                         uint32_t channels, const std::wstring& text, const FxAnalysisRequest& request,
                         FxAnimation& animation) {
  // The refusals come before animation is touched, so on false the caller's animation keeps its
  // content.
  if (samples == nullptr || count == 0 || sampleRate != kSampleRate || bitsPerSample != 16 || channels != 1) {
    return false;
  }
  if (request.m_map == nullptr || request.m_language != "USEnglish") return false;
  const FxPronunciation* dictionary = FxKit::GetPronunciation(NarrowPath(request.m_dataPath));
  if (dictionary == nullptr) return false;
  // The words run together into one list without silences between them. If the text yields no
  // phonemes, Place judges by the sound alone.
  std::vector<uint8_t> phonemes;
  for (const std::string& word : FxPronunciation::SplitWords(text)) {
    const FxPronunciation::Phonemes sounds = dictionary->GetWordPhonemes(word);
    phonemes.insert(phonemes.end(), sounds.begin(), sounds.end());
  }
  const Frames frames = MeasureFrames(samples, count);
  const std::vector<Segment> segments = Place(frames, phonemes);
  const float length = float(count) / float(kSampleRate);
  // Starts empty, since AddCurve would otherwise hand back the caller's old curves with their
  // keys.
  animation = FxAnimation();
  animation.SetTimes(0.0f, length);
  const auto runs = SpeechRuns(frames);
  const FxPhonemeMap& map = *request.m_map;
  for (uint32_t target = 0; target < map.GetTargetCount(); ++target) {
    FxAnimCurve& curve = animation.AddCurve(map.GetTargetName(target));
    curve.AddKey(0.0f, 0.0f);
    for (const auto& run : runs) {
      // Zeros at both ends of a run keep the line flat through the pause; without them the mouth
      // would glide from the last shape to the next.
      curve.AddKey(run.first * kFrameSeconds, 0.0f);
      curve.AddKey(run.second * kFrameSeconds, 0.0f);
    }
    for (const Segment& segment : segments) {
      // A louder sound opens the shape further, never below 60%.
      const float scale = 0.6f + 0.4f * std::min(1.0f, segment.m_level * 1.5f);
      // A level of 0.4 gives 0.6 + 0.4 * 0.6 = 0.84; from two thirds of the loudest frame up, the
      // full weight applies.
      curve.AddKey(segment.m_middle, map.GetMappingAmount(segment.m_phoneme, target) * scale);
    }
    curve.AddKey(length, 0.0f);
  }
  if (request.m_generateGestures) AddGestures(frames, length, animation);
  return true;
}
