#pragma once
// QXTempNode: a node that holds a scene object for a limited time. Its
// QXTempNodeManager parent removes it once its lifetime has run out.

#include "Platform/Gamebryo/NiNode.h"

class QXTempNode : public NiNode {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

  // lifetime: seconds left; set by the creator.
  explicit QXTempNode(float lifetime = 0.0f) : m_fLifetime(lifetime) {}
  ~QXTempNode() override;

  float GetLifetime() const { return m_fLifetime; }
  void SetLifetime(float lifetime) { m_fLifetime = lifetime; }

 private:
  float m_fLifetime;
};

using QXTempNodePtr = NiPointer<QXTempNode>;
