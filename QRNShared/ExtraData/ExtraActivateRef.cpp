// The activate-parent list (see ExtraActivateRef.h).

#include "QRNShared/ExtraData/ExtraActivateRef.h"

#include "QRNShared/QRNForms/World/QRNObjectREFR.h"

#include <vector>

ActivateParentEntry* FindActivateParentEntryInList(const QXSimpleList<ActivateParentEntry*>& list, uint32_t parent) {
  for (ActivateParentEntry* entry : list) {
    if (entry->m_parent == parent) return entry;
  }
  return nullptr;
}

ActivateParentEntry* ExtraActivateRef::PushParent(uint32_t parent, float delay) {
  auto* entry = new ActivateParentEntry{parent, delay};
  if (!m_parents.PushFront(entry)) {
    delete entry;
    return nullptr;
  }
  return entry;
}

void ExtraActivateRef::ClearParents() {
  std::vector<ActivateParentEntry*> entries;
  for (ActivateParentEntry* entry : m_parents) entries.push_back(entry);
  m_parents.RemoveAll();
  for (ActivateParentEntry* entry : entries) delete entry;
}

void ExtraActivateRef::RemoveParent(ActivateParentEntry* entry) {
  if (entry != nullptr && m_parents.Remove(entry)) delete entry;
}

ActivateParentEntry* ExtraActivateRef::FindParent(QRNObjectREFR* reference) const {
  if (reference == nullptr) return nullptr;
  QXPointerHandle<QRNObjectREFR> handle;
  reference->GetHandle(handle);
  return FindActivateParentEntryInList(m_parents, handle.GetValue());
}

void ExtraActivateRef::CopyParents(const QXExtraData* other) {
  if (other == nullptr || other->GetType() != kExtraActivateRef || other == this) return;
  const auto* source = static_cast<const ExtraActivateRef*>(other);
  ClearParents();
  for (const ActivateParentEntry* entry : source->m_parents) PushParent(entry->m_parent, entry->m_delay);
  m_flags = source->m_flags;
}
