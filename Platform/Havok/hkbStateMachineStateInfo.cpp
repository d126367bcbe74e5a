/*
 * Loads one state and manages its listener references: AddListener takes one and the destructor
 * gives it back.
 */
#include "Platform/Havok/hkbStateMachineStateInfo.h"

void hkbStateMachineStateInfo::Read(hkxMemberReader& reader) {
  reader.String("name", m_name);
  m_generator = reader.Link<hkbGenerator>("generator");
  reader.Links("transitions", m_transitions);
  reader.Int32("stateId", m_stateId);
  reader.Real("probability", m_probability);
  reader.Bool("enable", m_enable);
}

hkbStateMachineStateInfo::~hkbStateMachineStateInfo() {
  for (hkbStateListener* listener : m_listeners)
    if (listener != nullptr) listener->removeReference();
}

// A listener added twice is stored and counted twice, matching one release per entry.
void hkbStateMachineStateInfo::AddListener(hkbStateListener* listener) {
  if (listener == nullptr) return;
  listener->addReference();
  m_listeners.push_back(listener);
}
