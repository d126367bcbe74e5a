#pragma once
// MRScript::FindBaseObjVisitor: walks a container's inventory changes for the
// stack that carries an item's unique ID and keeps the base object of that
// stack's entry. Entries and their stacks are visited in list order; a stack
// without a unique-ID extra reads as unique ID 0. Only the unique ID is
// compared, not the owner form ID the extra also records. UI thread.

#include <cstdint>

#include "QRNShared/misc/InventoryChanges.h"

class QRNForm;

namespace MRScript {

class FindBaseObjVisitor : public InventoryChanges::IItemChangeVisitor {
 public:
  explicit FindBaseObjVisitor(uint16_t uniqueID) : m_uniqueID(uniqueID) {}
  // 0 (stop) at the first stack with the unique ID, 1 (go on) otherwise.
  uint32_t Visit(InventoryEntryData& entry) override;
  // The entry's base object of the stack found; null while none was found.
  QRNForm* GetBaseObject() const { return m_baseObject; }

 private:
  uint16_t m_uniqueID;
  QRNForm* m_baseObject = nullptr;
};

}  // namespace MRScript
