/*
 * Looks through one inventory entry's stacks for the wanted unique ID, keeps the entry's item on a
 * match and returns 0 to end the walk.
 */
#include "Mondrel/Script/FindBaseObjVisitor.h"

#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/misc/InventoryEntryData.h"

namespace MRScript {

uint32_t FindBaseObjVisitor::Visit(InventoryEntryData& entry) {
  for (uint32_t i = 0; i < entry.GetStackCount(); ++i) {
    const ExtraDataList* stack = entry.GetStack(i);
    if (stack == nullptr) continue;
    // Reset for each stack, so no earlier ID carries over.
    uint16_t uniqueID = 0;
    uint32_t owner = 0;
    stack->GetUniqueID(uniqueID, owner);
    if (uniqueID == m_uniqueID) {
      m_baseObject = entry.GetItem();
      return 0;
    }
  }
  return 1;
}

}  // namespace MRScript
