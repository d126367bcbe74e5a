#pragma once
// phxPCollisionObject: the collision object of a phantom. A phantom does
// not move with the simulation, so its velocity is always zero.

#include "QXHavok/phxCollisionObject.h"

class phxPCollisionObject : public phxCollisionObject {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

  explicit phxPCollisionObject(phxRigidBody* body) : phxCollisionObject(body) {}
  NiPoint3 GetVelocity() const override { return NiPoint3(0.0f, 0.0f, 0.0f); }
};
