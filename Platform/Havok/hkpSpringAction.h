#pragma once
// hkpSpringAction: a spring between a point of body A and a point of body B
// (null: a point of the world), with a rest length, a strength and a
// damping; it can act on compression, on extension or both. Counted.

#include "Platform/Havok/hkpAction.h"

class hkpSpringAction : public hkpBinaryAction {
 public:
  hkpSpringAction(hkpEntity* entityA, hkpEntity* entityB, uintptr_t userData = 0);
  // The two points, each in its body's space (B's in the world's without body B).
  void setPositionsInBodySpace(const hkVector4& pivotA, const hkVector4& pivotB);
  void applyAction(float seconds) override;

  hkVector4 m_positionAinA;
  hkVector4 m_positionBinB;
  float m_restLength = 1.0f;
  float m_strength = 1000.0f;
  float m_damping = 0.1f;
  bool m_onCompression = true;
  bool m_onExtension = true;
};
