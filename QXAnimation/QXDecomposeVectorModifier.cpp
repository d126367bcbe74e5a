/*
 * Splits a four-component vector into four separate floats on every update, so that each component
 * can be looked up by its own name through FindBoundMember.
 */
#include "QXAnimation/QXDecomposeVectorModifier.h"

void QXDecomposeVectorModifier::Read(hkxMemberReader& reader) {
  hkbModifier::Read(reader);
  reader.Vector4("vector", m_vector);
  // Set again after the base read, so that the bit holds whatever value that read leaves in
  // m_userData.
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

// The last value in each entry is true for the outputs and false for the input; an unknown name
// gives an empty BoundMember.
hkbNode::BoundMember QXDecomposeVectorModifier::FindBoundMember(const std::string& path) {
  if (path == "vector") return {&m_vector[0], BoundMember::VECTOR4, false};
  if (path == "x") return {&m_x, BoundMember::REAL, true};
  if (path == "y") return {&m_y, BoundMember::REAL, true};
  if (path == "z") return {&m_z, BoundMember::REAL, true};
  if (path == "w") return {&m_w, BoundMember::REAL, true};
  return {};
}
