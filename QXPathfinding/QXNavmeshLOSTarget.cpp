/*
 * Keeps line-of-sight marks in a list with one entry per navmesh ID, each owning an array with a
 * byte per triangle. CreateTable makes a table and has the target's FillTable fill it; there
 * AddNavmesh must come before SetValue, which drops marks for a navmesh it cannot find. Lookups
 * scan the entries in order.
 */
#include "QXPathfinding/QXNavmeshLOSTarget.h"

#include "QXPathfinding/QXNavmesh.h"

QXNavmeshLOSTable::~QXNavmeshLOSTable() {
  // Entry holds a plain pointer and frees nothing itself, so the arrays are deleted here.
  for (uint32_t i = 0; i < m_entries.GetSize(); ++i) delete m_entries.GetData()[i].values;
}

const QXNavmeshLOSTable::Entry* QXNavmeshLOSTable::Find(uint32_t navmeshID) const {
  for (uint32_t i = 0; i < m_entries.GetSize(); ++i) {
    if (m_entries.GetData()[i].navmeshID == navmeshID) return m_entries.GetData() + i;
  }
  return nullptr;
}

void QXNavmeshLOSTable::AddNavmesh(QXNavmesh* navmesh) {
  if (navmesh == nullptr) return;
  const Entry* known = Find(navmesh->GetNavmeshID());
  // A navmesh covered already keeps its array, so no second entry arises; its old marks are wiped
  // below.
  QXTArray<int8_t>* values = known != nullptr ? known->values : new QXTArray<int8_t>;
  values->SetSize(navmesh->GetTriangleCount());
  for (uint32_t t = 0; t < values->GetSize(); ++t) values->GetData()[t] = kUndetermined;
  if (known == nullptr) {
    Entry entry;
    entry.navmesh = navmesh;
    entry.navmeshID = navmesh->GetNavmeshID();
    entry.values = values;
    m_entries.Add(entry);
  }
}

int8_t QXNavmeshLOSTable::GetValue(uint32_t navmeshID, uint32_t triangle) const {
  const Entry* entry = Find(navmeshID);
  if (entry == nullptr || triangle >= entry->values->GetSize()) return kUndetermined;
  return entry->values->GetData()[triangle];
}

void QXNavmeshLOSTable::SetValue(uint32_t navmeshID, uint32_t triangle, int8_t value) {
  const Entry* entry = Find(navmeshID);
  if (entry != nullptr && triangle < entry->values->GetSize()) entry->values->GetData()[triangle] = value;
}

bool QXNavmeshLOSTable::FindFirstVisible(QXNavmesh*& navmesh, uint16_t& triangle) const {
  for (uint32_t i = 0; i < m_entries.GetSize(); ++i) {
    const Entry& entry = m_entries.GetData()[i];
    for (uint32_t t = 0; t < entry.values->GetSize(); ++t) {
      if (entry.values->GetData()[t] <= 0) {
        navmesh = entry.navmesh;
        triangle = uint16_t(t);
        return true;
      }
    }
  }
  // navmesh and triangle keep the caller's values.
  return false;
}

QXTSmartPointer<QXNavmeshLOSTable> QXNavmeshLOSTarget::CreateTable() const {
  QXTSmartPointer<QXNavmeshLOSTable> table(new QXNavmeshLOSTable(m_position));
  FillTable(*table.Get());
  return table;
}
