#include "Platform/FaceFX/FxPhonemeMap.h"

void FxPhonemeMap::AddTarget(const char* name) {
  m_targets.emplace_back(name != nullptr ? name : "");
  for (std::vector<float>& row : m_weights) row.resize(m_targets.size(), 0.0f);
}

void FxPhonemeMap::SetMappingAmount(uint32_t phoneme, uint32_t target, float weight) {
  if (phoneme >= kPhonemeCount || target >= m_targets.size()) return;
  m_weights[phoneme][target] = weight;
}

float FxPhonemeMap::GetMappingAmount(uint32_t phoneme, uint32_t target) const {
  if (phoneme >= kPhonemeCount || target >= m_targets.size()) return 0.0f;
  return m_weights[phoneme][target];
}
