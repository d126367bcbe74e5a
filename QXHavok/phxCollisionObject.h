#pragma once
// phxCollisionObject: the collision of a scene object: a rigid body set on
// the object's collision slot. Held by the scene object. The world keeps in
// it where the simulation last left the body, to tell what a step changed.

#include <cstdint>

#include "Platform/Gamebryo/NiCollisionObject.h"
#include "Platform/Gamebryo/NiPoint3.h"
#include "Platform/Havok/hkTransform.h"
#include "QXHavok/phxRigidBody.h"

class NiAVObject;
class phxWorld;

class phxCollisionObject : public NiCollisionObject {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

  explicit phxCollisionObject(phxRigidBody* body) : m_body(body) {}
  phxRigidBody* GetRigidBody() const { return m_body; }

 private:
  phxRigidBodyPtr m_body;

 public:
  // The changed bits of a data update.
  static constexpr uint32_t kChangedPosition = 0x1;
  static constexpr uint32_t kChangedRotation = 0x2;
  // The body's velocity in world units per second (zero without a body).
  virtual NiPoint3 GetVelocity() const;
  // The collision update flag: the body must follow its node again.
  bool GetUpdateFlag() const { return m_updateFlag; }
  void SetUpdateFlag(bool flag) { m_updateFlag = flag; }
  // Whether the data update should be delivered for an actor's body too.
  bool WantsActorUpdates() const { return m_actorUpdates; }
  void SetWantsActorUpdates(bool wants) { m_actorUpdates = wants; }
  // Where the world last saw the body (physics units); set when it is placed.
  const hkTransform& GetLastTransform() const { return m_last; }
  void SetLastTransform(const hkTransform& transform) { m_last = transform; }

 private:
  hkTransform m_last;
  bool m_updateFlag = false;
  bool m_actorUpdates = false;
};

// Sets the collision update flag of every collision object in the tree.
void SetCollisionUpdateFlagInTree(NiAVObject* root, bool flag);
// The first node of the tree (the root first, then depth first) that
// carries a collision object, or null.
NiAVObject* FindCollisionRoot(NiAVObject* root);
