// The water's buoyancy, damping and currents on one body (see
// VLTWaterCollisionManager.h). Heights and positions are physics units.
//
// A body's box is split at 25 % and 85 % of its height; the depth ratio r
// says how far the water stands between the two. Deep in (r above 0.75) the
// body's buoyancy f lifts it whole; half in it lifts by f (r - 0.5) 4, and
// below half not at all, gravity only cancelled, so a crate settles with its
// water line a little above its middle. An elongated body that is not held
// by constraints takes the lift off its centre, which tips it onto its long
// side. UI thread.

#include "QRNShared/Water/VLTWaterCollisionManager.h"

#include "QRNShared/QRNForms/Gameplay/GameSettingUnits.h"

#include <cfloat>
#include <cmath>

#include "Platform/Havok/hkRotationQuaternion.h"
#include "Platform/Havok/hkpConstraintInstance.h"
#include "Platform/Havok/hkpRigidBody.h"
#include "QRNShared/Havok/QRNPhysicsGlue.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/misc/GameSettingCollection.h"
#include "QXHavok/phxRigidBody.h"
#include "QXHavok/phxWorld.h"
#include "QXMain/QXCurrent.h"
#include "QXMain/Setting.h"

namespace VLTWaterCollisionManager {

namespace {

float WaterSetting(const char* name, float fallback) {
  GameSettingCollection* settings = GameSettingCollection::GetSingleton();
  Setting* setting = settings != nullptr ? settings->Find(name) : nullptr;
  return setting != nullptr ? setting->GetFloat() : fallback;
}

phxWorld* WrapperWorldOf(const hkpRigidBody* body) {
  return body != nullptr && body->getWorld() != nullptr ? reinterpret_cast<phxWorld*>(body->getWorld()->m_userData)
                                                        : nullptr;
}

uint32_t ConstraintCount(const hkpRigidBody* body) {
  uint32_t count = 0;
  for (const hkpConstraintInstance* constraint : body->getWorld()->getConstraints()) {
    if (constraint->getEntityA() == body || constraint->getEntityB() == body) ++count;
  }
  return count;
}

// v turned by the unit quaternion q (x, y, z, w).
hkVector4 Rotate(const float q[4], const hkVector4& v) {
  const float x = q[0], y = q[1], z = q[2], w = q[3];
  // t = 2 (q.xyz x v); v' = v + w t + q.xyz x t
  const float tx = 2.0f * (y * v.z - z * v.y);
  const float ty = 2.0f * (z * v.x - x * v.z);
  const float tz = 2.0f * (x * v.y - y * v.x);
  return {v.x + w * tx + (y * tz - z * ty), v.y + w * ty + (z * tx - x * tz), v.z + w * tz + (x * ty - y * tx), 0.0f};
}

float Sign(float value) { return value > 0.0f ? 1.0f : (value < 0.0f ? -1.0f : 0.0f); }

// Steps 11 to 13: the wrapper's count and stamp, and the result.
uint32_t CountInWater(phxWorldObject* wrapper, bool inWater) {
  if (wrapper == nullptr) return inWater ? kEnteredWater : kOutOfWater;
  const bool before = wrapper->GetUseCount() != 0;
  wrapper->SetInWater(inWater);
  wrapper->SetWaterUpdateStamp(GetUpdateStamp());
  if (inWater) return before ? kStayedInWater : kEnteredWater;
  return before ? kLeftWater : kOutOfWater;
}

}  // namespace

uint32_t ApplyWaterForces(hkpRigidBody* body, float dt, float waterHeight) {
  if (body == nullptr || body->getShape() == nullptr) return kOutOfWater;
  phxWorldObject* wrapper = WrapperOf(body);
  // 1. The body's box where it stands.
  hkAabb box;
  body->getShape()->getAabb(body->getTransform(), 0.0f, box);
  const float bottom = box.m_min.z;
  const float top = box.m_max.z;
  if (waterHeight < bottom) return CountInWater(wrapper, false);
  // 2. Bodies that do not move are only counted.
  phxWorld* world = WrapperWorldOf(body);
  if (!phxRigidBody::IsDynamicMotionType(int32_t(body->getMotionType())) || world == nullptr)
    return CountInWater(wrapper, true);
  // 3. What the world and the body say, under the read lock.
  hkVector4 gravity;
  uint32_t constraints = 0;
  hkVector4 velocity;
  float mass = 0.0f;
  {
    phxWorldLock lock(world, phxWorldLock::kRead);
    gravity = body->getWorld()->getGravity();
    constraints = ConstraintCount(body);
    velocity = body->getLinearVelocity();
    mass = body->getMass();
  }
  // 4. The depth ratio. A flat box has no span to divide: the water reaching
  // its bottom covers it.
  const float span = top - bottom;
  const float lo = bottom + 0.25f * span;
  const float hi = bottom + 0.85f * span;
  const float ratio = hi > lo ? (waterHeight - lo) / (hi - lo) : 1.0f;
  if (ratio <= 0.0f) return kOutOfWater;
  // 5-6. The lift.
  const float buoyancy = GetBuoyancyFactor(static_cast<const phxRigidBody*>(wrapper));
  float k = buoyancy;
  bool dampVertical = true;
  bool tipping = false;
  if (ratio < 1.2f && buoyancy > 0.0f) {
    if (ratio > 0.75f) {
      k = buoyancy;
    } else if (ratio > 0.5f) {
      k = buoyancy * (ratio - 0.5f) * 4.0f;
      tipping = constraints == 0;
    } else {
      k = 0.0f;
      tipping = constraints == 0;
    }
    if (std::fabs(velocity.z) < 1.0f) dampVertical = false;
  }
  // 7. The force and where it acts.
  const hkVector4 force = {-k * mass * gravity.x, -k * mass * gravity.y, -k * mass * gravity.z, 0.0f};
  const hkVector4 centre = body->getCenterOfMassInWorld();
  hkVector4 point = centre;
  bool atPoint = false;
  if (tipping) {
    const float extents[3] = {box.m_max.x - box.m_min.x, box.m_max.y - box.m_min.y, box.m_max.z - box.m_min.z};
    int largest = 0;
    int smallest = 0;
    for (int axis = 1; axis < 3; ++axis) {
      if (extents[axis] > extents[largest]) largest = axis;
      if (extents[axis] < extents[smallest]) smallest = axis;
    }
    // A smallest extent of 0 would give an endless lever: the lift stays at the centre.
    if (extents[smallest] > 0.0f && extents[smallest] * 1.5f < extents[largest]) {
      float lever[3] = {0.0f, 0.0f, 0.0f};
      lever[smallest] = Sign(-k) * extents[largest] / extents[smallest] * 0.1f;
      float rotation[4];
      body->getRotation(rotation);
      const hkVector4 turned = Rotate(rotation, {lever[0], lever[1], lever[2], 0.0f});
      point = {centre.x + turned.x, centre.y + turned.y, centre.z + turned.z, 0.0f};
      atPoint = true;
    }
  }
  phxWorldLock lock(world, phxWorldLock::kWrite);
  // 8. The lift, and gravity cancelled: the lift is the net vertical force.
  if (atPoint) {
    body->applyForce(dt, force, point);
  } else {
    body->applyForce(dt, force);
  }
  body->applyForce(dt, {-mass * gravity.x, -mass * gravity.y, -mass * gravity.z, 0.0f});
  // 9. Damping of the velocities after the push.
  hkVector4 linear = body->getLinearVelocity();
  hkVector4 angular = body->getAngularVelocity();
  if (dampVertical) linear.z *= std::exp(-WaterSetting("fSubmergedLinearDampingV", 4.0f) * dt);
  if (std::hypot(linear.x, linear.y) > WaterSetting("fSubmergedMaxSpeed", 2.0f)) {
    const float damping = std::exp(-WaterSetting("fSubmergedLinearDampingH", 2.0f) * dt);
    linear.x *= damping;
    linear.y *= damping;
  }
  const float spin = std::exp(-WaterSetting("fSubmergedAngularDamping", 0.75f) * dt);
  angular = {angular.x * spin, angular.y * spin, angular.z * spin, angular.w};
  body->activate();
  body->setLinearVelocity(linear);
  body->setAngularVelocity(angular);
  lock.Release();
  return CountInWater(wrapper, true);
}

void ApplyCurrent(float dt, QRNObjectREFR* reference, const hkpEntity* collidable, const QXCurrent* current) {
  if (reference == nullptr || collidable == nullptr || current == nullptr) return;
  auto* body = const_cast<hkpRigidBody*>(dynamic_cast<const hkpRigidBody*>(collidable));
  const bool character = body == nullptr || (body->getCollisionFilterInfo() & 0x7Fu) == kLayerCharController;
  // 1. Where the body is, how it moves and how heavy it counts.
  QXCurrentVector position;
  QXCurrentVector linear;
  QXCurrentVector angular;
  phxWorld* world = character ? nullptr : WrapperWorldOf(body);
  if (character) {
    const QRNPoint3& at = reference->GetPosition();
    position = {at.x * GetGameToHavokUnits(), at.y * GetGameToHavokUnits(), at.z * GetGameToHavokUnits(), 0.0f};
    linear.w = 1.0f;
  } else {
    if (world == nullptr) return;
    phxWorldLock lock(world, phxWorldLock::kRead);
    const hkVector4 centre = body->getCenterOfMassInWorld();
    const hkVector4 velocity = body->getLinearVelocity();
    const hkVector4 spin = body->getAngularVelocity();
    position = {centre.x, centre.y, centre.z, 0.0f};
    linear = {velocity.x, velocity.y, velocity.z, body->getMass()};
    angular = {spin.x, spin.y, spin.z, 0.0f};
  }
  // 2. The flow there.
  QXCurrentSample sample(position, linear, angular);
  if (!current->Evaluate(sample)) return;
  const hkVector4 force = {sample.linear.x, sample.linear.y, sample.linear.z, 0.0f};
  const hkVector4 torque = {sample.angular.x, sample.angular.y, sample.angular.z, 0.0f};
  // 3. To the reference or the body.
  if (character) {
    reference->ApplyCurrent(force, torque, dt);
    return;
  }
  phxWorldLock lock(world, phxWorldLock::kWrite);
  body->activate();
  body->applyForce(dt, force);
  body->applyTorque(dt, torque);
}

}  // namespace VLTWaterCollisionManager

namespace {

// The water's damping of what floats in it.
constexpr GameSettingTableEntry kWaterCollisionGameSettings[] = {
    FloatGameSetting("fSubmergedMaxSpeed", 2.0f),
    FloatGameSetting("fSubmergedLinearDampingH", 2.0f),
    FloatGameSetting("fSubmergedLinearDampingV", 4.0f),
    FloatGameSetting("fSubmergedAngularDamping", 0.75f),
    FloatGameSetting("fSubmergedLODDistance", 384.0f),
    FloatGameSetting("fSubmergedMaxWaterDistance", 48.0f),
};
static_assert(IsGameSettingTableSound(kWaterCollisionGameSettings));

}  // namespace

std::span<const GameSettingTableEntry> WaterCollisionGameSettings() { return kWaterCollisionGameSettings; }
