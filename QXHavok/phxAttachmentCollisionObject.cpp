/*
 * Supplies the type record and a clone made by the base's FillClone into a new object of this
 * class.
 */
#include "QXHavok/phxAttachmentCollisionObject.h"

const NiRTTI phxAttachmentCollisionObject::ms_RTTI("phxAttachmentCollisionObject", &phxBlendCollisionObject::ms_RTTI);

NiObject* phxAttachmentCollisionObject::CreateClone(NiCloningProcess& process) {
  auto* clone = new phxAttachmentCollisionObject();
  FillClone(clone, process);
  return clone;
}
