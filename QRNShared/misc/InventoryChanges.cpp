// InventoryChanges: look-up and creation, entries, visits and the worn mask.

#include "QRNShared/misc/InventoryChanges.h"

#include <algorithm>
#include <cstdlib>

#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/FormComponents/QRNContainer.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/misc/InventoryChangesInternal.h"
#include "QXCore/Memory/MemoryContextTracker.h"

// Null for a missing owner, a missing base object or a base that is no container; callers use that
// to tell whether the reference can have an inventory.
const QRNContainer* InventoryBaseList(const QRNObjectREFR* owner) {
  return owner != nullptr ? dynamic_cast<const QRNContainer*>(owner->GetBaseObject()) : nullptr;
}

InventoryChanges::InventoryChanges(QRNObjectREFR* owner) : m_owner(owner) {
  MemoryContextTracker context(kInventoryMemoryContext, true, __FILE__, __LINE__);
}

InventoryChanges* InventoryChanges::GetInventoryChanges(const QRNObjectREFR* reference) {
  return reference != nullptr ? reference->GetExtraDataList().GetInventoryChanges() : nullptr;
}

InventoryChanges* InventoryChanges::GetOrCreateInventoryChanges(QRNObjectREFR* reference) {
  // The container test comes before the look-up, so a reference whose base is no container gets
  // null in either case.
  if (reference == nullptr || InventoryBaseList(reference) == nullptr) return nullptr;
  if (InventoryChanges* changes = GetInventoryChanges(reference)) return changes;
  MemoryContextTracker context(kInventoryMemoryContext, true, __FILE__, __LINE__);
  auto* changes = new InventoryChanges(reference);
  // From here on GetInventoryChanges finds the object, so a second call returns it instead of
  // making another.
  reference->GetExtraDataList().SetInventoryChanges(changes);
  return changes;
}

// Compares form pointers and returns the first match; the entry stays owned by the list.
InventoryEntryData* InventoryChanges::FindEntry(const QRNForm* item) const {
  for (const auto& entry : m_entries) {
    if (entry->GetItem() == item) return entry.get();
  }
  return nullptr;
}

int32_t InventoryChanges::GetBaseCount(const QRNForm* item) const {
  const QRNContainer* base = InventoryBaseList(m_owner);
  if (base == nullptr || item == nullptr) return 0;
  int32_t count = 0;
  for (uint32_t i = 0; i < base->GetCount(); ++i) {
    const ContainerObject* object = base->GetEntry(i);
    // An item listed more than once is summed, and the sign of a count is ignored: -3 and 2 give
    // 5.
    if (object != nullptr && object->m_item == item) count += std::abs(object->m_count);
  }
  return count;
}

int32_t InventoryChanges::GetItemCount(const QRNForm* item) const {
  const InventoryEntryData* entry = FindEntry(item);
  // Entries store only the difference from the base container: a base count of 5 with a delta of
  // -2 gives 3, and an item without an entry has its base count.
  return GetBaseCount(item) + (entry != nullptr ? entry->GetCountDelta() : 0);
}

void InventoryChanges::VisitAll(IItemChangeVisitor& visitor) {
  // Index walk: a visitor may add entries at the end.
  for (size_t i = 0; i < m_entries.size(); ++i) {
    // The visitor gets the entry itself, not the list's slot, so growth of the list during the
    // call does not move it. Any result but 1 ends the walk.
    if (visitor.Visit(*m_entries[i]) != 1) return;
  }
}

void InventoryChanges::VisitWornItems(IItemChangeVisitor& visitor) {
  for (size_t i = 0; i < m_entries.size(); ++i) {
    InventoryEntryData& entry = *m_entries[i];
    if (!entry.HasWornStack() || entry.GetItem() == nullptr) continue;
    // Worn items with an empty mask are passed over, except lights, which are visited regardless.
    if (entry.GetSlotMask(1) == 0 && entry.GetItem()->GetFormType() != kFormTypeLIGH) continue;
    if (visitor.Visit(entry) != 1) return;
  }
}

namespace InventoryUtils {

// ORs the slot masks of the worn items other than lights, weapons and ammunition.
class GetWornMaskVisitor : public InventoryChanges::IItemChangeVisitor {
 public:
  uint32_t Visit(InventoryEntryData& entry) override {
    // The item is used without a null test because VisitWornItems has already skipped entries
    // without one.
    const uint8_t type = entry.GetItem()->GetFormType();
    if (type != kFormTypeLIGH && type != kFormTypeWEAP && type != kFormTypeAMMO) {
      m_mask |= uint32_t(entry.GetSlotMask(40));
    }
    return 1;
  }
  uint32_t m_mask = 0;
};

}  // namespace InventoryUtils

uint32_t InventoryChanges::GetWornMask() {
  InventoryUtils::GetWornMaskVisitor visitor;
  VisitWornItems(visitor);
  return visitor.m_mask;
}

uint32_t GetWornMask(InventoryChanges* changes) { return changes != nullptr ? changes->GetWornMask() : 0u; }

void InventoryChanges::InvalidateWeight() {
  // Saved before the overwrite; in the other order the previous total would become -1.
  m_previousTotalWeight = m_totalWeight;
  m_totalWeight = -1.0f;
}

InventoryEntryData* InventoryChanges::FindOrCreateFrontEntry(QRNForm* item) {
  if (InventoryEntryData* entry = FindEntry(item)) return entry;
  MemoryContextTracker context(kInventoryMemoryContext, true, __FILE__, __LINE__);
  // Inserting at the front moves the others up by one, so an index walk such as VisitAll would
  // meet its current entry again if a visitor did this. Pointers to existing entries stay valid.
  m_entries.insert(m_entries.begin(), std::make_unique<InventoryEntryData>(item, 0));
  return m_entries.front().get();
}

void InventoryChanges::RemoveIfEmpty(InventoryEntryData* entry) {
  // Either a stack or a non-zero delta keeps the entry, since both still record something the base
  // container does not.
  if (entry != nullptr && !entry->HasStacks() && entry->GetCountDelta() == 0) RemoveEntry(entry);
}

void InventoryChanges::RemoveEntry(InventoryEntryData* entry) {
  // Erasing destroys the entry, so the caller's pointer must not be used afterwards. A pointer
  // that is not in the list changes nothing.
  m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                 [entry](const std::unique_ptr<InventoryEntryData>& held) { return held.get() == entry; }),
                  m_entries.end());
}
