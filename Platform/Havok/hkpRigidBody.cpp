/*
 * Wraps Bullet shapes and one Bullet rigid body behind the kit's types, converting between the
 * kit's column vectors and Bullet's row matrices. Pose, velocities, friction and sleep state live
 * in the Bullet body, while mass, motion type and filter info are kept beside it. ApplyMotionType
 * brings flags, mass and activation in line with the motion type, and runs at construction and
 * after a change of type or shape. Sleeping and frozen are different states: Bullet's own
 * activate() ends sleep but does not lift DISABLE_SIMULATION.
 */
#include "Platform/Havok/hkpRigidBody.h"

#include <btBulletDynamicsCommon.h>

#include "Platform/Havok/hkpEntityListenerTable.h"

hkpShape::hkpShape(btCollisionShape* shape) : m_shape(shape) {}
hkpShape::~hkpShape() = default;

void hkpShape::SetBulletShape(btCollisionShape* shape) { m_shape.reset(shape); }

// Lets a derived destructor drop its compound while the children still exist. The base destructor
// would be too late, since derived members are destroyed before it runs.
void hkpShape::ReleaseBulletShape() { m_shape.reset(); }

hkpBoxShape::hkpBoxShape(const hkVector4& halfExtents, float radius)
    : hkpShape(new btBoxShape(btVector3(halfExtents.x, halfExtents.y, halfExtents.z))),
      m_halfExtents(halfExtents),
      m_radius(radius) {
  // The margin does not enlarge the box: btBoxShape takes it out of its inner dimensions, so the
  // half extents stay the outer size.
  GetBulletShape()->setMargin(radius);
}

// Built as a compound with one child, because a Bullet capsule is centred on the origin while this
// segment can lie anywhere. The child's transform carries the segment's midpoint and direction.
hkpCapsuleShape::hkpCapsuleShape(const hkVector4& vertexA, const hkVector4& vertexB, float radius)
    : m_vertexA(vertexA), m_vertexB(vertexB), m_radius(radius) {
  const btVector3 a(vertexA.x, vertexA.y, vertexA.z);
  const btVector3 b(vertexB.x, vertexB.y, vertexB.z);
  const btVector3 axis = b - a;
  const btScalar length = axis.length();
  auto* compound = new btCompoundShape(false);
  btTransform place;
  place.setIdentity();
  place.setOrigin((a + b) * btScalar(0.5));
  // Two ends that coincide give no direction to divide out; the turn is skipped and a sphere
  // stands in below.
  if (length > SIMD_EPSILON) {
    // Bullet's capsule runs along y: turn y onto the segment.
    const btVector3 up(0, 1, 0);
    const btVector3 direction = axis / length;
    const btVector3 cross = up.cross(direction);
    const btScalar dot = up.dot(direction);
    // The cross product vanishes when the segment lies along y: +y needs no turn, and -y gets half
    // a turn about x. Other directions turn about the cross product by the angle whose cosine is
    // dot. For a segment along +x that is 90 degrees about -z.
    if (cross.length2() > SIMD_EPSILON) {
      place.setRotation(btQuaternion(cross.normalized(), btAcos(btClamped(dot, btScalar(-1), btScalar(1)))));
    } else if (dot < 0) {
      place.setRotation(btQuaternion(btVector3(1, 0, 0), SIMD_PI));
    }
  }
  // Bullet's capsule height is the distance between the end centres, without the caps. Ends at y =
  // 0 and y = 2 with radius 0.5 give height 2 and a total length of 3.
  m_core.reset(length > SIMD_EPSILON ? static_cast<btConvexShape*>(new btCapsuleShape(radius, length))
                                     : static_cast<btConvexShape*>(new btSphereShape(radius)));
  compound->addChildShape(place, m_core.get());
  SetBulletShape(compound);
}

// The compound holds a plain pointer to m_core, so it goes first; m_core follows with the members.
hkpCapsuleShape::~hkpCapsuleShape() { ReleaseBulletShape(); }

hkpTransformShape::hkpTransformShape(std::shared_ptr<hkpShape> child, const hkTransform& transform)
    : m_child(std::move(child)), m_transform(transform) {
  auto* compound = new btCompoundShape(false);
  // Without a child shape the compound stays empty, so the body still gets a valid shape that
  // collides with nothing.
  if (m_child != nullptr && m_child->GetBulletShape() != nullptr) {
    const hkRotation& r = transform.m_rotation;
    btTransform place;
    // btMatrix3x3 takes its values row by row, so each group of three is one component of the
    // three columns.
    place.setBasis(btMatrix3x3(r.m_col0.x, r.m_col1.x, r.m_col2.x, r.m_col0.y, r.m_col1.y, r.m_col2.y, r.m_col0.z,
                               r.m_col1.z, r.m_col2.z));
    place.setOrigin(btVector3(transform.m_translation.x, transform.m_translation.y, transform.m_translation.z));
    compound->addChildShape(place, m_child->GetBulletShape());
  }
  SetBulletShape(compound);
}

// The compound goes before the child it points at.
hkpTransformShape::~hkpTransformShape() { ReleaseBulletShape(); }

void hkpShape::getAabb(const hkTransform& transform, float tolerance, hkAabb& out) const {
  const hkRotation& r = transform.m_rotation;
  btTransform t;
  t.setBasis(btMatrix3x3(r.m_col0.x, r.m_col1.x, r.m_col2.x, r.m_col0.y, r.m_col1.y, r.m_col2.y, r.m_col0.z, r.m_col1.z,
                         r.m_col2.z));
  t.setOrigin(btVector3(transform.m_translation.x, transform.m_translation.y, transform.m_translation.z));
  // Without a Bullet shape the transform is not used: the box is the origin grown by tolerance.
  btVector3 low(0, 0, 0), high(0, 0, 0);
  if (btCollisionShape* shape = GetBulletShape()) shape->getAabb(t, low, high);
  // Bullet grows convex boxes by their margin already.
  out.m_min = {float(low.x()) - tolerance, float(low.y()) - tolerance, float(low.z()) - tolerance, 0.0f};
  out.m_max = {float(high.x()) + tolerance, float(high.y()) + tolerance, float(high.z()) + tolerance, 0.0f};
}

namespace {
// The rotation matrix (kit columns) of a quaternion (x, y, z, w).
hkRotation hkpRigidBodyRotationOf(const float q[4]) {
  // The quaternion need not have unit length, since Bullet divides by its squared length, but it
  // must not be zero.
  btMatrix3x3 basis(btQuaternion(q[0], q[1], q[2], q[3]));
  hkRotation out;
  out.m_col0 = {float(basis[0][0]), float(basis[1][0]), float(basis[2][0]), 0.0f};
  out.m_col1 = {float(basis[0][1]), float(basis[1][1]), float(basis[2][1]), 0.0f};
  out.m_col2 = {float(basis[0][2]), float(basis[1][2]), float(basis[2][2]), 0.0f};
  return out;
}

// Compares exactly, without a tolerance, so the smallest move since creation counts as a move in
// getCinfo.
bool hkpRigidBodySameTransform(const hkTransform& a, const hkTransform& b) {
  const float* x = &a.m_rotation.m_col0.x;
  const float* y = &b.m_rotation.m_col0.x;
  for (int i = 0; i < 16; ++i)
    if (x[i] != y[i]) return false;
  return a.m_translation.x == b.m_translation.x && a.m_translation.y == b.m_translation.y &&
         a.m_translation.z == b.m_translation.z;
}

// Decides which types may have mass. It tests a range of the enum, so the order of hkpMotionType
// matters: a type placed between the two ends counts as moving.
bool hkpRigidBodyMoves(hkpMotionType type) {
  return (type >= hkpMotionType::MOTION_DYNAMIC && type <= hkpMotionType::MOTION_BOX_INERTIA) ||
         type == hkpMotionType::MOTION_THIN_BOX_INERTIA;
}
}  // namespace

const btCollisionObject* hkpRigidBody::getCollidable() const { return m_body.get(); }

hkpRigidBody::hkpRigidBody(const hkpRigidBodyCinfo& info)
    : m_shape(info.m_shape), m_motionType(info.m_motionType), m_mass(info.m_mass), m_info(info) {
  // The shape is held in m_shape alone; a second reference here would keep the old shape alive
  // after setShape.
  m_info.m_shape.reset();
  m_maxLinearVelocity = info.m_maxLinearVelocity;
  btTransform start;
  start.setIdentity();
  start.setOrigin(btVector3(info.m_position.x, info.m_position.y, info.m_position.z));
  btCollisionShape* shape = m_shape != nullptr ? m_shape->GetBulletShape() : nullptr;
  const bool moves = hkpRigidBodyMoves(m_motionType);
  btVector3 inertia(0, 0, 0);
  // Bullet reads mass 0 as immovable, so a type that does not move, or a mass of zero or less,
  // passes 0 and skips the inertia.
  const float mass = moves && m_mass > 0.0f ? m_mass : 0.0f;
  if (shape != nullptr && mass > 0.0f) shape->calculateLocalInertia(mass, inertia);
  btRigidBody::btRigidBodyConstructionInfo construction(mass, nullptr, shape, inertia);
  // When the quaternion is flagged as given, it wins over the matrix.
  const hkRotation r = info.m_hasRotationQuaternion ? hkpRigidBodyRotationOf(info.m_rotationQuaternion) : info.m_rotation;
  start.setBasis(btMatrix3x3(r.m_col0.x, r.m_col1.x, r.m_col2.x, r.m_col0.y, r.m_col1.y, r.m_col2.y, r.m_col0.z,
                             r.m_col1.z, r.m_col2.z));
  // No motion state was passed above, so Bullet takes the starting pose from this field.
  construction.m_startWorldTransform = start;
  construction.m_friction = info.m_friction;
  construction.m_restitution = info.m_restitution;
  construction.m_linearDamping = btClamped(info.m_linearDamping, 0.0f, 1.0f);
  construction.m_angularDamping = btClamped(info.m_angularDamping, 0.0f, 1.0f);
  m_body = std::make_unique<btRigidBody>(construction);
  // Lets code that holds only the Bullet object find its way back to this body.
  m_body->setUserPointer(this);
  m_collisionFilterInfo = info.m_collisionFilterInfo;
  ApplyMotionType();
  if (moves) {
    m_body->setLinearVelocity(btVector3(info.m_linearVelocity.x, info.m_linearVelocity.y, info.m_linearVelocity.z));
    m_body->setAngularVelocity(btVector3(info.m_angularVelocity.x, info.m_angularVelocity.y, info.m_angularVelocity.z));
  }
  // Read back from Bullet rather than copied from info, so rounding in the conversion does not
  // make an untouched body look moved.
  m_createdTransform = getTransform();
}

void hkpRigidBody::getCinfo(hkpRigidBodyCinfo& out) const {
  out = m_info;
  out.m_shape = m_shape;
  out.m_motionType = m_motionType;
  out.m_mass = m_mass;
  out.m_friction = getFriction();
  out.m_restitution = getRestitution();
  out.m_collisionFilterInfo = m_collisionFilterInfo;
  out.m_maxLinearVelocity = m_maxLinearVelocity;
  const hkTransform now = getTransform();
  // At its created pose the body returns the position and rotation it was given, bit for bit.
  // Otherwise the live pose replaces them, as matrix and as quaternion, so that both forms agree.
  if (!hkpRigidBodySameTransform(now, m_createdTransform)) {
    out.m_position = now.m_translation;
    out.m_rotation = now.m_rotation;
    out.m_hasRotationQuaternion = true;
    getRotation(out.m_rotationQuaternion);
  }
  if (hkpRigidBodyMoves(m_motionType)) {
    out.m_linearVelocity = getLinearVelocity();
    out.m_angularVelocity = getAngularVelocity();
  }
}

float hkpRigidBody::getRestitution() const { return float(m_body->getRestitution()); }

void hkpRigidBody::setRestitution(float restitution) { m_body->setRestitution(restitution); }

void hkpRigidBody::getRotation(float quaternion[4]) const {
  const btQuaternion q = m_body->getWorldTransform().getRotation();
  quaternion[0] = float(q.x());
  quaternion[1] = float(q.y());
  quaternion[2] = float(q.z());
  quaternion[3] = float(q.w());
}

void hkpRigidBody::setPositionAndRotation(const hkVector4& position, const float quaternion[4]) {
  hkTransform transform;
  transform.m_rotation = hkpRigidBodyRotationOf(quaternion);
  transform.m_translation = position;
  setTransform(transform);
}

hkpRigidBody::~hkpRigidBody() {
  // Leaves the world before the table forgets the body; the other way round, its entity listeners
  // would be gone before they could hear of the removal.
  if (hkpWorld* world = getWorld()) world->removeEntity(this);
  hkpEntityListenerTable::Forget(this);
}

void hkpRigidBody::setMass(float mass) {
  // Remembered even for a type that does not move: ApplyMotionType picks it up once setMotionType
  // makes the body move.
  m_mass = mass;
  if (!hkpRigidBodyMoves(m_motionType)) return;
  btVector3 inertia(0, 0, 0);
  const float moving = m_mass > 0.0f ? m_mass : 0.0f;
  if (moving > 0.0f && m_body->getCollisionShape() != nullptr) m_body->getCollisionShape()->calculateLocalInertia(moving, inertia);
  m_body->setMassProps(moving, inertia);
  // setMassProps sets only the local inertia; the world-space tensor has to be refreshed from it.
  m_body->updateInertiaTensor();
}

void hkpRigidBody::ApplyMotionType() {
  // Both flags are cleared first, so nothing of the previous type survives a change from fixed or
  // keyframed to moving.
  int flags = m_body->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  if (m_motionType == hkpMotionType::MOTION_KEYFRAMED || m_motionType == hkpMotionType::MOTION_CHARACTER) {
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    // Keeps Bullet from putting the body to sleep. The state holds until forceActivationState
    // replaces it, as the moving branch below does.
    m_body->setActivationState(DISABLE_DEACTIVATION);
  } else if (m_motionType == hkpMotionType::MOTION_FIXED || m_motionType == hkpMotionType::MOTION_INVALID) {
    flags |= btCollisionObject::CF_STATIC_OBJECT;
  }
  m_body->setCollisionFlags(flags);
  // Only a moving body has mass; one that starts or stops moving takes its
  // mass (and is woken) or gives it up.
  const bool moves = hkpRigidBodyMoves(m_motionType);
  btVector3 inertia(0, 0, 0);
  const float mass = moves && m_mass > 0.0f ? m_mass : 0.0f;
  if (mass > 0.0f && m_body->getCollisionShape() != nullptr) m_body->getCollisionShape()->calculateLocalInertia(mass, inertia);
  // For mass 0 Bullet also sets its static flag here, so a moving type without mass ends up
  // static.
  m_body->setMassProps(mass, inertia);
  m_body->updateInertiaTensor();
  if (moves) {
    // Forced, because setActivationState and activate leave DISABLE_DEACTIVATION and
    // DISABLE_SIMULATION as they are. It therefore also ends a freeze and undoes
    // enableDeactivation(false).
    m_body->forceActivationState(ACTIVE_TAG);
    m_body->activate(true);
  } else if (m_motionType != hkpMotionType::MOTION_KEYFRAMED) {
    // Types that stand still drop leftover velocity; a keyframed body keeps the velocity it was
    // given.
    m_body->setLinearVelocity(btVector3(0, 0, 0));
    m_body->setAngularVelocity(btVector3(0, 0, 0));
  }
}

void hkpRigidBody::setMotionType(hkpMotionType type) {
  if (type == m_motionType) return;
  hkpWorld* world = getWorld();
  // Held over the change and the refiling together, so a step under the same lock cannot meet the
  // new type while the body is still filed under the old one.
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
  WakeOnTransformChange();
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
  // Bullet keeps this pose apart from the world transform; it is moved too, so nothing worked out
  // from it spans the jump.
  m_body->setInterpolationWorldTransform(t);
  WakeOnTransformChange();
}

void hkpRigidBody::WakeOnTransformChange() {
  // A frozen body stays frozen; fixed and keyframed bodies have no sleep to leave.
  const hkpWorld* world = getWorld();
  if (world == nullptr || !world->shouldActivateOnRigidBodyTransformChange()) return;
  if (!hkpRigidBodyMoves(m_motionType) || m_motionType == hkpMotionType::MOTION_KEYFRAMED) return;
  if (m_body->getActivationState() != DISABLE_SIMULATION) m_body->activate(true);
}

float hkpRigidBody::getFriction() const { return float(m_body->getFriction()); }

void hkpRigidBody::setFriction(float friction) { m_body->setFriction(friction); }

hkVector4 hkpRigidBody::getLinearVelocity() const {
  const btVector3& v = m_body->getLinearVelocity();
  return {float(v.x()), float(v.y()), float(v.z()), 0.0f};
}

void hkpRigidBody::setLinearVelocity(const hkVector4& velocity) {
  m_body->setLinearVelocity(btVector3(velocity.x, velocity.y, velocity.z));
  // Setting zero leaves a sleeping body asleep.
  if (velocity.x != 0.0f || velocity.y != 0.0f || velocity.z != 0.0f) m_body->activate(true);
}

void hkpRigidBody::applyForce(float deltaTime, const hkVector4& force) {
  if (m_motionType == hkpMotionType::MOTION_FIXED || m_motionType == hkpMotionType::MOTION_KEYFRAMED) return;
  // Applied at once as force times time: 100 over 0.02 s is an impulse of 2, which gives a mass of
  // 4 a velocity change of 0.5.
  m_body->applyCentralImpulse(btVector3(force.x, force.y, force.z) * deltaTime);
}

void hkpRigidBody::applyForce(float deltaTime, const hkVector4& force, const hkVector4& point) {
  if (m_motionType == hkpMotionType::MOTION_FIXED || m_motionType == hkpMotionType::MOTION_KEYFRAMED) return;
  const btVector3 impulse = btVector3(force.x, force.y, force.z) * deltaTime;
  // Bullet takes the point relative to the centre of mass.
  const btVector3 lever = btVector3(point.x, point.y, point.z) - m_body->getCenterOfMassPosition();
  m_body->applyImpulse(impulse, lever);
}

void hkpRigidBody::applyTorque(float deltaTime, const hkVector4& torque) {
  if (m_motionType == hkpMotionType::MOTION_FIXED || m_motionType == hkpMotionType::MOTION_KEYFRAMED) return;
  m_body->applyTorqueImpulse(btVector3(torque.x, torque.y, torque.z) * deltaTime);
}

bool hkpRigidBody::isActive() const {
  // A body that only wants to deactivate still counts as active. NotifyStepped compares this value
  // from step to step.
  return m_body->isActive() && m_body->getActivationState() != DISABLE_SIMULATION;
}

void hkpRigidBody::applyLinearImpulse(const hkVector4& impulse) {
  if (m_motionType == hkpMotionType::MOTION_FIXED || m_motionType == hkpMotionType::MOTION_KEYFRAMED) return;
  // Bullet changes the velocity but does not wake a sleeping body; activate() does that.
  m_body->applyCentralImpulse(btVector3(impulse.x, impulse.y, impulse.z));
}

void hkpRigidBody::applyAngularImpulse(const hkVector4& impulse) {
  if (m_motionType == hkpMotionType::MOTION_FIXED || m_motionType == hkpMotionType::MOTION_KEYFRAMED) return;
  m_body->applyTorqueImpulse(btVector3(impulse.x, impulse.y, impulse.z));
}

bool hkpRigidBody::setShape(std::shared_ptr<hkpShape> shape) {
  // Refused inside a world, where Bullet keeps bounds and contacts worked out from the current
  // shape.
  if (shape == nullptr || getWorld() != nullptr) return false;
  m_shape = std::move(shape);
  m_body->setCollisionShape(m_shape->GetBulletShape());
  // Inertia depends on the shape, so it is worked out again. As a side effect a moving body is
  // woken, even from a freeze.
  ApplyMotionType();
  return true;
}

void hkpRigidBody::activate() {
  // The freeze has to be forced off first: until then Bullet ignores both calls below.
  if (m_body->getActivationState() == DISABLE_SIMULATION) m_body->forceActivationState(ACTIVE_TAG);
  if (m_motionType == hkpMotionType::MOTION_KEYFRAMED) m_body->setActivationState(DISABLE_DEACTIVATION);
  m_body->activate(true);
}

void hkpRigidBody::enableDeactivation(bool enable) {
  if (enable) {
    // Undoes only the no-sleep state; a sleeping or frozen body stays as it is.
    if (m_body->getActivationState() == DISABLE_DEACTIVATION) m_body->forceActivationState(ACTIVE_TAG);
  } else {
    // Being forced, this also wakes a sleeping body and ends a freeze.
    m_body->forceActivationState(DISABLE_DEACTIVATION);
  }
}

bool hkpRigidBody::isDeactivationEnabled() const { return m_body->getActivationState() != DISABLE_DEACTIVATION; }

void hkpRigidBody::requestDeactivation() {
  // Sleep would be weaker than the freeze, since a contact can end it.
  if (m_body->getActivationState() == DISABLE_SIMULATION) return;
  // Forced, so a body with deactivation disabled sleeps too; that setting is lost, and
  // isDeactivationEnabled then returns true.
  m_body->forceActivationState(ISLAND_SLEEPING);
}

void hkpRigidBody::freeze() {
  // Cleared so that the body does not carry on with its old motion when activate() releases it.
  m_body->setLinearVelocity(btVector3(0, 0, 0));
  m_body->setAngularVelocity(btVector3(0, 0, 0));
  m_body->forceActivationState(DISABLE_SIMULATION);
}

hkVector4 hkpRigidBody::getAngularVelocity() const {
  const btVector3& v = m_body->getAngularVelocity();
  return {float(v.x()), float(v.y()), float(v.z()), 0.0f};
}

void hkpRigidBody::setAngularVelocity(const hkVector4& velocity) {
  // Unlike setLinearVelocity, this does not wake a sleeping body.
  m_body->setAngularVelocity(btVector3(velocity.x, velocity.y, velocity.z));
}
