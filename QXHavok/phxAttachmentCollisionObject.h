#pragma once
// phxAttachmentCollisionObject: the blended collision object of an object
// attached to another (it follows its node as a blended body does). It has
// no block of its own in model files. Counted with its base; UI thread.

#include "QXHavok/phxBlendCollisionObject.h"

class phxAttachmentCollisionObject : public phxBlendCollisionObject {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  phxAttachmentCollisionObject() = default;
  // Set on owner's collision slot.
  explicit phxAttachmentCollisionObject(NiAVObject* owner) : phxBlendCollisionObject(owner) {}
  // A new attachment object with this one's settings and a clone of its body.
  NiObject* CreateClone(NiCloningProcess& process) override;
};
