#pragma once
// hkbGenerator: a node that produces a pose (clips, blenders, selectors,
// state machines, behaviour references, graphs). Base only.

#include "Platform/Havok/hkbGeneratorOutput.h"
#include "Platform/Havok/hkbNode.h"

// A generator's cycle for synchronisation: how many cycles it plays per
// second (0: it has no cycle).
struct hkbGeneratorSyncInfo {
  float m_baseFrequency = 0;
};

class hkbGenerator : public hkbNode {
 public:
  // The generator's cycle; the base has none.
  virtual void GetSyncInfo(const hkbContext& /*context*/, hkbGeneratorSyncInfo& info) const { info = {}; }
  bool IsGenerator() const override { return true; }
  // Writes the node's pose of this moment into output (sized for the
  // character); the base writes an empty, invalid output.
  virtual void Generate(hkbContext& context, hkbGeneratorOutput& output);
};
