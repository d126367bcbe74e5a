#pragma once
// hkbAnimationBindingWithTriggers: one entry of a project's animation binding
// set: the animation's binding (null until loaded) and the event triggers
// made from its annotations. Counted members.

#include <cstdint>
#include <vector>

#include "Platform/Havok/hkaAnimationBinding.h"
#include "Platform/Havok/hkbStringEventPayload.h"

class hkbAnimationBindingWithTriggers : public hkReferencedObject {
 public:
  struct Trigger {
    float m_localTime = 0;
    int32_t m_eventId = -1;
    hkbStringEventPayload* m_payload = nullptr;  // counted, may be null
  };

  ~hkbAnimationBindingWithTriggers() override;

  void SetBinding(hkaAnimationBinding* binding) { hkAssignReference(m_binding, binding); }
  hkaAnimationBinding* GetBinding() const { return m_binding; }
  // Appends a trigger; the entry takes a reference to payload.
  void AddTrigger(float localTime, int32_t eventId, hkbStringEventPayload* payload);
  const std::vector<Trigger>& GetTriggers() const { return m_triggers; }

 private:
  hkaAnimationBinding* m_binding = nullptr;
  std::vector<Trigger> m_triggers;
};
