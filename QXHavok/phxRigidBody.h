#pragma once
// phxRigidBody: a rigid body of the physics kit, an entity wrapper, counted.

#include <cstdint>
#include <memory>

#include "Platform/Gamebryo/NiPointer.h"
#include "Platform/Havok/hkpRigidBody.h"
#include "QXHavok/phxWorldObject.h"

class phxRigidBody : public phxEntity {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  explicit phxRigidBody(const hkpRigidBodyCinfo& info);
  // Sets the motion type through the kit, under the body's world's write lock.
  void SetMotionType(hkpMotionType type);
  hkpMotionType GetMotionType() const { return m_body->getMotionType(); }
  hkpRigidBody* GetBody() const { return m_body.get(); }

 private:
  std::unique_ptr<hkpRigidBody> m_body;

 public:
  // The wrapper's flag bits; kActive (set at creation) lets the simulation move the body.
  static constexpr uint8_t kActive = 0x4;
  uint8_t GetFlags() const { return m_flags; }
  // Clearing kActive freezes the body; setting it wakes it.
  void SetActiveFlag(bool active);
  // The kit body's velocity (physics units per second).
  hkVector4 GetVelocity() const { return m_body->getLinearVelocity(); }
  void SetVelocity(const hkVector4& velocity) { m_body->setLinearVelocity(velocity); }
  // The speed limit (physics units per second).
  float GetSpeedLimit() const { return m_body->getMaxLinearVelocity(); }
  void SetSpeedLimit(float limit) { m_body->setMaxLinearVelocity(limit); }
  // Whether the kit moves the body now (awake and not frozen).
  bool IsActive() const { return m_body->isActive(); }
  // The motion-state transform (physics units, from the world's origin).
  hkTransform GetMotionStateTransform() const { return m_body->getMotionStateTransform(); }
  hkVector4 GetCenterOfMass() const { return m_body->getCenterOfMassInWorld(); }

 private:
  uint8_t m_flags = kActive;
};

using phxRigidBodyPtr = NiPointer<phxRigidBody>;
