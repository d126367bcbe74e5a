/*
 * Links a modifier and a generator from the file and lists them as children, the modifier first.
 */
#include "Platform/Havok/hkbModifierGenerator.h"

// An upper bound under any flags; GetChildren may give fewer.
int hkbModifierGenerator::GetMaxNumChildren(uint32_t /*flags*/) const { return 2; }

void hkbModifierGenerator::GetChildren(uint32_t flags, std::vector<hkbNode*>& out) const {
  // A disabled modifier is left out of the active-only query but still listed in the full one.
  const bool modifierActive = (flags & FLAG_ACTIVE_ONLY) == 0 || (m_modifier != nullptr && m_modifier->m_enable);
  if ((flags & FLAG_GENERATORS_ONLY) == 0 && m_modifier != nullptr && modifierActive) out.push_back(m_modifier);
  if (m_generator != nullptr) out.push_back(m_generator);
}

void hkbModifierGenerator::Read(hkxMemberReader& reader) {
  hkbGenerator::Read(reader);
  m_modifier = reader.Link<hkbModifier>("modifier");
  m_generator = reader.Link<hkbGenerator>("generator");
}
