#pragma once
// phxPointToPathConstraintCinfo: the info of point-to-path data, for nested
// records only (no wrapper reads it from a model stream). Its own fields:
// maxFrictionForce (f32), angularConstrainedDOF (u8), then both
// transform_OS_KS transforms. The path itself is not stored.

#include "Platform/Havok/hkpConstraintData.h"
#include "QXHavok/phxConstraintCinfo.h"

class phxPointToPathConstraintCinfo : public phxConstraintCinfo {
 public:
  void CloneData(hkpConstraintData* target, const NiCloningProcess& cloning) override;
  void Load(NiStream& stream) override;
  void Save(NiStream& stream) override;
  uint32_t EnsureData() override;
  hkpPointToPathConstraintData* Data() const { return static_cast<hkpPointToPathConstraintData*>(m_data); }
};
