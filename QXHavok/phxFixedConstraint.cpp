/*
 * Makes generic constraint data with the hold-together flag set, both for a clone without a target
 * and for a record without data.
 */
#include "QXHavok/phxFixedConstraint.h"

const NiRTTI phxFixedConstraint::ms_RTTI("phxFixedConstraint", &phxGenericConstraint::ms_RTTI);

hkpGenericConstraintData* phxFixedConstraintCinfo::NewFixedData() {
  auto* data = new hkpGenericConstraintData();
  data->m_holdsBodiesTogether = true;
  return data;
}

void phxFixedConstraintCinfo::CloneData(hkpConstraintData* target, const NiCloningProcess& cloning) {
  // This has to come before the base call, which would fill a null target with plain default data.
  if (target == nullptr) target = NewFixedData();
  phxGenericConstraintCinfo::CloneData(target, cloning);
}

uint32_t phxFixedConstraintCinfo::EnsureData() {
  if (m_data == nullptr) {
    hkpGenericConstraintData* data = NewFixedData();
    SetData(data);
    data->removeReference();
  }
  return sizeof(hkpGenericConstraintData);
}
