#include "QXHavok/phxBoxShape.h"

#include "QXHavok/PhysicsGlue.h"

const NiRTTI phxBoxShape::ms_RTTI("phxBoxShape", &phxShape::ms_RTTI);

phxBoxShape::phxBoxShape(const hkVector4& halfExtents, float radius)
    : m_shape(std::make_shared<hkpBoxShape>(halfExtents, radius)) {}

phxBoxShape::phxBoxShape(const NiPoint3& worldHalfExtents)
    : phxBoxShape(ConvertWorldToPhysicsUnits(worldHalfExtents), 0.0f) {}
