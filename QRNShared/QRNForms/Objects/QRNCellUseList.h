#pragma once
// QRNCellUseList: which cells hold references to a bound object, and how
// many: one entry per cell, in the order the cells first got one. Cells add
// and remove as references are added to or removed from them. An index by
// cell beside the list keeps the look-up of a base used in thousands of
// cells constant-time while a worldspace loads; it is made with the first
// entry, so the many objects no cell uses carry only a null pointer. UI
// thread only.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "QXCore/QXSimpleList.h"
#include "QXSystem/QXPointerHandle.h"

class QRNObjectCELL;
class QRNObjectREFR;

struct QRNCellUseEntry {
  QRNObjectCELL* m_cell = nullptr;
  uint32_t m_count = 0;
};

class QRNCellUseList {
 public:
  QRNCellUseList() = default;
  ~QRNCellUseList();
  QRNCellUseList(const QRNCellUseList&) = delete;
  QRNCellUseList& operator=(const QRNCellUseList&) = delete;

  // The cell's entry; null for a null cell or when absent.
  QRNCellUseEntry* FindEntry(const QRNObjectCELL* cell) const;
  // Adds count to the cell's entry or appends {cell, count}; nothing for a null cell or 0.
  void AddCellUse(QRNObjectCELL* cell, uint32_t count);
  // Subtracts count, or removes the entry when count is not smaller than its
  // own; nothing for a null cell, 0 or a missing entry.
  void RemoveCellUse(QRNObjectCELL* cell, uint32_t count);
  void Clear();
  // Clears, then copies other's entries in order.
  void CopyFrom(const QRNCellUseList& other);
  const QXSimpleList<QRNCellUseEntry*>& GetEntries() const { return m_entries; }
  // Walks the references of every listed cell: each one whose base object
  // owns this list and that skip does not hold is added to result (a counted
  // pointer; result may be null). True when there is no such reference.
  bool CollectUnlistedReferences(const std::vector<const QRNObjectREFR*>& skip,
                                 std::vector<QXHandleRefPointer<QRNObjectREFR>>* result) const;

 private:
  // The index, made when missing.
  std::unordered_map<const QRNObjectCELL*, QRNCellUseEntry*>& Index();

  QXSimpleList<QRNCellUseEntry*> m_entries;
  // The entries of m_entries by cell; null while the list is empty.
  std::unique_ptr<std::unordered_map<const QRNObjectCELL*, QRNCellUseEntry*>> m_index;
};
