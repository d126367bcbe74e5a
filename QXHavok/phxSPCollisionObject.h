#pragma once
// phxSPCollisionObject: the collision object of a simple shape phantom. The
// key-framed update puts the phantom where the node stands (rotation and
// translation; the node's scale is not carried over); the dynamic update
// moves the node to the phantom.

#include "QXHavok/phxPCollisionObject.h"

class phxSimpleShapePhantom;

class phxSPCollisionObject : public phxPCollisionObject {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

  phxSPCollisionObject() = default;
  explicit phxSPCollisionObject(phxSimpleShapePhantom* phantom);
  static NiObject* CreateObject() { return new phxSPCollisionObject(); }
  // The simple shape phantom held, or null.
  phxSimpleShapePhantom* GetSimplePhantom() const;

  NiObject* CreateClone(NiCloningProcess& process) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;
  void UpdatePhysicsFromNode() override;
  void UpdateNodeFromPhysics() override;
};
