/*
 * Passes a node's calls on to one wrapped modifier while a switch is on, and flips that switch on
 * two events. Two flags carry the state: m_isRunning spans Activate to Deactivate, and m_isActive
 * is the switch. The wrapped modifier is activated only when both hold, so its Activate and
 * Deactivate calls stay paired.
 */
#include "Platform/Havok/hkbEventDrivenModifier.h"

#include "Platform/Havok/hkbContext.h"
#include "Platform/Havok/hkbEventQueue.h"

int hkbEventDrivenModifier::GetMaxNumChildren(uint32_t /*flags*/) const { return m_modifier != nullptr ? 1 : 0; }

void hkbEventDrivenModifier::GetChildren(uint32_t flags, std::vector<hkbNode*>& out) const {
  if ((flags & FLAG_GENERATORS_ONLY) != 0 || m_modifier == nullptr) return;
  if ((flags & FLAG_ACTIVE_ONLY) != 0 && !m_isActive) return;
  out.push_back(m_modifier);
}

void hkbEventDrivenModifier::Read(hkxMemberReader& reader) {
  hkbModifier::Read(reader);
  m_modifier = reader.Link<hkbModifier>("modifier");
  reader.Int32("activateEventId", m_activateEventId);
  reader.Int32("deactivateEventId", m_deactivateEventId);
  reader.Bool("activeByDefault", m_activeByDefault);
}

void hkbEventDrivenModifier::SetActive(hkbContext& context, bool active) {
  // A repeated event stops here, so the wrapped modifier is not activated twice and keeps its
  // progress.
  if (active == m_isActive) return;
  m_isActive = active;
  // Outside a run only the flag changes, and the next Activate replaces it with m_activeByDefault.
  if (!m_isRunning || m_modifier == nullptr) return;
  if (active) m_modifier->Activate(context);
  else m_modifier->Deactivate(context);
}

void hkbEventDrivenModifier::Activate(hkbContext& context) {
  m_isRunning = true;
  m_isActive = m_activeByDefault;
  if (m_isActive && m_modifier != nullptr) m_modifier->Activate(context);
}

void hkbEventDrivenModifier::Deactivate(hkbContext& context) {
  if (m_isActive && m_modifier != nullptr) m_modifier->Deactivate(context);
  m_isRunning = false;
}

void hkbEventDrivenModifier::Update(hkbContext& context, float timestep) {
  if (m_isActive && m_modifier != nullptr) m_modifier->Update(context, timestep);
}

void hkbEventDrivenModifier::HandleEvent(hkbContext& context, const hkbEvent& event) {
  const int32_t id = event.GetId();
  // The stored ids are local to the graph, so they are translated before comparing. The id >= 0
  // test keeps an unset id of -1 from matching an event without one. If both ids are equal, the
  // event only switches on.
  if (id >= 0 && id == context.ToGlobalEvent(m_activateEventId)) SetActive(context, true);
  else if (id >= 0 && id == context.ToGlobalEvent(m_deactivateEventId)) SetActive(context, false);
  // Runs after the switch, so the wrapped modifier sees the event that turned it on but not the
  // one that turned it off.
  if (m_isActive && m_modifier != nullptr) m_modifier->HandleEvent(context, event);
}

void hkbEventDrivenModifier::Modify(hkbContext& context, hkbGeneratorOutput& output) {
  if (m_isActive && m_modifier != nullptr && m_modifier->m_enable) m_modifier->Modify(context, output);
}

void hkbEventDrivenModifier::HandleChildSyncInfo(hkbContext& context, const hkbGeneratorSyncInfo& info) {
  if (m_isActive && m_modifier != nullptr) m_modifier->HandleChildSyncInfo(context, info);
}

hkbNode* hkbEventDrivenModifier::Clone(hkbNodeCloner& cloner) const {
  auto* copy = new hkbEventDrivenModifier();
  cloner.Own(copy);
  copy->CopyModifierBase(*this);
  copy->m_modifier = static_cast<hkbModifier*>(cloner.CloneChild(m_modifier));
  copy->m_activateEventId = m_activateEventId;
  copy->m_deactivateEventId = m_deactivateEventId;
  copy->m_activeByDefault = m_activeByDefault;
  return copy;
}
