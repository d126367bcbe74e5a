/*
 * Carries a spring between two bodies back and forth between the kit action, its cinfo record and
 * the stream. CreateHavokObject applies a record to a new action and FillCinfo does the reverse,
 * while ReadFields and WriteFields move the part of the record after its header in one fixed
 * order. A field added to the record therefore needs handling in all four. ScaleRecord changes
 * only a record, not a live action.
 */
#include "QXHavok/phxSpringAction.h"

#include <algorithm>

#include "Platform/Havok/hkpSpringAction.h"

const NiRTTI phxSpringAction::ms_RTTI("phxSpringAction", &phxBinaryAction::ms_RTTI);

void phxScaleFloats(float* values, uint32_t count, float scale) {
  for (uint32_t i = 0; i < count; ++i) values[i] *= scale;
}

void phxSpringAction::CreateHavokObject(void* cinfo) {
  if (auto* info = static_cast<phxSpringActionCinfo*>(cinfo)) {
    auto* action = new hkpSpringAction(info->m_entityA, info->m_entityB, 0);
    action->m_restLength = info->m_restLength;
    action->m_strength = info->m_strength;
    action->m_damping = info->m_damping;
    // Any non-zero byte counts as true, and FillCinfo writes true back as 1, so a 5 read from a
    // file is saved as 1 once it has passed through an action.
    action->m_onCompression = info->m_onCompression != 0;
    action->m_onExtension = info->m_onExtension != 0;
    const float* a = info->m_positionAinA;
    const float* b = info->m_positionBinB;
    // The points are given in each body's own space, so where the bodies stand at this moment
    // plays no part.
    action->setPositionsInBodySpace({a[0], a[1], a[2], a[3]}, {b[0], b[1], b[2], b[3]});
    SetReferencedObject(action);
    action->removeReference();
  }
  PostCreate(cinfo);
}

void phxSpringAction::FillCinfo(phxActionCinfo& base) const {
  FillBinaryCinfo(base);
  auto& info = static_cast<phxSpringActionCinfo&>(base);
  // A spring action must exist by now: its fields are read straight from the pointer.
  const auto* action = static_cast<const hkpSpringAction*>(GetAction());
  const hkVector4& a = action->m_positionAinA;
  const hkVector4& b = action->m_positionBinB;
  const float positions[8] = {a.x, a.y, a.z, a.w, b.x, b.y, b.z, b.w};
  std::copy(positions, positions + 4, info.m_positionAinA);
  std::copy(positions + 4, positions + 8, info.m_positionBinB);
  info.m_restLength = action->m_restLength;
  info.m_strength = action->m_strength;
  info.m_damping = action->m_damping;
  info.m_onCompression = action->m_onCompression ? 1 : 0;
  info.m_onExtension = action->m_onExtension ? 1 : 0;
}

void phxSpringAction::ReadFields(NiStream& stream, phxActionCinfo& base, bool swapped) {
  auto& info = static_cast<phxSpringActionCinfo&>(base);
  phxActionReadFloats(stream, info.m_positionAinA, 4, swapped);
  phxActionReadFloats(stream, info.m_positionBinB, 4, swapped);
  float values[3] = {};
  phxActionReadFloats(stream, values, 3, swapped);
  info.m_restLength = values[0], info.m_strength = values[1], info.m_damping = values[2];
  stream.Read(info.m_onCompression);
  stream.Read(info.m_onExtension);
  // The two flag bytes and these two fill the last word of the record: 16 header + 32 positions +
  // 12 floats + 4 = 64, which is kCinfoSize.
  phxActionSkip(stream, 2);
}

void phxSpringAction::WriteFields(NiStream& stream, const phxActionCinfo& base, bool swapped) const {
  const auto& info = static_cast<const phxSpringActionCinfo&>(base);
  phxActionWriteFloats(stream, info.m_positionAinA, 4, swapped);
  phxActionWriteFloats(stream, info.m_positionBinB, 4, swapped);
  const float values[3] = {info.m_restLength, info.m_strength, info.m_damping};
  phxActionWriteFloats(stream, values, 3, swapped);
  stream.Write(info.m_onCompression);
  stream.Write(info.m_onExtension);
  phxActionWriteZeros(stream, 2);
}

void phxSpringAction::ScaleRecord(phxActionCinfo& base, float scale) const {
  auto& info = static_cast<phxSpringActionCinfo&>(base);
  // At scale 2 a point (1, 0, 0.5, 0) becomes (2, 0, 1, 0), while a rest length of 1.0 stays 1.0.
  phxScaleFloats(info.m_positionAinA, 4, scale);
  phxScaleFloats(info.m_positionBinB, 4, scale);
}
