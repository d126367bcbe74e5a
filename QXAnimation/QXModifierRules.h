#pragma once
// QXModifierRules: what the studio's behaviour modifiers share: the gain
// factor of smoothing modifiers, raising an event property, and the marker
// bits every constructor ORs into the node's user data.

#include <cstdint>

#include "Platform/Havok/hkbContext.h"
#include "Platform/Havok/hkbEventProperty.h"
#include "Platform/Havok/hkbNode.h"

namespace QXModifierRules {

// clamp(gain × timeStep × 30, 0, 1): gains are per 1/30 s step. A NaN gives 0.
float GainFactor(float gain, float timeStep);
// Raises the event (its id is the graph's, translated to the queue's) from
// sender into the context's queue, else the character's; nothing for id -1
// or without a queue. The event holds one more reference to the payload.
void RaiseEvent(const hkbContext& context, const hkbEventProperty& event, const hkbNode* sender);
// Whether a queued event (project id) is the node's event property.
bool IsEvent(const hkbContext& context, const hkbEventProperty& property, int32_t queuedId);

}  // namespace QXModifierRules
