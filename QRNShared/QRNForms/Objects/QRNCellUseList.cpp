/*
 * Counts references per cell in two structures that must stay in step: a list that owns the
 * entries and keeps their order, and a hash index that points at the same entries. AddCellUse and
 * CopyFrom fill both, RemoveCellUse and Clear take from both, and FindEntry reads the index alone.
 * CollectUnlistedReferences goes from the listed cells back to their references.
 */
#include "QRNShared/QRNForms/Objects/QRNCellUseList.h"

#include <algorithm>

#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"

QRNCellUseList::~QRNCellUseList() { Clear(); }

QRNCellUseEntry* QRNCellUseList::FindEntry(const QRNObjectCELL* cell) const {
  if (cell == nullptr || !m_index) return nullptr;
  const auto found = m_index->find(cell);
  return found != m_index->end() ? found->second : nullptr;
}

void QRNCellUseList::AddCellUse(QRNObjectCELL* cell, uint32_t count) {
  if (cell == nullptr || count == 0) return;
  if (QRNCellUseEntry* entry = FindEntry(cell)) {
    entry->m_count += count;
    return;
  }
  auto* entry = new QRNCellUseEntry{cell, count};
  m_entries.PushBack(entry);
  Index()[cell] = entry;
}

void QRNCellUseList::RemoveCellUse(QRNObjectCELL* cell, uint32_t count) {
  QRNCellUseEntry* entry = count != 0 ? FindEntry(cell) : nullptr;
  if (entry == nullptr) return;
  // With a count of 3, removing 2 leaves 1, while removing 3 or 5 drops the entry, so the unsigned
  // count cannot wrap below 0 here.
  if (count < entry->m_count) {
    entry->m_count -= count;
    return;
  }
  // Both the list and the index hold this raw pointer, so it leaves both before the delete.
  m_entries.Remove(entry);
  m_index->erase(cell);
  delete entry;
}

void QRNCellUseList::Clear() {
  for (QRNCellUseEntry* entry : m_entries) delete entry;
  m_entries.RemoveAll();
  m_index.reset();
}

void QRNCellUseList::CopyFrom(const QRNCellUseList& other) {
  // Without this test Clear would empty the source before it is copied.
  if (&other == this) return;
  Clear();
  for (const QRNCellUseEntry* entry : other.m_entries) {
    auto* copy = new QRNCellUseEntry{*entry};
    m_entries.PushBack(copy);
    Index()[copy->m_cell] = copy;
  }
}

std::unordered_map<const QRNObjectCELL*, QRNCellUseEntry*>& QRNCellUseList::Index() {
  if (!m_index) m_index = std::make_unique<std::unordered_map<const QRNObjectCELL*, QRNCellUseEntry*>>();
  return *m_index;
}

bool QRNCellUseList::CollectUnlistedReferences(const std::vector<const QRNObjectREFR*>& skip,
                                               std::vector<QXHandleRefPointer<QRNObjectREFR>>* result) const {
  bool none = true;
  for (const QRNCellUseEntry* entry : m_entries) {
    const QRNObjectCELL* cell = entry->m_cell;
    if (cell == nullptr) continue;
    for (uint32_t i = 0; i < cell->GetReferenceCount(); ++i) {
      QRNObjectREFR* reference = cell->GetReferenceAt(i);
      if (reference == nullptr) continue;
      // The base owns this list when its own cell-use list is this one.
      const auto* base = dynamic_cast<const QRNBoundObject*>(reference->GetBaseObject());
      if (base == nullptr || static_cast<const QRNCellUseList*>(base) != this) continue;
      if (std::find(skip.begin(), skip.end(), reference) != skip.end()) continue;
      // A match counts even when result is null, so a caller can ask the yes-or-no question alone.
      none = false;
      if (result != nullptr) result->emplace_back(reference);
    }
  }
  return none;
}
