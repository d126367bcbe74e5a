#include "QXAnimation/QXDecomposeVectorModifier.h"

void QXDecomposeVectorModifier::Read(hkxMemberReader& reader) {
  hkbModifier::Read(reader);
  reader.Vector4("vector", m_vector);
  m_userData |= 2;
}

void QXDecomposeVectorModifier::Update(hkbContext& /*context*/, float /*timestep*/) {
  m_x = m_vector[0];
  m_y = m_vector[1];
  m_z = m_vector[2];
  m_w = m_vector[3];
}

hkbNode* QXDecomposeVectorModifier::Clone(hkbNodeCloner& cloner) const {
  auto* copy = new QXDecomposeVectorModifier();
  cloner.Own(copy);
  copy->CopyModifierBase(*this);
  copy->m_userData |= 2;
  for (int i = 0; i < 4; ++i) copy->m_vector[i] = m_vector[i];
  copy->m_x = m_x;
  copy->m_y = m_y;
  copy->m_z = m_z;
  copy->m_w = m_w;
  return copy;
}
