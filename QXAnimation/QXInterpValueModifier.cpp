/*
 * Computes a point between source and target afresh on each Update. The result is not fed back
 * into the source here, so with constant inputs and time step it stays the same from update to
 * update.
 */
#include "QXAnimation/QXInterpValueModifier.h"

#include "QXAnimation/QXModifierRules.h"

void QXInterpValueModifier::Read(hkxMemberReader& reader) {
  hkbModifier::Read(reader);
  reader.Real("source", m_source);
  reader.Real("target", m_target);
  reader.Real("result", m_result);
  reader.Real("gain", m_gain);
  m_userData |= 2;
}

void QXInterpValueModifier::Activate(hkbContext& /*context*/) { m_timeStep = 0; }

// With source 2, target 10 and a gain factor of 0.25, the result is 2 + 0.25 × 8 = 4.
void QXInterpValueModifier::Update(hkbContext& /*context*/, float timestep) {
  m_timeStep = timestep;
  m_result = m_source + QXModifierRules::GainFactor(m_gain, timestep) * (m_target - m_source);
}

hkbNode* QXInterpValueModifier::Clone(hkbNodeCloner& cloner) const {
  auto* copy = new QXInterpValueModifier();
  cloner.Own(copy);
  copy->CopyModifierBase(*this);
  copy->m_userData |= 2;
  copy->m_source = m_source;
  copy->m_target = m_target;
  copy->m_result = m_result;
  copy->m_gain = m_gain;
  copy->m_timeStep = m_timeStep;
  return copy;
}

// The last field is true only for the member that Update writes.
hkbNode::BoundMember QXInterpValueModifier::FindBoundMember(const std::string& path) {
  if (path == "source") return {&m_source, BoundMember::REAL, false};
  if (path == "target") return {&m_target, BoundMember::REAL, false};
  if (path == "result") return {&m_result, BoundMember::REAL, true};
  if (path == "gain") return {&m_gain, BoundMember::REAL, false};
  return {};
}
