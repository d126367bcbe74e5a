#pragma once
// FxPhonemeMap: the lip-sync kit's phoneme map, the weight of each speech
// phoneme (0 to 42) for each named morph target. Races export their
// phoneme mapping into one; the lip-sync tools read it. One thread at a time.

#include <cstdint>
#include <string>
#include <vector>

class FxPhonemeMap {
 public:
  static constexpr uint32_t kPhonemeCount = 43;
  // The kit's phonemes, in its order: the ARPAbet vowels and consonants,
  // then the silences and the flap.
  static constexpr uint32_t kSilence = 40;
  static constexpr uint32_t kShortSilence = 41;
  // "IY" .. "FLAP"; "" past the last.
  static const char* GetPhonemeName(uint32_t phoneme);
  // The index of a phoneme name (case ignored, stress digits allowed);
  // kPhonemeCount when it names none.
  static uint32_t FindPhoneme(const char* name);

  // Appends a target; its index is the target count before the call.
  void AddTarget(const char* name);
  // Weight of phoneme for target; ignored outside the phonemes or targets.
  void SetMappingAmount(uint32_t phoneme, uint32_t target, float weight);
  // 0 outside the phonemes or targets.
  float GetMappingAmount(uint32_t phoneme, uint32_t target) const;
  uint32_t GetTargetCount() const { return uint32_t(m_targets.size()); }
  const char* GetTargetName(uint32_t target) const { return target < m_targets.size() ? m_targets[target].c_str() : ""; }

 private:
  std::vector<std::string> m_targets;
  std::vector<float> m_weights[kPhonemeCount];  // per phoneme, one per target
};
