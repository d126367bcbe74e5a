/*
 * Loads a list of generators and answers child queries on it. Read starts the current index from
 * the selected one, and the active-only query goes by the current index, so a later change to the
 * selected index alone does not alter its answer.
 */
#include "Platform/Havok/hkbManualSelectorGenerator.h"

int hkbManualSelectorGenerator::GetMaxNumChildren(uint32_t flags) const {
  if ((flags & FLAG_ACTIVE_ONLY) != 0) return m_generators.empty() ? 0 : 1;
  return int(m_generators.size());
}

void hkbManualSelectorGenerator::GetChildren(uint32_t flags, std::vector<hkbNode*>& out) const {
  if ((flags & FLAG_ACTIVE_ONLY) != 0) {
    if (m_generators.empty()) return;
    // An index past the list plays the last generator.
    int index = m_currentGeneratorIndex;
    // With three generators, an index of -1 gives 0 and 7 gives 2.
    if (index < 0) index = 0;
    if (size_t(index) >= m_generators.size()) index = int(m_generators.size()) - 1;
    if (m_generators[size_t(index)] != nullptr) out.push_back(m_generators[size_t(index)]);
    return;
  }
  for (hkbGenerator* generator : m_generators)
    if (generator != nullptr) out.push_back(generator);
}

void hkbManualSelectorGenerator::Read(hkxMemberReader& reader) {
  hkbGenerator::Read(reader);
  reader.Links("generators", m_generators);
  reader.Int8("selectedGeneratorIndex", m_selectedGeneratorIndex);
  m_currentGeneratorIndex = m_selectedGeneratorIndex;
}
