/*
 * Gives the plain scene node its run-time type and a clone of that type.
 */
#include "QXMain/QXNiNode.h"

const NiRTTI QXNiNode::ms_RTTI("QXNiNode", &NiNode::ms_RTTI);

NiObject* QXNiNode::CreateClone(NiCloningProcess& process) {
  auto* clone = new QXNiNode;
  CopyMembers(clone, process);
  // The copied members come first, since the bound is worked out from them.
  clone->UpdateWorldBound();
  return clone;
}
