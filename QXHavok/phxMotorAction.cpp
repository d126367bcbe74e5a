/*
 * Converts between a motor's stored record, its in-memory info and the kit motor. ReadFields fills
 * the info that CreateHavokObject builds from, and FillCinfo goes back from the kit motor to an
 * info that WriteFields can store. ReadFields and WriteFields must stay mirror images.
 */
#include "QXHavok/phxMotorAction.h"

#include "Platform/Havok/hkpMotorAction.h"

const NiRTTI phxMotorAction::ms_RTTI("phxMotorAction", &phxUnaryAction::ms_RTTI);

void phxMotorAction::CreateHavokObject(void* cinfo) {
  if (auto* info = static_cast<phxMotorActionCinfo*>(cinfo)) {
    const float* a = info->m_axis;
    // The stored active byte is not passed: the kit's motor starts active.
    auto* action = new hkpMotorAction(info->m_entityA, {a[0], a[1], a[2], a[3]}, info->m_spinRate, info->m_gain);
    // SetReferencedObject holds its own reference, so the creation reference can go.
    SetReferencedObject(action);
    action->removeReference();
  }
  PostCreate(cinfo);
}

// Needs a kit motor, as the action is read without a null test.
void phxMotorAction::FillCinfo(phxActionCinfo& base) const {
  FillUnaryCinfo(base);
  auto& info = static_cast<phxMotorActionCinfo&>(base);
  const auto* action = static_cast<const hkpMotorAction*>(GetAction());
  const hkVector4& a = action->m_axis;
  info.m_axis[0] = a.x, info.m_axis[1] = a.y, info.m_axis[2] = a.z, info.m_axis[3] = a.w;
  info.m_spinRate = action->m_spinRate;
  info.m_gain = action->m_gain;
  info.m_active = 1;
}

// Reads what follows the 16-byte header: 16 bytes of axis, 8 of spin rate and gain, 1 active byte
// and 7 skipped make 32, which completes the 48-byte record.
void phxMotorAction::ReadFields(NiStream& stream, phxActionCinfo& base, bool swapped) {
  auto& info = static_cast<phxMotorActionCinfo&>(base);
  phxActionReadFloats(stream, info.m_axis, 4, swapped);
  float values[2] = {};
  phxActionReadFloats(stream, values, 2, swapped);
  info.m_spinRate = values[0], info.m_gain = values[1];
  stream.Read(info.m_active);
  phxActionSkip(stream, 7);
}

void phxMotorAction::WriteFields(NiStream& stream, const phxActionCinfo& base, bool swapped) const {
  const auto& info = static_cast<const phxMotorActionCinfo&>(base);
  phxActionWriteFloats(stream, info.m_axis, 4, swapped);
  const float values[2] = {info.m_spinRate, info.m_gain};
  phxActionWriteFloats(stream, values, 2, swapped);
  stream.Write(info.m_active);
  // Fills the record up to its fixed size after the single active byte.
  phxActionWriteZeros(stream, 7);
}

void phxMotorAction::GetViewerStrings(NiViewerStringsArray* strings) {
  phxUnaryAction::GetViewerStrings(strings);
  if (strings == nullptr) return;
  strings->push_back(std::string(ms_RTTI.GetName()));
  const auto* action = static_cast<const hkpMotorAction*>(GetAction());
  strings->push_back(NiGetViewerString("SpinRate", action != nullptr ? action->m_spinRate : 0.0f));
  strings->push_back(NiGetViewerString("Gain", action != nullptr ? action->m_gain : 0.0f));
}
