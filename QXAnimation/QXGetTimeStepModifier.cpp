/*
 * Loads, copies and exposes the time step; the value itself is written by the inline Update in the
 * header, which replaces whatever Read loaded.
 */
#include "QXAnimation/QXGetTimeStepModifier.h"

void QXGetTimeStepModifier::Read(hkxMemberReader& reader) {
  hkbModifier::Read(reader);
  reader.Real("timeStep", m_timeStep);
  m_userData |= 2;
}

hkbNode* QXGetTimeStepModifier::Clone(hkbNodeCloner& cloner) const {
  auto* copy = new QXGetTimeStepModifier();
  cloner.Own(copy);
  copy->CopyModifierBase(*this);
  copy->m_userData |= 2;
  copy->m_timeStep = m_timeStep;
  return copy;
}

hkbNode::BoundMember QXGetTimeStepModifier::FindBoundMember(const std::string& path) {
  if (path == "timeStep") return {&m_timeStep, BoundMember::REAL, true};
  return {};
}
