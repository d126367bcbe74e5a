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
