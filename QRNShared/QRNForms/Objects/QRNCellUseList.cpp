#include "QRNShared/QRNForms/Objects/QRNCellUseList.h"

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
  if (count < entry->m_count) {
    entry->m_count -= count;
    return;
  }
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
