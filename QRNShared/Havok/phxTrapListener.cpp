/*
 * Keeps a singly linked list of trigger entries, each owned by the link before it. New entries go
 * to the front, so lookups by phantom or by reference stop at the newest match.
 */
#include "QRNShared/Havok/phxTrapListener.h"

// Unlinks one entry at a time; letting the head's destructor follow m_next would nest one call per
// entry.
phxTrapListener::~phxTrapListener() {
  while (m_triggers != nullptr) m_triggers = std::move(m_triggers->m_next);
}

TriggerEntry* phxTrapListener::AddTrigger(const QRNReferenceHandle& reference, phxPhantom* phantom) {
  auto entry = std::make_unique<TriggerEntry>();
  entry->m_handle = reference;
  entry->m_phantom = phantom;
  entry->m_next = std::move(m_triggers);
  m_triggers = std::move(entry);
  return m_triggers.get();
}

void phxTrapListener::RemoveTrigger(const phxPhantom* phantom) {
  for (std::unique_ptr<TriggerEntry>* link = &m_triggers; *link != nullptr; link = &(*link)->m_next) {
    if ((*link)->m_phantom == phantom) {
      std::unique_ptr<TriggerEntry> gone = std::move(*link);
      *link = std::move(gone->m_next);
      return;
    }
  }
}

void phxTrapListener::ClearTriggerEvents(const QRNReferenceHandle& reference) {
  for (TriggerEntry* entry = m_triggers.get(); entry != nullptr; entry = entry->m_next.get()) {
    if (entry->m_handle == reference) {
      entry->m_pending.clear();
      return;
    }
  }
}
