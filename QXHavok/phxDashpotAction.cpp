/*
 * Supplies the dashpot's own part of the action record: two attachment points, strength and
 * damping. CreateHavokObject carries the record into a kit action, and FillCinfo copies it back
 * out. ReadFields and WriteFields handle the 48 bytes that follow the 16-byte header, and must
 * stay in the same order.
 */
#include "QXHavok/phxDashpotAction.h"

#include "Platform/Havok/hkpDashpotAction.h"
#include "QXHavok/phxSpringAction.h"

const NiRTTI phxDashpotAction::ms_RTTI("phxDashpotAction", &phxBinaryAction::ms_RTTI);

void phxDashpotAction::CreateHavokObject(void* cinfo) {
  if (auto* info = static_cast<phxDashpotActionCinfo*>(cinfo)) {
    auto* action = new hkpDashpotAction(info->m_entityA, info->m_entityB, 0);
    for (int i = 0; i < 2; ++i) {
      const float* p = info->m_point[i];
      action->m_point[i] = {p[0], p[1], p[2], p[3]};
    }
    action->m_strength = info->m_strength;
    action->m_damping = info->m_damping;
    SetReferencedObject(action);
    // A new kit object starts with one reference held by its creator. It is given up after
    // SetReferencedObject has taken the wrapper's; the other way round the action would be
    // destroyed first.
    action->removeReference();
  }
  PostCreate(cinfo);
}

void phxDashpotAction::FillCinfo(phxActionCinfo& base) const {
  FillBinaryCinfo(base);
  auto& info = static_cast<phxDashpotActionCinfo&>(base);
  // The wrapper must already hold a dashpot action here, as it is read at once.
  const auto* action = static_cast<const hkpDashpotAction*>(GetAction());
  for (int i = 0; i < 2; ++i) {
    const hkVector4& p = action->m_point[i];
    info.m_point[i][0] = p.x, info.m_point[i][1] = p.y, info.m_point[i][2] = p.z, info.m_point[i][3] = p.w;
  }
  info.m_strength = action->m_strength;
  info.m_damping = action->m_damping;
}

void phxDashpotAction::ReadFields(NiStream& stream, phxActionCinfo& base, bool swapped) {
  auto& info = static_cast<phxDashpotActionCinfo&>(base);
  phxActionReadFloats(stream, info.m_point[0], 4, swapped);
  phxActionReadFloats(stream, info.m_point[1], 4, swapped);
  float values[2] = {};
  phxActionReadFloats(stream, values, 2, swapped);
  info.m_strength = values[0], info.m_damping = values[1];
  // Two points of 16 bytes, 8 bytes of values and these 8 make the 48 after the header.
  phxActionSkip(stream, 8);
}

void phxDashpotAction::WriteFields(NiStream& stream, const phxActionCinfo& base, bool swapped) const {
  const auto& info = static_cast<const phxDashpotActionCinfo&>(base);
  phxActionWriteFloats(stream, info.m_point[0], 4, swapped);
  phxActionWriteFloats(stream, info.m_point[1], 4, swapped);
  const float values[2] = {info.m_strength, info.m_damping};
  phxActionWriteFloats(stream, values, 2, swapped);
  phxActionWriteZeros(stream, 8);
}

void phxDashpotAction::ScaleRecord(phxActionCinfo& base, float scale) const {
  auto& info = static_cast<phxDashpotActionCinfo&>(base);
  // Strength and damping keep their values; just the attachment points follow the scale, so (1, 0,
  // 2, 0) at scale 3 becomes (3, 0, 6, 0).
  phxScaleFloats(info.m_point[0], 4, scale);
  phxScaleFloats(info.m_point[1], 4, scale);
}
