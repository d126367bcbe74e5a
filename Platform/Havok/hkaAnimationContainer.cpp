/*
 * Loads both link lists, then closes the gaps left by null links, so later entries move down to
 * lower indexes.
 */
#include "Platform/Havok/hkaAnimationContainer.h"

#include <algorithm>

void hkaAnimationContainer::Read(hkxMemberReader& reader) {
  reader.Links("skeletons", m_skeletons);
  reader.Links("bindings", m_bindings);
  // Null entries stand for nothing.
  m_skeletons.erase(std::remove(m_skeletons.begin(), m_skeletons.end(), nullptr), m_skeletons.end());
  m_bindings.erase(std::remove(m_bindings.begin(), m_bindings.end(), nullptr), m_bindings.end());
}
