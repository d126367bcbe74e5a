#pragma once
// QXBoneSwitchGenerator: the default generator's pose, with the bones each
// bone data selects taken (translation and rotation, not blended) from that
// bone data's generator; later bone data win where selections overlap.

#include <vector>

#include "Platform/Havok/hkbGenerator.h"
#include "QXAnimation/QXBoneSwitchGeneratorBoneData.h"

class QXBoneSwitchGenerator : public hkbGenerator {
 public:
  QXBoneSwitchGenerator() { m_userData |= 1; }
  ~QXBoneSwitchGenerator() override;
  void Read(hkxMemberReader& reader) override;
  int GetMaxNumChildren(uint32_t flags) const override;
  void GetChildren(uint32_t flags, std::vector<hkbNode*>& out) const override;
  void Activate(hkbContext& context) override;
  void Deactivate(hkbContext& context) override;
  void Update(hkbContext& context, float timestep) override;
  void HandleEvent(hkbContext& context, const hkbEvent& event) override;
  void Generate(hkbContext& context, hkbGeneratorOutput& output) override;
  float GetTimeUntilEvent(const hkbContext& context) const override;
  bool IsValid(const hkbCharacter* character, std::string& error) const override;
  hkbNode* Clone(hkbNodeCloner& cloner) const override;

  hkbGenerator* m_pDefaultGenerator = nullptr;
  // The bone data (the file's, or counted copies this switch owns).
  std::vector<QXBoneSwitchGeneratorBoneData*> m_ChildrenA;

 private:
  bool m_ownsBoneData = false;
};
