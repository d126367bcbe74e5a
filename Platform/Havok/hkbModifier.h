#pragma once
// hkbModifier: a node that changes the pose of the generator it wraps
// (through a modifier generator) or computes values while it is active. The
// modifier generator activates, updates, hands events to and deactivates
// its modifier along with its generator, and lets an enabled modifier
// change the generated pose (Modify).

#include "Platform/Havok/hkbGenerator.h"
#include "Platform/Havok/hkbGeneratorOutput.h"
#include "Platform/Havok/hkbNode.h"

class hkbModifier : public hkbNode {
 public:
  void Read(hkxMemberReader& reader) override;
  // Changes the output of the wrapped generator; the base leaves it.
  virtual void Modify(hkbContext& /*context*/, hkbGeneratorOutput& /*output*/) {}
  // The cycle of the generator the modifier wraps, before each update; the
  // base ignores it.
  virtual void HandleChildSyncInfo(hkbContext& /*context*/, const hkbGeneratorSyncInfo& /*info*/) {}

  // Copies the modifier base (node base and enable flag), for Clone.
  void CopyModifierBase(const hkbModifier& source) {
    CopyNodeBase(source);
    m_enable = source.m_enable;
  }

  bool m_enable = true;
};
