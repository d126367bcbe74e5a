#pragma once
// phxPCollisionObject: the collision object of a phantom. Its world object is
// a phantom instead of a rigid body (the block is the collision object's:
// owner link, flag word, the phantom's link). A phantom does not move with
// the simulation, so its velocity is always zero and motion changes do nothing.

#include "QXHavok/phxCollisionObject.h"
#include "QXHavok/phxPhantom.h"

class phxPCollisionObject : public phxCollisionObject {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

  phxPCollisionObject() = default;
  explicit phxPCollisionObject(phxRigidBody* body) : phxCollisionObject(body) {}
  explicit phxPCollisionObject(phxPhantom* phantom) : m_phantom(phantom) {}
  static NiObject* CreateObject() { return new phxPCollisionObject(); }
  NiPoint3 GetVelocity() const override { return NiPoint3(0.0f, 0.0f, 0.0f); }

  phxPhantom* GetPhantomObject() const { return m_phantom; }
  // The phantom, or null.
  phxWorldObject* GetWorldObject() const override;
  // A phantom follows its node.
  bool IsFixedOrKeyframed() const override { return true; }
  void SetPhantomObject(phxPhantom* phantom) { m_phantom = phantom; }

  NiObject* CreateClone(NiCloningProcess& process) override;
  // The block is the base's, linking the phantom.
  void LinkObject(NiStream& stream) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;

  // The phantom follows its node (key-framed), or the node its phantom
  // (dynamic); a box phantom has no place to follow.
  virtual void UpdateKeyframed() {}
  virtual void UpdateDynamic() {}

 protected:
  // Copies the flags and a clone of the phantom into clone.
  void CopyPhantomMembers(phxPCollisionObject* clone, NiCloningProcess& process);

 private:
  NiPointer<phxPhantom> m_phantom;
};
