#pragma once
// QXDecomposeVectorModifier: x, y, z, w = the components of vector, each update.

#include "Platform/Havok/hkbModifier.h"

class QXDecomposeVectorModifier : public hkbModifier {
 public:
  QXDecomposeVectorModifier() { m_userData |= 2; }
  void Read(hkxMemberReader& reader) override;
  void Update(hkbContext& context, float timestep) override;
  hkbNode* Clone(hkbNodeCloner& cloner) const override;
  BoundMember FindBoundMember(const std::string& path) override;

  float m_vector[4] = {0, 0, 0, 0};
  float m_x = 0, m_y = 0, m_z = 0, m_w = 0;  // out
};
