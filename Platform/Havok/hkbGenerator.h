#pragma once
// hkbGenerator: a node that produces a pose (clips, blenders, selectors,
// state machines, behaviour references, graphs). Base only.

#include "Platform/Havok/hkbGeneratorOutput.h"
#include "Platform/Havok/hkbNode.h"

class hkbGenerator : public hkbNode {
 public:
  bool IsGenerator() const override { return true; }
  // Writes the node's pose of this moment into output (sized for the
  // character); the base writes an empty, invalid output.
  virtual void Generate(hkbContext& context, hkbGeneratorOutput& output);
};
