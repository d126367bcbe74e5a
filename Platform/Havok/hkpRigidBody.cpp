#include "Platform/Havok/hkpRigidBody.h"

#include <btBulletDynamicsCommon.h>

hkpShape::hkpShape(btCollisionShape* shape) : m_shape(shape) {}
hkpShape::~hkpShape() = default;

void hkpShape::SetBulletShape(btCollisionShape* shape) { m_shape.reset(shape); }

void hkpShape::ReleaseBulletShape() { m_shape.reset(); }

hkpBoxShape::hkpBoxShape(const hkVector4& halfExtents, float radius)
    : hkpShape(new btBoxShape(btVector3(halfExtents.x, halfExtents.y, halfExtents.z))),
      m_halfExtents(halfExtents),
      m_radius(radius) {
  GetBulletShape()->setMargin(radius);
}

hkpRigidBody::hkpRigidBody(const hkpRigidBodyCinfo& info)
    : m_shape(info.m_shape), m_motionType(info.m_motionType), m_mass(info.m_mass) {
  btTransform start;
  start.setIdentity();
  start.setOrigin(btVector3(info.m_position.x, info.m_position.y, info.m_position.z));
  btCollisionShape* shape = m_shape != nullptr ? m_shape->GetBulletShape() : nullptr;
  const bool moves = m_motionType >= hkpMotionType::MOTION_DYNAMIC && m_motionType <= hkpMotionType::MOTION_BOX_INERTIA;
  btVector3 inertia(0, 0, 0);
  const float mass = moves && m_mass > 0.0f ? m_mass : 0.0f;
  if (shape != nullptr && mass > 0.0f) shape->calculateLocalInertia(mass, inertia);
  btRigidBody::btRigidBodyConstructionInfo construction(mass, nullptr, shape, inertia);
  const hkRotation& r = info.m_rotation;
  start.setBasis(btMatrix3x3(r.m_col0.x, r.m_col1.x, r.m_col2.x, r.m_col0.y, r.m_col1.y, r.m_col2.y, r.m_col0.z,
                             r.m_col1.z, r.m_col2.z));
  construction.m_startWorldTransform = start;
  construction.m_friction = info.m_friction;
  m_body = std::make_unique<btRigidBody>(construction);
  m_body->setUserPointer(this);
  m_collisionFilterInfo = info.m_collisionFilterInfo;
  ApplyMotionType();
}

hkpRigidBody::~hkpRigidBody() {
  if (hkpWorld* world = getWorld()) world->removeEntity(this);
}

void hkpRigidBody::ApplyMotionType() {
  int flags = m_body->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  if (m_motionType == hkpMotionType::MOTION_KEYFRAMED) {
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    m_body->setActivationState(DISABLE_DEACTIVATION);
  } else if (m_motionType == hkpMotionType::MOTION_FIXED || m_motionType == hkpMotionType::MOTION_INVALID) {
    flags |= btCollisionObject::CF_STATIC_OBJECT;
  }
  m_body->setCollisionFlags(flags);
  // Only a moving body has mass; one that starts or stops moving takes its
  // mass (and is woken) or gives it up.
  const bool moves = m_motionType >= hkpMotionType::MOTION_DYNAMIC && m_motionType <= hkpMotionType::MOTION_BOX_INERTIA;
  btVector3 inertia(0, 0, 0);
  const float mass = moves && m_mass > 0.0f ? m_mass : 0.0f;
  if (mass > 0.0f && m_body->getCollisionShape() != nullptr) m_body->getCollisionShape()->calculateLocalInertia(mass, inertia);
  m_body->setMassProps(mass, inertia);
  m_body->updateInertiaTensor();
  if (moves) {
    m_body->forceActivationState(ACTIVE_TAG);
    m_body->activate(true);
  } else if (m_motionType != hkpMotionType::MOTION_KEYFRAMED) {
    m_body->setLinearVelocity(btVector3(0, 0, 0));
    m_body->setAngularVelocity(btVector3(0, 0, 0));
  }
}

void hkpRigidBody::setMotionType(hkpMotionType type) {
  if (type == m_motionType) return;
  hkpWorld* world = getWorld();
  if (world != nullptr) world->markForWrite();
  m_motionType = type;
  ApplyMotionType();
  // Bullet files static and moving bodies apart: the body is filed again.
  if (world != nullptr) world->reinsertEntity(this);
  if (world != nullptr) world->unmarkForWrite();
}

hkVector4 hkpRigidBody::getPosition() const {
  const btVector3& p = m_body->getWorldTransform().getOrigin();
  return {float(p.x()), float(p.y()), float(p.z()), 0.0f};
}

void hkpRigidBody::setPosition(const hkVector4& position) {
  btTransform transform = m_body->getWorldTransform();
  transform.setOrigin(btVector3(position.x, position.y, position.z));
  m_body->setWorldTransform(transform);
}

hkTransform hkpRigidBody::getTransform() const {
  const btTransform& t = m_body->getWorldTransform();
  const btMatrix3x3& b = t.getBasis();
  hkTransform out;
  out.m_rotation.m_col0 = {float(b[0][0]), float(b[1][0]), float(b[2][0]), 0.0f};
  out.m_rotation.m_col1 = {float(b[0][1]), float(b[1][1]), float(b[2][1]), 0.0f};
  out.m_rotation.m_col2 = {float(b[0][2]), float(b[1][2]), float(b[2][2]), 0.0f};
  out.m_translation = getPosition();
  return out;
}

void hkpRigidBody::setTransform(const hkTransform& transform) {
  const hkRotation& r = transform.m_rotation;
  btTransform t;
  t.setBasis(btMatrix3x3(r.m_col0.x, r.m_col1.x, r.m_col2.x, r.m_col0.y, r.m_col1.y, r.m_col2.y, r.m_col0.z, r.m_col1.z,
                         r.m_col2.z));
  t.setOrigin(btVector3(transform.m_translation.x, transform.m_translation.y, transform.m_translation.z));
  m_body->setWorldTransform(t);
  m_body->setInterpolationWorldTransform(t);
}

float hkpRigidBody::getFriction() const { return float(m_body->getFriction()); }

void hkpRigidBody::setFriction(float friction) { m_body->setFriction(friction); }

hkVector4 hkpRigidBody::getLinearVelocity() const {
  const btVector3& v = m_body->getLinearVelocity();
  return {float(v.x()), float(v.y()), float(v.z()), 0.0f};
}

void hkpRigidBody::setLinearVelocity(const hkVector4& velocity) {
  m_body->setLinearVelocity(btVector3(velocity.x, velocity.y, velocity.z));
  if (velocity.x != 0.0f || velocity.y != 0.0f || velocity.z != 0.0f) m_body->activate(true);
}

bool hkpRigidBody::isActive() const {
  return m_body->isActive() && m_body->getActivationState() != DISABLE_SIMULATION;
}

void hkpRigidBody::activate() {
  if (m_body->getActivationState() == DISABLE_SIMULATION) m_body->forceActivationState(ACTIVE_TAG);
  if (m_motionType == hkpMotionType::MOTION_KEYFRAMED) m_body->setActivationState(DISABLE_DEACTIVATION);
  m_body->activate(true);
}

void hkpRigidBody::freeze() {
  m_body->setLinearVelocity(btVector3(0, 0, 0));
  m_body->setAngularVelocity(btVector3(0, 0, 0));
  m_body->forceActivationState(DISABLE_SIMULATION);
}

hkVector4 hkpRigidBody::getAngularVelocity() const {
  const btVector3& v = m_body->getAngularVelocity();
  return {float(v.x()), float(v.y()), float(v.z()), 0.0f};
}

void hkpRigidBody::setAngularVelocity(const hkVector4& velocity) {
  m_body->setAngularVelocity(btVector3(velocity.x, velocity.y, velocity.z));
}
