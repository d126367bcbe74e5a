#pragma once
// QXIsActiveModifier: five flags that say whether the modifier is active,
// each inverted by its own flag.

#include "Platform/Havok/hkbModifier.h"

class QXIsActiveModifier : public hkbModifier {
 public:
  static constexpr int kPairs = 5;

  QXIsActiveModifier() { m_userData |= 2; }
  void Read(hkxMemberReader& reader) override;
  void Activate(hkbContext& context) override;
  void Deactivate(hkbContext& context) override;
  hkbNode* Clone(hkbNodeCloner& cloner) const override;
  BoundMember FindBoundMember(const std::string& path) override;

  bool m_isActive[kPairs] = {};      // bIsActive0..4, out
  bool m_invertActive[kPairs] = {};  // bInvertActive0..4
};
