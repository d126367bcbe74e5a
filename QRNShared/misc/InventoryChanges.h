#pragma once
// InventoryChanges: how a reference's inventory differs from its base
// object's: one entry per object, with the change of its count. Held by the
// reference's ExtraContainerChanges, which destroys it. UI thread.

#include <cstdint>
#include <memory>
#include <vector>

class QRNForm;

struct InventoryEntry {
  QRNForm* m_object = nullptr;
  int32_t m_countDelta = 0;
};

class InventoryChanges {
 public:
  InventoryChanges() = default;
  InventoryChanges(const InventoryChanges&) = delete;
  InventoryChanges& operator=(const InventoryChanges&) = delete;

  // Frees the entries.
  void Destroy() { m_entries.clear(); }
  const std::vector<std::unique_ptr<InventoryEntry>>& GetEntries() const { return m_entries; }
  std::vector<std::unique_ptr<InventoryEntry>>& GetEntries() { return m_entries; }

 private:
  std::vector<std::unique_ptr<InventoryEntry>> m_entries;
};
