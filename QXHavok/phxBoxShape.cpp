#include "QXHavok/phxBoxShape.h"

phxBoxShape::phxBoxShape(const hkVector4& halfExtents, float radius)
    : m_shape(std::make_shared<hkpBoxShape>(halfExtents, radius)) {}
