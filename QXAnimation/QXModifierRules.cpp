#include "QXAnimation/QXModifierRules.h"

#include <algorithm>

namespace QXModifierRules {

float GainFactor(float gain, float timeStep) {
  const float factor = gain * timeStep * 30.0f;
  if (!(factor > 0.0f)) return 0.0f;
  return std::min(factor, 1.0f);
}

void RaiseEvent(const hkbContext& context, const hkbEventProperty& event, const hkbNode* sender) {
  if (event.m_id == -1) return;
  context.RaiseLocalEvent(event.m_id, event.GetPayload(), sender);
}

bool IsEvent(const hkbContext& context, const hkbEventProperty& property, int32_t queuedId) {
  return property.m_id != -1 && context.ToGlobalEvent(property.m_id) == queuedId;
}

}  // namespace QXModifierRules
