#pragma once
// phxCollisionObject: the collision of a scene object: a rigid body set on
// the object's collision slot. Held by the scene object.

#include "Platform/Gamebryo/NiCollisionObject.h"
#include "QXHavok/phxRigidBody.h"

class phxCollisionObject : public NiCollisionObject {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

  explicit phxCollisionObject(phxRigidBody* body) : m_body(body) {}
  phxRigidBody* GetRigidBody() const { return m_body; }

 private:
  phxRigidBodyPtr m_body;
};
