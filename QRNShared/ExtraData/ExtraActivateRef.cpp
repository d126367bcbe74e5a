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
  // The list owns only what it has linked, so an entry it could not take is deleted here and the
  // caller gets null.
  if (!m_parents.PushFront(entry)) {
    delete entry;
    return nullptr;
  }
  return entry;
}

void ExtraActivateRef::ClearParents() {
  // The pointers are gathered first because RemoveAll drops the links to them. Deleting after the
  // list is empty means it never points at a freed entry.
  std::vector<ActivateParentEntry*> entries;
  for (ActivateParentEntry* entry : m_parents) entries.push_back(entry);
  m_parents.RemoveAll();
  for (ActivateParentEntry* entry : entries) delete entry;
}

void ExtraActivateRef::RemoveParent(ActivateParentEntry* entry) {
  // Deletes only what Remove found in this list, so an entry of another extra is left alone.
  if (entry != nullptr && m_parents.Remove(entry)) delete entry;
}

ActivateParentEntry* ExtraActivateRef::FindParent(QRNObjectREFR* reference) const {
  if (reference == nullptr) return nullptr;
  QXPointerHandle<QRNObjectREFR> handle;
  reference->GetHandle(handle);
  return FindActivateParentEntryInList(m_parents, handle.GetValue());
}

void ExtraActivateRef::CopyParents(const QXExtraData* other) {
  // Copying from itself must stop here: ClearParents below would delete the entries about to be
  // read.
  if (other == nullptr || other->GetType() != kExtraActivateRef || other == this) return;
  const auto* source = static_cast<const ExtraActivateRef*>(other);
  ClearParents();
  for (const ActivateParentEntry* entry : source->m_parents) PushParent(entry->m_parent, entry->m_delay);
  m_flags = source->m_flags;
}

bool ExtraActivateRef::IsNotEqual(const QXExtraData* other) const {
  // The cast is unchecked, so other must be a non-null ExtraActivateRef.
  const auto* theirs = static_cast<const ExtraActivateRef*>(other);
  if (m_flags != theirs->m_flags) return true;
  // Equal counts let the walk go one way. Without this test, a list holding A would match one
  // holding A and B, as B is never looked up from this side.
  if (m_parents.GetCount() != theirs->m_parents.GetCount()) return true;
  for (const ActivateParentEntry* entry : m_parents) {
    const ActivateParentEntry* match = FindActivateParentEntryInList(theirs->m_parents, entry->m_parent);
    if (match == nullptr || match->m_parent != entry->m_parent || !(match->m_delay == entry->m_delay)) return true;
  }
  return false;
}
