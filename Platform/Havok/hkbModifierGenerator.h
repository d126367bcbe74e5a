#pragma once
// hkbModifierGenerator: a generator whose pose a modifier changes.

#include "Platform/Havok/hkbGenerator.h"
#include "Platform/Havok/hkbModifier.h"

class hkbModifierGenerator : public hkbGenerator {
 public:
  int GetMaxNumChildren(uint32_t flags) const override;
  void GetChildren(uint32_t flags, std::vector<hkbNode*>& out) const override;
  void Read(hkxMemberReader& reader) override;

  hkbModifier* m_modifier = nullptr;
  hkbGenerator* m_generator = nullptr;
};
