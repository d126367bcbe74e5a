/*
 * Makes, copies, streams and prints the data object behind a ragdoll joint's angle limits.
 * Loading, saving and the viewer strings run the base class's part first and then add the limits.
 * Cloning works the other way round: it prepares the target here and then hands it to the base.
 * Load and Save walk the same fields in the same order, so a change to one has to be mirrored in
 * the other.
 */
#include "QXHavok/phxRagdollLimitsConstraint.h"

const NiRTTI phxRagdollLimitsConstraint::ms_RTTI("phxRagdollLimitsConstraint", &phxConstraint::ms_RTTI);

uint32_t phxRagdollLimitsConstraintCinfo::EnsureData() {
  if (m_data == nullptr) {
    auto* data = new hkpRagdollLimitsData();
    SetData(data);
    // The creation reference is dropped once SetData has the object, so the info's own hold is
    // what keeps it alive.
    data->removeReference();
  }
  return sizeof(hkpRagdollLimitsData);
}

void phxRagdollLimitsConstraintCinfo::CloneData(hkpConstraintData* target, const NiCloningProcess& cloning) {
  // A target passed in by the caller goes straight to the base, without the limits being copied
  // here. With a null target and no source data, the new object keeps its constructor's values.
  if (target == nullptr) {
    auto* data = new hkpRagdollLimitsData();
    if (const hkpRagdollLimitsData* from = Data()) {
      data->m_rotations = from->m_rotations;
      data->m_coneLimit = from->m_coneLimit;
      data->m_planesLimit = from->m_planesLimit;
      data->m_twistLimit = from->m_twistLimit;
    }
    target = data;
  }
  phxConstraintCinfo::CloneData(target, cloning);
}

void phxRagdollLimitsConstraintCinfo::Load(NiStream& stream) {
  phxConstraintCinfo::Load(stream);
  hkpRagdollLimitsData* data = Data();
  if (data == nullptr) return;
  phxReadRotation(stream, data->m_rotations.m_rotationA);
  phxReadRotation(stream, data->m_rotations.m_rotationB);
  data->m_coneLimit.m_maxAngle = phxReadFloat(stream);
  data->m_planesLimit.m_minAngle = phxReadFloat(stream);
  data->m_planesLimit.m_maxAngle = phxReadFloat(stream);
  data->m_twistLimit.m_minAngle = phxReadFloat(stream);
  data->m_twistLimit.m_maxAngle = phxReadFloat(stream);
}

void phxRagdollLimitsConstraintCinfo::Save(NiStream& stream) {
  phxConstraintCinfo::Save(stream);
  const hkpRagdollLimitsData* data = Data();
  if (data == nullptr) return;
  phxWriteRotation(stream, data->m_rotations.m_rotationA);
  phxWriteRotation(stream, data->m_rotations.m_rotationB);
  phxWriteFloat(stream, data->m_coneLimit.m_maxAngle);
  phxWriteFloat(stream, data->m_planesLimit.m_minAngle);
  phxWriteFloat(stream, data->m_planesLimit.m_maxAngle);
  phxWriteFloat(stream, data->m_twistLimit.m_minAngle);
  phxWriteFloat(stream, data->m_twistLimit.m_maxAngle);
}

void phxRagdollLimitsConstraintCinfo::AddViewerStrings(NiViewerStringsArray* strings) const {
  phxConstraintCinfo::AddViewerStrings(strings);
  const hkpRagdollLimitsData* data = Data();
  // The base strings are already in the list at this point; a missing list or data object just
  // ends the method without the limits.
  if (strings == nullptr || data == nullptr) return;
  strings->push_back(NiGetViewerString("ConeMinAngle", data->m_coneLimit.m_maxAngle));
  strings->push_back(NiGetViewerString("PlaneMinAngle", data->m_planesLimit.m_minAngle));
  strings->push_back(NiGetViewerString("PlaneMaxAngle", data->m_planesLimit.m_maxAngle));
  strings->push_back(NiGetViewerString("TwistMinAngle", data->m_twistLimit.m_minAngle));
  strings->push_back(NiGetViewerString("TwistMaxAngle", data->m_twistLimit.m_maxAngle));
}
