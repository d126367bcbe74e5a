#include "Platform/Havok/hkpSimpleShapePhantom.h"

#include "Platform/Havok/hkpAllCdPointCollector.h"

#include <cmath>

hkpSimpleShapePhantom::hkpSimpleShapePhantom(std::shared_ptr<hkpShape> shape, const hkTransform& transform)
    : m_shape(std::move(shape)), m_transform(transform) {}

hkpSimpleShapePhantom::~hkpSimpleShapePhantom() {
  if (m_world != nullptr) m_world->removePhantom(this);
}

void hkpSimpleShapePhantom::linearCast(const hkVector4& to, hkpAllCdPointCollector& collector) const {
  if (m_world == nullptr || m_shape == nullptr) return;
  m_world->linearCast(*m_shape, m_transform, to, collector);
}

void hkpSimpleShapePhantom::setTransform(const hkTransform& transform) {
  // m[row][column]: the columns are the basis vectors.
  const hkRotation& r = transform.m_rotation;
  const float m00 = r.m_col0.x, m01 = r.m_col1.x, m02 = r.m_col2.x;
  const float m10 = r.m_col0.y, m11 = r.m_col1.y, m12 = r.m_col2.y;
  const float m20 = r.m_col0.z, m21 = r.m_col1.z, m22 = r.m_col2.z;
  hkQuaternion q;
  const float trace = m00 + m11 + m22;
  if (trace > 0.0f) {
    const float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  m_rotation = q;
  m_transform = transform;
}

void hkpSimpleShapePhantom::setRotation(const hkQuaternion& rotation) {
  const float length = std::sqrt(rotation.x * rotation.x + rotation.y * rotation.y + rotation.z * rotation.z +
                                 rotation.w * rotation.w);
  if (!(length > 0.0f)) return;
  const float x = rotation.x / length, y = rotation.y / length, z = rotation.z / length, w = rotation.w / length;
  m_rotation = {x, y, z, w};
  hkRotation& r = m_transform.m_rotation;
  r.m_col0 = {1 - 2 * (y * y + z * z), 2 * (x * y + w * z), 2 * (x * z - w * y), 0.0f};
  r.m_col1 = {2 * (x * y - w * z), 1 - 2 * (x * x + z * z), 2 * (y * z + w * x), 0.0f};
  r.m_col2 = {2 * (x * z + w * y), 2 * (y * z - w * x), 1 - 2 * (x * x + y * y), 0.0f};
}
