#pragma once
// QXTempNodeManager: the node under which the world keeps its temporary
// nodes. Each update first ages the QXTempNode children by the time passed
// since the previous update and removes those whose lifetime is used up.

#include "Platform/Gamebryo/NiNode.h"

class QXTempNodeManager : public NiNode {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

  QXTempNodeManager() = default;
  ~QXTempNodeManager() override;

  // Ages the temporary children by time - previous time (0 on the first call,
  // while the previous time is 0) and detaches those whose lifetime reached 0.
  void AgeTempNodes(float time);
  // The time of the previous update (0 after construction).
  float GetLastUpdateTime() const { return m_fLastUpdateTime; }

  void UpdateDownwardPass(float time, bool updateControllers, uint32_t flags) override;

 private:
  float m_fLastUpdateTime = 0.0f;
};

using QXTempNodeManagerPtr = NiPointer<QXTempNodeManager>;
