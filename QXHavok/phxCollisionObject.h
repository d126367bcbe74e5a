#pragma once
// phxCollisionObject: the collision of a scene object: a rigid body set on
// the object's collision slot (the flag bits and the thread's sync mode are
// phxNiCollisionObject's). Held by the scene object. The world keeps in it
// where the simulation last left the body, to tell what a step changed.

#include <cstdint>

#include "Platform/Gamebryo/NiPoint3.h"
#include "Platform/Havok/hkTransform.h"
#include "QXHavok/phxNiCollisionObject.h"
#include "QXHavok/phxRigidBody.h"

class NiAVObject;
class phxWorld;

class phxCollisionObject : public phxNiCollisionObject {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

  // Empty, for the model stream: flags bActive, bReset and bSyncOnUpdate.
  phxCollisionObject() : phxNiCollisionObject(kNewObjectFlags) {}
  // Holds body; its next update does not move it.
  explicit phxCollisionObject(phxRigidBody* body) : phxNiCollisionObject(kActiveFlag | kSyncOnUpdateFlag), m_body(body) {
    TakeBody();
  }
  ~phxCollisionObject() override;
  static NiObject* CreateObject();
  // The rigid body, or null while it has no kit body.
  phxRigidBody* GetRigidBody() const { return m_body != nullptr && m_body->GetBody() != nullptr ? static_cast<phxRigidBody*>(m_body) : nullptr; }
  // The body held, with or without its kit body.
  phxRigidBody* GetPhysicsObject() const { return m_body; }
  void SetPhysicsObject(phxRigidBody* body) {
    ReleaseBody();
    m_body = body;
    TakeBody();
  }

  phxWorldObject* GetWorldObject() const override { return m_body; }
  // False without a body; true while it has no kit body; else whether it is keyframed or fixed.
  bool IsFixedOrKeyframed() const override;
  // Scene updates: the base's, except that a body kept out of worlds only
  // has its node's world transform recomputed.
  void UpdateFromScene(uint32_t updateFlags) override;
  // The node goes where the body is (a fixed body in a world leaves it be).
  void UpdateNodeFromPhysics() override;
  // The body goes where the node is: a moving body (or one under bUseVel)
  // reaches it through its velocities, any other (or one being reset) is
  // placed there. A fixed body in a world stays.
  void UpdatePhysicsFromNode() override;
  void ClearVelocities() override;
  void SetMotionType(hkpMotionType motion, NiObject* body, bool activate) override;
  // The base's debug text, then "phxCollisionObject" and "bUseVel".
  void GetViewerStrings(NiViewerStringsArray* strings) override;

  // The block is the base's; linking takes the body.
  NiObject* CreateClone(NiCloningProcess& process) override;
  void LinkObject(NiStream& stream) override;

 private:
  // The body's owner link: set to this object, cleared when it is let go.
  void TakeBody() {
    if (m_body == nullptr) return;
    m_body->SetCollisionOwner(this);
    SyncName();
  }
  void ReleaseBody() {
    if (m_body != nullptr && m_body->GetCollisionOwner() == this) m_body->SetCollisionOwner(nullptr);
  }
  phxRigidBodyPtr m_body;

 public:
  // The body's velocity in world units per second (zero without a body).
  NiPoint3 GetVelocity() const override;
  // The collision update flag: the body must follow its node again.
  bool GetUpdateFlag() const { return (m_flags & kResetFlag) != 0; }
  void SetUpdateFlag(bool flag) { m_flags = flag ? uint16_t(m_flags | kResetFlag) : uint16_t(m_flags & ~kResetFlag); }
  // Whether the data update should be delivered for an actor's body too.
  bool WantsActorUpdates() const { return m_actorUpdates; }
  void SetWantsActorUpdates(bool wants) { m_actorUpdates = wants; }
  // Where the world last saw the body (physics units); set when it is placed.
  const hkTransform& GetLastTransform() const { return m_last; }
  void SetLastTransform(const hkTransform& transform) { m_last = transform; }

 private:
  hkTransform m_last;
  bool m_actorUpdates = false;
};

// Sets bReset on root's collision object and, with wholeTree, on those of
// every node below it, so that the next scene update puts their physics
// where the nodes stand (after a move, turn or scale).
void SetCollisionUpdateFlagInTree(NiAVObject* root, bool wholeTree);
// Clears bReset on the collision objects of root and every node below it.
void ClearCollisionUpdateFlagInTree(NiAVObject* root);
// The first node of the tree (the root first, then depth first) that
// carries a collision object, or null.
NiAVObject* FindCollisionRoot(NiAVObject* root);
