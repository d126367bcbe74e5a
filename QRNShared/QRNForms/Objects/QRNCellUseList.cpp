#include "QRNShared/QRNForms/Objects/QRNCellUseList.h"

QRNCellUseList::~QRNCellUseList() { Clear(); }

QRNCellUseEntry* QRNCellUseList::FindEntry(const QRNObjectCELL* cell) const {
  if (cell == nullptr) return nullptr;
  for (QRNCellUseEntry* entry : m_entries) {
    if (entry->m_cell == cell) return entry;
  }
  return nullptr;
}

void QRNCellUseList::AddCellUse(QRNObjectCELL* cell, uint32_t count) {
  if (cell == nullptr || count == 0) return;
  if (QRNCellUseEntry* entry = FindEntry(cell)) {
    entry->m_count += count;
    return;
  }
  m_entries.PushBack(new QRNCellUseEntry{cell, count});
}

void QRNCellUseList::RemoveCellUse(QRNObjectCELL* cell, uint32_t count) {
  QRNCellUseEntry* entry = count != 0 ? FindEntry(cell) : nullptr;
  if (entry == nullptr) return;
  if (count < entry->m_count) {
    entry->m_count -= count;
    return;
  }
  m_entries.Remove(entry);
  delete entry;
}

void QRNCellUseList::Clear() {
  for (QRNCellUseEntry* entry : m_entries) delete entry;
  m_entries.RemoveAll();
}

void QRNCellUseList::CopyFrom(const QRNCellUseList& other) {
  if (&other == this) return;
  Clear();
  for (const QRNCellUseEntry* entry : other.m_entries) m_entries.PushBack(new QRNCellUseEntry{*entry});
}
