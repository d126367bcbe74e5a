#pragma once
// phxPCollisionObject: the collision object of a phantom, a kind of its own
// beside the rigid body's phxCollisionObject (the block is the base's: owner
// link, flag word, the phantom's link). A phantom does not move with the
// simulation: it always follows its node, its velocity is zero and motion
// changes do nothing.

#include "QXHavok/phxNiCollisionObject.h"
#include "QXHavok/phxPhantom.h"

class phxPCollisionObject : public phxNiCollisionObject {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

  // Empty, for the model stream: flags bActive, bReset and bSyncOnUpdate.
  phxPCollisionObject() : phxNiCollisionObject(kNewObjectFlags) {}
  explicit phxPCollisionObject(phxPhantom* phantom) : phxNiCollisionObject(kNewObjectFlags), m_phantom(phantom) {}
  static NiObject* CreateObject() { return new phxPCollisionObject(); }

  phxPhantom* GetPhantomObject() const { return m_phantom; }
  // The phantom, or null.
  phxWorldObject* GetWorldObject() const override;
  // A phantom follows its node.
  bool IsFixedOrKeyframed() const override { return true; }
  void SetPhantomObject(phxPhantom* phantom);

  NiObject* CreateClone(NiCloningProcess& process) override;
  // The block is the base's, linking the phantom.
  void LinkObject(NiStream& stream) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;

  // A box phantom: the node stands at the box's centre, unturned; the box
  // is centred on the node (its size kept), under its world's write lock.
  void UpdateNodeFromPhysics() override;
  void UpdatePhysicsFromNode() override;
  void ClearVelocities() override {}
  void SetMotionType(hkpMotionType /*motion*/, NiObject* /*body*/, bool /*activate*/) override {}
  // The phantom follows its node (key-framed), or the node its phantom (dynamic).
  void UpdateKeyframed() { UpdatePhysicsFromNode(); }
  void UpdateDynamic() { UpdateNodeFromPhysics(); }

 protected:
  // Copies the flags and a clone of the phantom into clone.
  void CopyPhantomMembers(phxPCollisionObject* clone, NiCloningProcess& process);

 private:
  NiPointer<phxPhantom> m_phantom;
};
