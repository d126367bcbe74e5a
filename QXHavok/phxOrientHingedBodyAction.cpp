/*
 * Converts the hinged body action between its record, its stream form and the live kit action.
 * CreateHavokObject builds the action from a record, and FillCinfo reads the values back out of
 * it. ReadFields and WriteFields move the same fields through the stream and must keep the same
 * order.
 */
#include "QXHavok/phxOrientHingedBodyAction.h"

#include "QXHavok/hkOrientHingedBodyAction.h"

const NiRTTI phxOrientHingedBodyAction::ms_RTTI("phxOrientHingedBodyAction", &phxUnaryAction::ms_RTTI);

hkOrientHingedBodyAction* phxOrientHingedBodyAction::GetOrientAction() const {
  return static_cast<hkOrientHingedBodyAction*>(GetAction());
}

void phxOrientHingedBodyAction::CreateHavokObject(void* cinfo) {
  if (auto* info = static_cast<phxOrientHingedBodyActionCinfo*>(cinfo)) {
    const float* h = info->m_hingeAxis;
    const float* f = info->m_forwardAxis;
    auto* action = new hkOrientHingedBodyAction(info->m_entityA, {h[0], h[1], h[2], h[3]}, {f[0], f[1], f[2], f[3]},
                                                info->m_strength, info->m_damping, 0);
    // The wrapper has to take hold of the action before the creator's reference is given up; in
    // the other order the count would reach zero and the action would be destroyed.
    SetReferencedObject(action);
    action->removeReference();
  }
  PostCreate(cinfo);
}

// Needs a live action, since its fields are read without a null test, and a record of the type
// NewCinfo makes.
void phxOrientHingedBodyAction::FillCinfo(phxActionCinfo& base) const {
  FillUnaryCinfo(base);
  auto& info = static_cast<phxOrientHingedBodyActionCinfo&>(base);
  const hkOrientHingedBodyAction* action = GetOrientAction();
  const hkVector4& h = action->m_hingeAxis;
  const hkVector4& f = action->m_forwardAxis;
  info.m_hingeAxis[0] = h.x, info.m_hingeAxis[1] = h.y, info.m_hingeAxis[2] = h.z, info.m_hingeAxis[3] = h.w;
  info.m_forwardAxis[0] = f.x, info.m_forwardAxis[1] = f.y, info.m_forwardAxis[2] = f.z, info.m_forwardAxis[3] = f.w;
  info.m_strength = action->m_strength;
  info.m_damping = action->m_damping;
}

void phxOrientHingedBodyAction::ReadFields(NiStream& stream, phxActionCinfo& base, bool swapped) {
  auto& info = static_cast<phxOrientHingedBodyActionCinfo&>(base);
  phxActionReadFloats(stream, info.m_hingeAxis, 4, swapped);
  phxActionReadFloats(stream, info.m_forwardAxis, 4, swapped);
  float values[2] = {};
  phxActionReadFloats(stream, values, 2, swapped);
  info.m_strength = values[0], info.m_damping = values[1];
  // The floats take 16 + 16 + 8 = 40 bytes; these 8 bring the fields to 48, which with the 16-byte
  // header makes the 64 of kCinfoSize.
  phxActionSkip(stream, 8);
}

void phxOrientHingedBodyAction::WriteFields(NiStream& stream, const phxActionCinfo& base, bool swapped) const {
  const auto& info = static_cast<const phxOrientHingedBodyActionCinfo&>(base);
  phxActionWriteFloats(stream, info.m_hingeAxis, 4, swapped);
  phxActionWriteFloats(stream, info.m_forwardAxis, 4, swapped);
  const float values[2] = {info.m_strength, info.m_damping};
  phxActionWriteFloats(stream, values, 2, swapped);
  phxActionWriteZeros(stream, 8);
}
