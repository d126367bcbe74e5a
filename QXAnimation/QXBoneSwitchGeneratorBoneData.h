#pragma once
// QXBoneSwitchGeneratorBoneData: one child of a bone switch: the generator
// whose bones are taken and the weights that select them (weight above 0).

#include "Platform/Havok/hkbBoneWeightArray.h"
#include "Platform/Havok/hkbGenerator.h"

class QXBoneSwitchGeneratorBoneData : public hkReferencedObject {
 public:
  ~QXBoneSwitchGeneratorBoneData() override;
  void Read(hkxMemberReader& reader);
  // Holds weights (counted; null clears).
  void SetBoneWeight(hkbBoneWeightArray* weights) { hkAssignReference(m_spBoneWeight, weights); }
  hkbBoneWeightArray* GetBoneWeight() const { return m_spBoneWeight; }

  hkbGenerator* m_pGenerator = nullptr;  // the file's (or the graph copy's)

 private:
  hkbBoneWeightArray* m_spBoneWeight = nullptr;
};
