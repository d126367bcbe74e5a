#pragma once
// hkbBlenderGeneratorChild: one input of a blender, its generator and weight.

#include "Platform/Havok/hkbGenerator.h"

class hkbBlenderGeneratorChild : public hkReferencedObject {
 public:
  void Read(hkxMemberReader& reader);

  hkbGenerator* m_generator = nullptr;
  float m_weight = 1;
  float m_worldFromModelWeight = 1;
};
