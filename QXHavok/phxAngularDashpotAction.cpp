/*
 * Moves a two-body angular dashpot's rotation, strength and damping between stream, record and kit
 * action. ReadFields and WriteFields must agree on the field order, while CreateHavokObject and
 * FillCinfo are each other's inverse for these values.
 */
#include "QXHavok/phxAngularDashpotAction.h"

#include "Platform/Havok/hkpAngularDashpotAction.h"

const NiRTTI phxAngularDashpotAction::ms_RTTI("phxAngularDashpotAction", &phxBinaryAction::ms_RTTI);

void phxAngularDashpotAction::CreateHavokObject(void* cinfo) {
  if (auto* info = static_cast<phxAngularDashpotActionCinfo*>(cinfo)) {
    auto* action = new hkpAngularDashpotAction(info->m_entityA, info->m_entityB, 0);
    const float* q = info->m_rotation;
    action->m_rotation = {q[0], q[1], q[2], q[3]};
    action->m_strength = info->m_strength;
    action->m_damping = info->m_damping;
    SetReferencedObject(action);
    // Gives up the creator's reference after the wrapper has taken the action.
    action->removeReference();
  }
  PostCreate(cinfo);
}

// Needs a live kit action, as it is dereferenced unchecked; GetCinfo calls this when there is one.
void phxAngularDashpotAction::FillCinfo(phxActionCinfo& base) const {
  FillBinaryCinfo(base);
  auto& info = static_cast<phxAngularDashpotActionCinfo&>(base);
  const auto* action = static_cast<const hkpAngularDashpotAction*>(GetAction());
  const hkVector4& q = action->m_rotation;
  info.m_rotation[0] = q.x, info.m_rotation[1] = q.y, info.m_rotation[2] = q.z, info.m_rotation[3] = q.w;
  info.m_strength = action->m_strength;
  info.m_damping = action->m_damping;
}

void phxAngularDashpotAction::ReadFields(NiStream& stream, phxActionCinfo& base, bool swapped) {
  auto& info = static_cast<phxAngularDashpotActionCinfo&>(base);
  phxActionReadFloats(stream, info.m_rotation, 4, swapped);
  float values[2] = {};
  phxActionReadFloats(stream, values, 2, swapped);
  info.m_strength = values[0], info.m_damping = values[1];
  // The 8 trailing bytes carry no field but must be consumed: 16 for the rotation, 8 for the gains
  // and these make 32.
  phxActionSkip(stream, 8);
}

void phxAngularDashpotAction::WriteFields(NiStream& stream, const phxActionCinfo& base, bool swapped) const {
  const auto& info = static_cast<const phxAngularDashpotActionCinfo&>(base);
  phxActionWriteFloats(stream, info.m_rotation, 4, swapped);
  const float values[2] = {info.m_strength, info.m_damping};
  phxActionWriteFloats(stream, values, 2, swapped);
  // Keeps the written length equal to what ReadFields consumes.
  phxActionWriteZeros(stream, 8);
}
