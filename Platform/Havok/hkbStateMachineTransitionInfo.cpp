/*
 * Loads one transition's links, IDs and flags.
 */
#include "Platform/Havok/hkbStateMachineTransitionInfo.h"

void hkbStateMachineTransitionInfo::Read(hkxMemberReader& reader) {
  m_transition = reader.Link<hkbBlendingTransitionEffect>("transition");
  m_condition = reader.Link<hkbCondition>("condition");
  reader.Int32("eventId", m_eventId);
  reader.Int32("toStateId", m_toStateId);
  reader.Int32("toNestedStateId", m_toNestedStateId);
  uint32_t flags = 0;
  reader.UInt32("flags", flags);
  // Keeps the low 16 bits only: 0x12000 would be stored as 0x2000.
  m_flags = uint16_t(flags);
}
