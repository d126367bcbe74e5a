#pragma once
// hkbGenerator: a node that produces a pose (clips, blenders, selectors,
// state machines, behaviour references, graphs). Base only.

#include "Platform/Havok/hkbNode.h"

class hkbGenerator : public hkbNode {
 public:
  bool IsGenerator() const override { return true; }
};
