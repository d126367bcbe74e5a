/*
 * Creates, copies and streams the constraint's own fields, with the base handling the common part
 * first on load and save. Without data, only the base part is streamed.
 */
#include "QXHavok/phxPointToPathConstraintCinfo.h"

uint32_t phxPointToPathConstraintCinfo::EnsureData() {
  if (m_data == nullptr) {
    auto* data = new hkpPointToPathConstraintData();
    SetData(data);
    // Drops the reference from construction, leaving the data held by this info through SetData.
    data->removeReference();
  }
  return sizeof(hkpPointToPathConstraintData);
}

// A null target means that this class must make the data; the base is then given a real object to
// complete. Scaling touches only the translations: at scale 2 an offset of 3 becomes 6, while
// rotation, friction and the constrained-axes value stay.
void phxPointToPathConstraintCinfo::CloneData(hkpConstraintData* target, const NiCloningProcess& cloning) {
  if (target == nullptr) {
    auto* data = new hkpPointToPathConstraintData();
    const float scale = GetCloningScale(cloning);
    if (const hkpPointToPathConstraintData* from = Data()) {
      data->m_maxFrictionForce = from->m_maxFrictionForce;
      data->m_angularConstrainedDOF = from->m_angularConstrainedDOF;
      data->m_transform_OS_KS[0] = from->m_transform_OS_KS[0];
      data->m_transform_OS_KS[1] = from->m_transform_OS_KS[1];
      if (scale != 1.0f) {
        Scale(data->m_transform_OS_KS[0].m_translation, scale);
        Scale(data->m_transform_OS_KS[1].m_translation, scale);
      }
    }
    target = data;
  }
  phxConstraintCinfo::CloneData(target, cloning);
}

// The reads must mirror the order of the writes in Save.
void phxPointToPathConstraintCinfo::Load(NiStream& stream) {
  phxConstraintCinfo::Load(stream);
  hkpPointToPathConstraintData* data = Data();
  if (data == nullptr) return;
  data->m_maxFrictionForce = phxReadFloat(stream);
  stream.Read(data->m_angularConstrainedDOF);
  phxReadTransform(stream, data->m_transform_OS_KS[0]);
  phxReadTransform(stream, data->m_transform_OS_KS[1]);
}

void phxPointToPathConstraintCinfo::Save(NiStream& stream) {
  phxConstraintCinfo::Save(stream);
  const hkpPointToPathConstraintData* data = Data();
  if (data == nullptr) return;
  phxWriteFloat(stream, data->m_maxFrictionForce);
  stream.Write(data->m_angularConstrainedDOF);
  phxWriteTransform(stream, data->m_transform_OS_KS[0]);
  phxWriteTransform(stream, data->m_transform_OS_KS[1]);
}
