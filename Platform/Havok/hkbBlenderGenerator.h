#pragma once
// hkbBlenderGenerator: blends the poses of its children by weight.

#include "Platform/Havok/hkbBlenderGeneratorChild.h"
#include "Platform/Havok/hkbGenerator.h"

class hkbBlenderGenerator : public hkbGenerator {
 public:
  int GetMaxNumChildren(uint32_t flags) const override;
  void GetChildren(uint32_t flags, std::vector<hkbNode*>& out) const override;
  void Read(hkxMemberReader& reader) override;

  std::vector<hkbBlenderGeneratorChild*> m_children;
  float m_referencePoseWeightThreshold = 0;
  float m_blendParameter = 0;
  uint16_t m_flags = 0;
};
