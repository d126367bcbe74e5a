/*
 * Gives the constraint record default generic data, as the target of a clone or when the record
 * has none.
 */
#include "QXHavok/phxGenericConstraint.h"

const NiRTTI phxGenericConstraint::ms_RTTI("phxGenericConstraint", &phxConstraint::ms_RTTI);

void phxGenericConstraintCinfo::CloneData(hkpConstraintData* target, const NiCloningProcess& cloning) {
  // Nothing to copy: a default generic data.
  if (target == nullptr) target = new hkpGenericConstraintData();
  phxConstraintCinfo::CloneData(target, cloning);
}

uint32_t phxGenericConstraintCinfo::EnsureData() {
  if (m_data == nullptr) {
    auto* data = new hkpGenericConstraintData();
    SetData(data);
    // Drops the reference held since creation, leaving the data to the record.
    data->removeReference();
  }
  return sizeof(hkpGenericConstraintData);
}
