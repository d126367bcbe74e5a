/*
 * Holds a shape at a transform and puts that pair to its world as sweep and penetration queries,
 * while a ray against the shape alone goes straight to Bullet and needs no world. The rotation is
 * stored twice, as matrix and as quaternion, and both setters keep the two in step. For a callback
 * shape the code remembers the overlapping bodies in m_overlapping and tells of the differences
 * when the world asks for an update, removes an entity or lets the phantom go. The world sets and
 * clears m_world, on which the queries depend.
 */
#include "Platform/Havok/hkpSimpleShapePhantom.h"

#include "Platform/Havok/hkRotationQuaternion.h"
#include "Platform/Havok/hkpAllCdPointCollector.h"
#include "Platform/Havok/hkpPhantomCallbackShape.h"

#include <algorithm>

#include <cmath>

#include <btBulletDynamicsCommon.h>

// The quaternion is derived from the matrix here, so getRotation agrees with the transform from
// the start.
hkpSimpleShapePhantom::hkpSimpleShapePhantom(std::shared_ptr<hkpShape> shape, const hkTransform& transform,
                                             uint32_t collisionFilterInfo)
    : m_shape(std::move(shape)), m_transform(transform), m_collisionFilterInfo(collisionFilterInfo) {
  m_rotation = hkQuaternionFromRotation(transform.m_rotation);
}

// The world holds phantoms by raw pointer, so the phantom must take itself out. That removal ends
// in leaveAll, so a callback shape still set here must be alive to hear it.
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

bool hkpSimpleShapePhantom::castRayAgainstShape(const hkVector4& from, const hkVector4& to, float& fraction,
                                                hkVector4& point, hkVector4& normal) const {
  // Works without a world. The three outputs are written on a hit and keep their old values
  // otherwise.
  btCollisionShape* shape = m_shape != nullptr ? m_shape->GetBulletShape() : nullptr;
  if (shape == nullptr) return false;
  const hkRotation& r = m_transform.m_rotation;
  btTransform place;
  // hkRotation stores columns while btMatrix3x3 takes rows, hence the interleaved order of the
  // arguments.
  place.setBasis(btMatrix3x3(r.m_col0.x, r.m_col1.x, r.m_col2.x, r.m_col0.y, r.m_col1.y, r.m_col2.y, r.m_col0.z,
                             r.m_col1.z, r.m_col2.z));
  place.setOrigin(btVector3(m_transform.m_translation.x, m_transform.m_translation.y, m_transform.m_translation.z));
  // A stand-in object: the phantom has no Bullet object of its own.
  btCollisionObject object;
  object.setCollisionShape(shape);
  object.setWorldTransform(place);
  const btVector3 start(from.x, from.y, from.z), end(to.x, to.y, to.z);
  btCollisionWorld::ClosestRayResultCallback result(start, end);
  btTransform rayFrom, rayTo;
  rayFrom.setIdentity();
  rayFrom.setOrigin(start);
  rayTo.setIdentity();
  rayTo.setOrigin(end);
  btCollisionWorld::rayTestSingle(rayFrom, rayTo, &object, shape, place, result);
  if (!result.hasHit()) return false;
  fraction = float(result.m_closestHitFraction);
  point = {float(result.m_hitPointWorld.x()), float(result.m_hitPointWorld.y()), float(result.m_hitPointWorld.z()), 0.0f};
  normal = {float(result.m_hitNormalWorld.x()), float(result.m_hitNormalWorld.y()), float(result.m_hitNormalWorld.z()),
            0.0f};
  return true;
}

void hkpSimpleShapePhantom::setTransform(const hkTransform& transform) {
  m_rotation = hkQuaternionFromRotation(transform.m_rotation);
  m_transform = transform;
}

void hkpSimpleShapePhantom::setRotation(const hkQuaternion& rotation) {
  const float length = std::sqrt(rotation.x * rotation.x + rotation.y * rotation.y + rotation.z * rotation.z +
                                 rotation.w * rotation.w);
  // Written as a negation so that a NaN length is refused as well as zero; the old rotation then
  // stays.
  if (!(length > 0.0f)) return;
  const float x = rotation.x / length, y = rotation.y / length, z = rotation.z / length, w = rotation.w / length;
  m_rotation = {x, y, z, w};
  hkRotation& r = m_transform.m_rotation;
  // For a quarter turn about z, (0, 0, 0.7071, 0.7071), m_col0 becomes about (0, 1, 0) and m_col1
  // about (-1, 0, 0).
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
  // Stored before any event goes out, so a callback that reads the overlaps sees the new state.
  // With before {A, B} and now {B, C}, A leaves, C enters and B is not mentioned.
  m_overlapping = now;
  for (const hkpEntity* entity : before) {
    // The callback shape is tested for every event because an earlier one may have cleared it.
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
  // Erased before the event, so the callback no longer finds the entity among the overlaps.
  m_overlapping.erase(found);
  if (m_callbackShape != nullptr) m_callbackShape->phantomLeaveEvent(this, entity);
}

void hkpSimpleShapePhantom::leaveAll() {
  const std::vector<const hkpEntity*> before = std::move(m_overlapping);
  // A moved-from vector has no specified contents, so it is cleared before callbacks can look at
  // it.
  m_overlapping.clear();
  for (const hkpEntity* entity : before) {
    if (m_callbackShape != nullptr) m_callbackShape->phantomLeaveEvent(this, entity);
  }
}
