#pragma once
// phxRigidBody: a rigid body of the physics kit, counted.

#include <memory>

#include "Platform/Gamebryo/NiPointer.h"
#include "Platform/Gamebryo/NiRefObject.h"
#include "Platform/Havok/hkpRigidBody.h"

class phxRigidBody : public NiRefObject {
 public:
  explicit phxRigidBody(const hkpRigidBodyCinfo& info);
  // Sets the motion type through the kit, under the body's world's write lock.
  void SetMotionType(hkpMotionType type);
  hkpMotionType GetMotionType() const { return m_body->getMotionType(); }
  hkpRigidBody* GetBody() const { return m_body.get(); }

 private:
  std::unique_ptr<hkpRigidBody> m_body;
};

using phxRigidBodyPtr = NiPointer<phxRigidBody>;
