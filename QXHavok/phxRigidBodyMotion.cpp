// phxRigidBody's driven motion: activation, and the velocities that carry a
// body to a target transform (keyframed following) or blend towards it.

#include "QXHavok/phxRigidBody.h"

#include <cmath>

#include "QXHavok/PhysicsGlue.h"
#include "QXHavok/phxWorld.h"

namespace {

hkQuaternion Multiply(const hkQuaternion& a, const hkQuaternion& b) {
  return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
          a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

hkQuaternion Conjugate(const hkQuaternion& q) { return {-q.x, -q.y, -q.z, q.w}; }

hkQuaternion Normalised(const hkQuaternion& q) {
  const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  if (length <= 0.0f) return {};
  return {q.x / length, q.y / length, q.z / length, q.w / length};
}

// v rotated by the unit quaternion q.
hkVector4 Rotate(const hkQuaternion& q, const hkVector4& v) {
  const hkQuaternion p{v.x, v.y, v.z, 0.0f};
  const hkQuaternion r = Multiply(Multiply(q, p), Conjugate(q));
  return {r.x, r.y, r.z, 0.0f};
}

hkVector4 Add(const hkVector4& a, const hkVector4& b) { return {a.x + b.x, a.y + b.y, a.z + b.z, 0.0f}; }
hkVector4 Subtract(const hkVector4& a, const hkVector4& b) { return {a.x - b.x, a.y - b.y, a.z - b.z, 0.0f}; }
hkVector4 Scaled(const hkVector4& v, float k) { return {v.x * k, v.y * k, v.z * k, 0.0f}; }
float Length(const hkVector4& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// The rotation q as an angle about an axis: the angle 2 acos |w| (the
// shorter way round), the axis signed to match; false when q has no axis.
bool AxisAngle(const hkQuaternion& q, hkVector4& axis, float& angle) {
  angle = 2.0f * std::acos(std::fmin(1.0f, std::fabs(q.w)));
  const float sine = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
  if (sine <= 1e-6f) return false;
  const float sign = q.w < 0.0f ? -1.0f : 1.0f;
  axis = {sign * q.x / sine, sign * q.y / sine, sign * q.z / sine, 0.0f};
  return true;
}

hkQuaternion RotationOf(const hkpRigidBody& body) {
  float q[4];
  body.getRotation(q);
  return {q[0], q[1], q[2], q[3]};
}

void Place(hkpRigidBody& body, const hkVector4& position, const hkQuaternion& rotation) {
  const float q[4] = {rotation.x, rotation.y, rotation.z, rotation.w};
  body.setPositionAndRotation(position, q);
}

}  // namespace

void phxRigidBody::SetActive(bool active) {
  if (m_body == nullptr) return;
  if (active) {
    m_body->activate();
  } else {
    m_body->requestDeactivation();
  }
}

void phxRigidBody::MoveToTransform(const NiPoint3& position, const hkQuaternion& rotation) {
  if (m_body == nullptr) return;
  hkpRigidBody& body = *m_body;
  // The owner's frame is the target; a body at an offset from it goes to its own place.
  hkVector4 target = ConvertWorldToPhysicsUnits(position);
  hkQuaternion goal = rotation;
  OwnerToBodyFrame(target, goal);
  const hkVector4 offset = Subtract(target, body.getPosition());
  const hkQuaternion turn = Normalised(Multiply(goal, Conjugate(RotationOf(body))));
  const float angle = 2.0f * std::acos(std::fmin(1.0f, std::fabs(turn.w)));
  const auto exceeds = [](const hkVector4& v) {
    return std::fabs(v.x) > 0.001f || std::fabs(v.y) > 0.001f || std::fabs(v.z) > 0.001f;
  };
  if (offset.x * offset.x + offset.y * offset.y + offset.z * offset.z <= 0.001f * 0.001f && angle <= 0.002f) {
    // At the target: only velocities that still carry it somewhere are stopped.
    if (exceeds(body.getLinearVelocity())) body.setLinearVelocity({});
    if (exceeds(body.getAngularVelocity())) body.setAngularVelocity({});
    return;
  }
  const float step = phxWorld::GetStepTime();
  if (step <= 0.0f) {
    Place(body, target, goal);
    return;
  }
  const float k = 1.0f / step;
  const hkVector4 centre = Add(target, Rotate(goal, body.getCenterOfMassLocal()));
  hkVector4 linear = Scaled(Subtract(centre, body.getCenterOfMassInWorld()), k);
  if (Length(linear) > body.getMaxLinearVelocity()) {
    body.setPosition(target);
    linear = {};
  }
  hkVector4 angular{};
  hkVector4 axis;
  float unused = 0.0f;
  if (AxisAngle(turn, axis, unused)) angular = Scaled(axis, angle * k);
  if (Length(angular) > body.getMaxAngularVelocity()) {
    Place(body, body.getPosition(), goal);
    angular = {};
  }
  // Outside any world nothing integrates the velocities: the body is placed too.
  if (body.getWorld() == nullptr) Place(body, target, goal);
  body.setLinearVelocity(linear);
  body.setAngularVelocity(angular);
}

void phxRigidBody::BlendTowardsTransform(const hkVector4& target, const hkQuaternion& rotation, float inverseStep,
                                         float blend) {
  if (m_body == nullptr || inverseStep <= 0.0f) return;
  hkpRigidBody& body = *m_body;
  const hkVector4 centre = Add(target, Rotate(rotation, body.getCenterOfMassLocal()));
  hkVector4 linear = Scaled(Subtract(centre, body.getCenterOfMassInWorld()), inverseStep);
  const float speed = Length(linear);
  if (speed > body.getMaxLinearVelocity()) linear = Scaled(linear, body.getMaxLinearVelocity() / speed);
  const hkQuaternion turn = Normalised(Multiply(rotation, Conjugate(RotationOf(body))));
  hkVector4 angular{};
  hkVector4 axis;
  float angle = 0.0f;
  if (AxisAngle(turn, axis, angle) && angle > 0.001f) {
    angular = Scaled(axis, angle * inverseStep);
    const float spin = Length(angular);
    if (spin > body.getMaxAngularVelocity()) angular = Scaled(angular, body.getMaxAngularVelocity() / spin);
  }
  // The world's gravity would pull the body off the blended path during the step.
  if (const hkpWorld* world = body.getWorld()) linear.z -= world->getGravity().z * blend / inverseStep;
  const hkVector4 currentLinear = body.getLinearVelocity();
  const hkVector4 currentAngular = body.getAngularVelocity();
  body.setLinearVelocity(Add(Scaled(currentLinear, 1.0f - blend), Scaled(linear, blend)));
  body.setAngularVelocity(Add(Scaled(currentAngular, 1.0f - blend), Scaled(angular, blend)));
}
