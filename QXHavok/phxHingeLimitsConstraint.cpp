/*
 * Moves a hinge's two rotations and its angle range between the stream, the kit data, clones and
 * the viewer strings. The block order is the base part, rotation A, rotation B, minimum and
 * maximum, and Load and Save must keep to it alike. Without data, both stop after the base part.
 */
#include "QXHavok/phxHingeLimitsConstraint.h"

#include "Platform/Gamebryo/NiCloningProcess.h"
#include "QXHavok/phxSerializable.h"

const NiRTTI phxHingeLimitsConstraint::ms_RTTI("phxHingeLimitsConstraint", &phxConstraint::ms_RTTI);

uint32_t phxHingeLimitsConstraintCinfo::EnsureData() {
  if (m_data == nullptr) {
    auto* data = new hkpHingeLimitsData();
    SetData(data);
    // The record already has the data through SetData, so the reference from creation can go.
    data->removeReference();
  }
  return sizeof(hkpHingeLimitsData);
}

void phxHingeLimitsConstraintCinfo::CloneData(hkpConstraintData* target, const NiCloningProcess& cloning) {
  if (target == nullptr) {
    auto* data = new hkpHingeLimitsData();
    const float scale = GetCloningScale(cloning);
    // Rotations and angles hold no lengths, so they are copied as they are whatever the cloning
    // scale. A record without data leaves the new data at its defaults.
    if (const hkpHingeLimitsData* from = Data()) {
      data->m_rotations = from->m_rotations;
      data->m_angLimit = from->m_angLimit;
    }
    (void)scale;
    target = data;
  }
  phxConstraintCinfo::CloneData(target, cloning);
}

void phxHingeLimitsConstraintCinfo::Load(NiStream& stream) {
  phxConstraintCinfo::Load(stream);
  auto* data = Data();
  // EnsureData is what gives a record its data; with none there is nowhere to read the fields
  // into, and they stay unread in the stream.
  if (data == nullptr) return;
  phxReadRotation(stream, data->m_rotations.m_rotationA);
  phxReadRotation(stream, data->m_rotations.m_rotationB);
  // The minimum is read before the maximum, and both are in radians with no conversion by version.
  data->m_angLimit.m_minAngle = phxReadFloat(stream);
  data->m_angLimit.m_maxAngle = phxReadFloat(stream);
}

void phxHingeLimitsConstraintCinfo::Save(NiStream& stream) {
  phxConstraintCinfo::Save(stream);
  const auto* data = Data();
  if (data == nullptr) return;
  phxWriteRotation(stream, data->m_rotations.m_rotationA);
  phxWriteRotation(stream, data->m_rotations.m_rotationB);
  phxWriteFloat(stream, data->m_angLimit.m_minAngle);
  phxWriteFloat(stream, data->m_angLimit.m_maxAngle);
}

void phxHingeLimitsConstraintCinfo::AddViewerStrings(NiViewerStringsArray* strings) const {
  phxConstraintCinfo::AddViewerStrings(strings);
  const auto* data = Data();
  // The base strings are added before this test, so a record without data still shows its common
  // part.
  if (strings == nullptr || data == nullptr) return;
  // As with the full hinge, the axis comes from B and the perpendiculars from A, but there is no
  // pivot to show.
  strings->push_back(phxVectorViewerString("AxleInB", data->m_rotations.m_rotationB.m_col0));
  strings->push_back(phxVectorViewerString("Perp2AxleInA1", data->m_rotations.m_rotationA.m_col1));
  strings->push_back(phxVectorViewerString("Perp2AxleInA2", data->m_rotations.m_rotationA.m_col2));
  strings->push_back(NiGetViewerString("MinAngle", data->m_angLimit.m_minAngle));
  strings->push_back(NiGetViewerString("MaxAngle", data->m_angLimit.m_maxAngle));
}
