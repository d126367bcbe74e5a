#pragma once
// QXNiNode: the studio's own node type (a kit node with no members of its own).

#include "Platform/Gamebryo/NiNode.h"

class QXNiNode : public NiNode {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

  QXNiNode() = default;

  NiObject* CreateClone(NiCloningProcess& process) override;
};

using QXNiNodePtr = NiPointer<QXNiNode>;
