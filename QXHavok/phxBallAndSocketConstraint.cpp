/*
 * Creates, clones and streams the data of a ball joint, which consists of two pivots. Each
 * override deals with the pivots and leaves the rest to phxConstraintCinfo: Load and Save call it
 * first, CloneData calls it last with the finished data.
 */
#include "QXHavok/phxBallAndSocketConstraint.h"

#include "Platform/Gamebryo/NiCloningProcess.h"
#include "QXHavok/phxSerializable.h"

const NiRTTI phxBallAndSocketConstraint::ms_RTTI("phxBallAndSocketConstraint", &phxConstraint::ms_RTTI);

uint32_t phxBallAndSocketConstraintCinfo::EnsureData() {
  if (m_data == nullptr) {
    auto* data = new hkpBallAndSocketConstraintData();
    SetData(data);
    // The reference from new is dropped only after SetData has taken the data, so the info stays
    // its holder.
    data->removeReference();
  }
  return sizeof(hkpBallAndSocketConstraintData);
}

void phxBallAndSocketConstraintCinfo::CloneData(hkpConstraintData* target, const NiCloningProcess& cloning) {
  // A target passed in goes to the base untouched; pivots are copied and scaled only into data
  // made here.
  if (target == nullptr) {
    auto* data = new hkpBallAndSocketConstraintData();
    const float scale = GetCloningScale(cloning);
    if (const hkpBallAndSocketConstraintData* from = Data()) {
      data->m_pivots = from->m_pivots;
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

void phxBallAndSocketConstraintCinfo::Load(NiStream& stream) {
  phxConstraintCinfo::Load(stream);
  auto* data = Data();
  // Without data no pivot is read, just as Save writes none.
  if (data == nullptr) return;
  phxReadVector(stream, data->m_pivots.m_translationA);
  phxReadVector(stream, data->m_pivots.m_translationB);
}

void phxBallAndSocketConstraintCinfo::Save(NiStream& stream) {
  phxConstraintCinfo::Save(stream);
  const auto* data = Data();
  if (data == nullptr) return;
  phxWriteVector(stream, data->m_pivots.m_translationA);
  phxWriteVector(stream, data->m_pivots.m_translationB);
}
