/*
 * Manages the construction info of a constraint that ties two pivots together at a set length:
 * making the kit data, cloning it with a scale, and streaming it. Load and Save let the base class
 * go first and then move pivot A, pivot B and the length, in that shared order.
 */
#include "QXHavok/phxStiffSpringConstraint.h"

#include "Platform/Gamebryo/NiCloningProcess.h"
#include "QXHavok/phxSerializable.h"

const NiRTTI phxStiffSpringConstraint::ms_RTTI("phxStiffSpringConstraint", &phxConstraint::ms_RTTI);

// Existing data is kept. New data is handed to SetData before the creator's reference is dropped,
// so the info remains its holder. The size returned is that of the kit struct in memory, not of
// the stream block.
uint32_t phxStiffSpringConstraintCinfo::EnsureData() {
  if (m_data == nullptr) {
    auto* data = new hkpStiffSpringConstraintData();
    SetData(data);
    data->removeReference();
  }
  return sizeof(hkpStiffSpringConstraintData);
}

void phxStiffSpringConstraintCinfo::CloneData(hkpConstraintData* target, const NiCloningProcess& cloning) {
  // Only a null target is filled here; one passed in goes to the base as it is. At scale 2 a pivot
  // at x = 1.5 moves to 3.0 while a length of 4.0 stays 4.0. Without source data the new object
  // keeps its defaults.
  if (target == nullptr) {
    auto* data = new hkpStiffSpringConstraintData();
    const float scale = GetCloningScale(cloning);
    if (const hkpStiffSpringConstraintData* from = Data()) {
      data->m_pivots = from->m_pivots;
      // The length is kept as it is: only the pivots scale.
      data->m_spring.m_length = from->m_spring.m_length;
      if (scale != 1.0f) {
        Scale(data->m_pivots.m_translationA, scale);
        Scale(data->m_pivots.m_translationB, scale);
      }
    }
    (void)scale;
    target = data;
  }
  phxConstraintCinfo::CloneData(target, cloning);
}

void phxStiffSpringConstraintCinfo::Load(NiStream& stream) {
  phxConstraintCinfo::Load(stream);
  auto* data = Data();
  // Without data none of the three fields is read; Save leaves them out in the same case.
  if (data == nullptr) return;
  phxReadVector(stream, data->m_pivots.m_translationA);
  phxReadVector(stream, data->m_pivots.m_translationB);
  data->m_spring.m_length = phxReadFloat(stream);
}

void phxStiffSpringConstraintCinfo::Save(NiStream& stream) {
  phxConstraintCinfo::Save(stream);
  const auto* data = Data();
  if (data == nullptr) return;
  phxWriteVector(stream, data->m_pivots.m_translationA);
  phxWriteVector(stream, data->m_pivots.m_translationB);
  phxWriteFloat(stream, data->m_spring.m_length);
}
