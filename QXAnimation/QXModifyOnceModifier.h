#pragma once
// QXModifyOnceModifier: runs one child modifier once (activate, update by
// 0 s, deactivate) when it is activated while enabled, and the other when
// it is deactivated (whether enabled or not). The children never modify the
// pose. A character's copy owns copies of both children.

#include "Platform/Havok/hkbModifier.h"

class QXModifyOnceModifier : public hkbModifier {
 public:
  QXModifyOnceModifier() { m_userData |= 3; }
  void Read(hkxMemberReader& reader) override;
  void Activate(hkbContext& context) override;
  void Deactivate(hkbContext& context) override;
  int GetMaxNumChildren(uint32_t flags) const override;
  void GetChildren(uint32_t flags, std::vector<hkbNode*>& out) const override;
  bool IsValid(const hkbCharacter* character, std::string& error) const override;
  hkbNode* Clone(hkbNodeCloner& cloner) const override;

  hkbModifier* m_pOnActivateModifier = nullptr;    // the file's (or the graph copy's)
  hkbModifier* m_pOnDeactivateModifier = nullptr;
};
