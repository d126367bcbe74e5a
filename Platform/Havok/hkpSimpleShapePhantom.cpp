#include "Platform/Havok/hkpSimpleShapePhantom.h"

#include "Platform/Havok/hkRotationQuaternion.h"
#include "Platform/Havok/hkpAllCdPointCollector.h"
#include "Platform/Havok/hkpPhantomCallbackShape.h"

#include <algorithm>

#include <cmath>

hkpSimpleShapePhantom::hkpSimpleShapePhantom(std::shared_ptr<hkpShape> shape, const hkTransform& transform,
                                             uint32_t collisionFilterInfo)
    : m_shape(std::move(shape)), m_transform(transform), m_collisionFilterInfo(collisionFilterInfo) {
  m_rotation = hkQuaternionFromRotation(transform.m_rotation);
}

hkpSimpleShapePhantom::~hkpSimpleShapePhantom() {
  if (m_world != nullptr) m_world->removePhantom(this);
}

void hkpSimpleShapePhantom::linearCast(const hkVector4& to, hkpAllCdPointCollector& collector) const {
  if (m_world == nullptr || m_shape == nullptr) return;
  m_world->linearCast(*m_shape, m_transform, to, collector);
}

void hkpSimpleShapePhantom::getPenetrations(std::vector<const hkpEntity*>& out) const {
  if (m_world == nullptr || m_shape == nullptr) return;
  m_world->getPenetrations(*m_shape, m_transform, m_collisionFilterInfo, out);
}

void hkpSimpleShapePhantom::setTransform(const hkTransform& transform) {
  m_rotation = hkQuaternionFromRotation(transform.m_rotation);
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

void hkpSimpleShapePhantom::updateOverlaps() {
  if (m_callbackShape == nullptr) return;
  std::vector<const hkpEntity*> now;
  getPenetrations(now);
  // A copy: the shape may change the phantom as it hears.
  const std::vector<const hkpEntity*> before = m_overlapping;
  m_overlapping = now;
  for (const hkpEntity* entity : before) {
    if (std::find(now.begin(), now.end(), entity) == now.end() && m_callbackShape != nullptr)
      m_callbackShape->phantomLeaveEvent(this, entity);
  }
  for (const hkpEntity* entity : now) {
    if (std::find(before.begin(), before.end(), entity) == before.end() && m_callbackShape != nullptr)
      m_callbackShape->phantomEnterEvent(this, entity);
  }
}

void hkpSimpleShapePhantom::entityRemoved(const hkpEntity* entity) {
  auto found = std::find(m_overlapping.begin(), m_overlapping.end(), entity);
  if (found == m_overlapping.end()) return;
  m_overlapping.erase(found);
  if (m_callbackShape != nullptr) m_callbackShape->phantomLeaveEvent(this, entity);
}

void hkpSimpleShapePhantom::leaveAll() {
  const std::vector<const hkpEntity*> before = std::move(m_overlapping);
  m_overlapping.clear();
  for (const hkpEntity* entity : before) {
    if (m_callbackShape != nullptr) m_callbackShape->phantomLeaveEvent(this, entity);
  }
}
