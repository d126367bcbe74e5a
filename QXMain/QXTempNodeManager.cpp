/*
 * Ages temporary child nodes and drops the expired ones before the normal downward pass, so that
 * pass no longer meets them.
 */
#include "QXMain/QXTempNodeManager.h"

#include "QXMain/QXTempNode.h"

const NiRTTI QXTempNodeManager::ms_RTTI("QXTempNodeManager", &NiNode::ms_RTTI);

QXTempNodeManager::~QXTempNodeManager() = default;

void QXTempNodeManager::AgeTempNodes(float time) {
  const float elapsed = m_fLastUpdateTime == 0.0f ? 0.0f : time - m_fLastUpdateTime;
  m_fLastUpdateTime = time;
  // Held across the detach so the child is released only after the slot is empty.
  NiAVObjectPtr held;
  // Counting down keeps a detach from disturbing the slots still to be visited.
  for (uint32_t slot = GetArrayCount(); slot > 0; --slot) {
    NiAVObject* child = GetAt(slot - 1);
    if (!child || !child->IsKindOf(&QXTempNode::ms_RTTI)) continue;
    auto* temporary = static_cast<QXTempNode*>(child);
    float lifetime = temporary->GetLifetime() - elapsed;
    if (lifetime < 0.0f) lifetime = 0.0f;
    temporary->SetLifetime(lifetime);
    // With 0.5 left and 0.7 elapsed, the clamp gives 0 and the child goes; a child created with
    // lifetime 0 goes on its first visit.
    if (lifetime == 0.0f) {
      held = child;
      DetachChildAt(slot - 1);
    }
  }
}

void QXTempNodeManager::UpdateDownwardPass(float time, bool updateControllers, uint32_t flags) {
  AgeTempNodes(time);
  NiNode::UpdateDownwardPass(time, updateControllers, flags);
}
