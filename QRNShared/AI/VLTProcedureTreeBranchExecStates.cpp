/*
 * Holds the states of the children a branch is running and passes notifications and queries on to
 * them. The one-child state keeps a single pointer, the Simultaneous state a list. A state given
 * to SetChild or AddEntry belongs to the holder, which destroys it on Clear or destruction, so
 * callers must not free it.
 */
#include "QRNShared/AI/VLTProcedureTreeBranchExecStates.h"

#include "QXCore/IAssertionHandler.h"

VLTProcedureTreeOneChildExecState::~VLTProcedureTreeOneChildExecState() { DestroyExecState(m_child); }

void VLTProcedureTreeOneChildExecState::RuntimeNotify(uint32_t value) {
  if (m_child != nullptr) m_child->RuntimeNotify(value);
}

const TopicOrSubtype* VLTProcedureTreeOneChildExecState::GetTopicOrSubtype() const {
  return m_child != nullptr ? m_child->GetTopicOrSubtype() : nullptr;
}

const IAIWorldLocation* VLTProcedureTreeOneChildExecState::GetLocation() const {
  return m_child != nullptr ? m_child->GetLocation() : nullptr;
}

void VLTProcedureTreeOneChildExecState::Clear() { SetChild(nullptr); }

void VLTProcedureTreeOneChildExecState::SetChild(IProcedureTreeExecState* child) {
  // Without this, setting the current child again would destroy it and then keep the dangling
  // pointer.
  if (child == m_child) return;
  DestroyExecState(m_child);
  m_child = child;
}

uint32_t VLTProcedureTreeRandomExecState::GetCurrentChildIndex() const {
  const uint32_t index = GetCurrentIndex();
  // With the order 2, 0, 1, current index 1 gives child 0, while index 3 is reported. An empty
  // order fails for any index.
  if (index >= m_order.GetSize()) {
    ReportAssertionFailure("QRN Shared\\AI\\VLTProcedureTree", __LINE__,
                           "VLTProcedureTreeRandomExecState - accessing index out of bounds ");
    return 0;
  }
  return m_order[index];
}

VLTProcedureTreeSimultaneousExecState::~VLTProcedureTreeSimultaneousExecState() { Clear(); }

void VLTProcedureTreeSimultaneousExecState::RuntimeNotify(uint32_t value) {
  for (const Entry& entry : m_entries) {
    if (entry.m_child != nullptr) entry.m_child->RuntimeNotify(value);
  }
}

const TopicOrSubtype* VLTProcedureTreeSimultaneousExecState::GetTopicOrSubtype() const {
  for (const Entry& entry : m_entries) {
    if (entry.m_child == nullptr) continue;
    // A child without an answer does not end the search; the next entry is asked.
    if (const TopicOrSubtype* answer = entry.m_child->GetTopicOrSubtype()) return answer;
  }
  return nullptr;
}

const IAIWorldLocation* VLTProcedureTreeSimultaneousExecState::GetLocation() const {
  for (const Entry& entry : m_entries) {
    if (entry.m_child == nullptr) continue;
    if (const IAIWorldLocation* answer = entry.m_child->GetLocation()) return answer;
  }
  return nullptr;
}

void VLTProcedureTreeSimultaneousExecState::Clear() {
  for (uint32_t i = 0; i < m_entries.GetSize(); ++i) {
    DestroyExecState(m_entries[i].m_child);
    // Cleared at once so that no entry points to a destroyed state while the later ones are freed.
    m_entries[i].m_child = nullptr;
  }
  m_entries.SetSize(0);
}

// A null child is accepted; the notify and query loops skip such entries.
void VLTProcedureTreeSimultaneousExecState::AddEntry(uint32_t childIndex, IProcedureTreeExecState* child) {
  Entry entry;
  entry.m_childIndex = childIndex;
  entry.m_child = child;
  m_entries.Add(entry);
}
