// InventoryChanges: items generated from leveled lists and outfits, the
// base list's per-item extra data, and resetting an inventory.

#include "QRNShared/misc/InventoryChanges.h"

#include <cstdlib>

#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/FormComponents/QRNContainer.h"
#include "QRNShared/FormComponents/QRNLeveledList.h"
#include "QRNShared/QRNForms/Character/QRNNPC.h"
#include "QRNShared/QRNForms/Objects/VLTOutfit.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/misc/BipedAnim.h"
#include "QRNShared/misc/InventoryChangesInternal.h"
#include "QXCore/Memory/MemoryContextTracker.h"

namespace {

// Yields null both for a null owner and for one whose base object is not an NPC, so callers need a
// single test for "has outfits and a level".
QRNNPC* NPCOwner(const QRNObjectREFR* owner) {
  return owner != nullptr ? dynamic_cast<QRNNPC*>(owner->GetBaseObject()) : nullptr;
}

// A form that is not a leveled list leaves the results untouched, and AddLeveledResults then adds
// nothing.
void Calculate(QRNForm* list, uint16_t level, uint32_t count, CalculatedObjectList& results) {
  if (auto* leveled = dynamic_cast<QRNLeveledList*>(list)) leveled->Evaluate(level, count, results, 0, 1);
}

bool HoldsLeveledItem(const QRNContainer& base) {
  for (uint32_t i = 0; i < base.GetCount(); ++i) {
    const ContainerObject* object = base.GetEntry(i);
    if (object != nullptr && object->m_item != nullptr && object->m_item->GetFormType() == kFormTypeLVLI) return true;
  }
  return false;
}

}  // namespace

// Keeps generation from running twice for the same base list entry: one surviving stack with that
// origin number, in any entry, is enough to count the entry as already generated.
bool InventoryChanges::HasLeveledOrigin(int32_t origin) const {
  for (const auto& entry : m_entries) {
    for (uint32_t i = 0; i < entry->GetStackCount(); ++i) {
      const ExtraDataList* stack = entry->GetStack(i);
      if (stack->IsLeveledItem() && stack->GetLeveledItemValue() == origin) return true;
    }
  }
  return false;
}

// Gives each usable result a stack of its own. With an outfit the stack is marked by the outfit
// and origin is ignored; without one it carries origin, which HasLeveledOrigin looks for later.
void InventoryChanges::AddLeveledResults(const std::vector<CalculatedObject>& results, int32_t origin,
                                         QRNForm* outfit) {
  MemoryContextTracker context(kInventoryMemoryContext, true, __FILE__, __LINE__);
  for (const CalculatedObject& result : results) {
    if (result.m_form == nullptr || result.m_count <= 0) continue;
    auto stack = std::make_unique<ExtraDataList>();
    if (outfit != nullptr) {
      stack->SetOutfitItem(outfit);
    } else {
      stack->SetLeveledItem(origin);
    }
    stack->SetCount(result.m_count);
    result.m_extra.ApplyToExtraDataList(stack.get(), result.m_form);
    // The stack is handed over here, so everything it carries must be set before this call. The
    // count goes along separately and must match the one set on the stack.
    AddItem(result.m_form, std::move(stack), result.m_count);
  }
}

void InventoryChanges::GenerateLeveledItems() {
  // The flag stays up for the whole run. There is no return between here and the end; an early
  // exit added later would have to clear it too.
  m_generating = true;
  QRNNPC* npc = NPCOwner(m_owner);
  const uint16_t level = npc != nullptr ? npc->GetLevel() : 0;
  if (npc != nullptr) {
    for (QRNNPC::Link link : {QRNNPC::kDefaultOutfit, QRNNPC::kSleepOutfit}) {
      auto* outfit = dynamic_cast<VLTOutfit*>(npc->GetLink(link));
      if (outfit == nullptr) continue;
      for (QRNForm* item : outfit->GetItems()) {
        if (item == nullptr) continue;
        // Outfit items are added without looking for earlier ones, which is why ResetInventory
        // calls RemoveOutfitItems before it generates.
        if (item->GetFormType() == kFormTypeLVLI) {
          CalculatedObjectList results;
          Calculate(item, level, 1, results);
          AddLeveledResults(results, -1, outfit);
        } else {
          MemoryContextTracker context(kInventoryMemoryContext, true, __FILE__, __LINE__);
          auto stack = std::make_unique<ExtraDataList>();
          stack->SetOutfitItem(outfit);
          AddItem(item, std::move(stack), 1);
        }
      }
    }
  }
  if (const QRNContainer* base = InventoryBaseList(m_owner)) {
    int32_t origin = 0;
    for (uint32_t i = 0; i < base->GetCount(); ++i) {
      const ContainerObject* object = base->GetEntry(i);
      if (object == nullptr || object->m_item == nullptr || object->m_item->GetFormType() != kFormTypeLVLI) continue;
      // The number counts leveled entries only and advances even when the entry is then skipped.
      // For a list of sword, leveled A, null, leveled B, A is 0 and B is 1, whether or not A's
      // items are still held. Changing the order of the base list would change which stacks belong
      // to which entry.
      const int32_t number = origin++;
      if (HasLeveledOrigin(number)) continue;
      CalculatedObjectList results;
      // A negative count is evaluated by its size: -3 asks for 3.
      Calculate(object->m_item, level, uint32_t(std::abs(object->m_count)), results);
      // A condition of 1.0 is not copied. Any other value goes into the results before
      // AddLeveledResults applies their extra data to the stacks.
      if (object->m_extra != nullptr && object->m_extra->GetItemCondition() != 1.0f) {
        for (CalculatedObject& result : results) result.m_extra.SetItemCondition(object->m_extra->GetItemCondition());
      }
      AddLeveledResults(results, number, nullptr);
    }
  }
  m_generating = false;
}

void InventoryChanges::AddContainerExtras() {
  const QRNContainer* base = InventoryBaseList(m_owner);
  if (base == nullptr) return;
  MemoryContextTracker context(kInventoryMemoryContext, true, __FILE__, __LINE__);
  for (uint32_t i = 0; i < base->GetCount(); ++i) {
    const ContainerObject* object = base->GetEntry(i);
    // Leveled entries are left out because GenerateLeveledItems already carries their condition
    // over to the items it makes.
    if (object == nullptr || object->m_item == nullptr || object->m_item->GetFormType() == kFormTypeLVLI) continue;
    if (object->m_extra == nullptr) continue;
    auto stack = std::make_unique<ExtraDataList>();
    object->m_extra->ApplyToExtraDataList(stack.get(), object->m_item);
    stack->SetCount(std::abs(object->m_count));
    if (stack->GetHead() == nullptr) continue;
    // Added once: a reset adds the extras again to an inventory that may still hold them.
    bool held = false;
    if (const InventoryEntryData* existing = FindEntry(object->m_item)) {
      // Counts play no part in the comparison, so a held stack of 2 keeps out a new one of 5 with
      // the same extra data.
      for (uint32_t j = 0; j < existing->GetStackCount() && !held; ++j) held = AreEqualStacks(*existing->GetStack(j), *stack);
    }
    if (held) continue;
    // The base list already counts these items: the merged entry changes no count.
    auto entry = std::make_unique<InventoryEntryData>(object->m_item, 0);
    // The number of items sits on the stack alone: a base entry of 3 gives a stack count of 3 and
    // a count change of 0.
    entry->PushFrontStack(std::move(stack));
    AddEntryData(std::move(entry));
  }
}

// True means generation ran. A reference that is not an NPC and has no leveled entry in its base
// list returns false before its container extras are looked at.
bool InventoryChanges::ResetInventory(QRNObjectREFR* reference, bool skipContainerExtras) {
  InventoryChanges* changes = GetOrCreateInventoryChanges(reference);
  if (changes == nullptr) return false;
  const bool npc = NPCOwner(reference) != nullptr;
  if (npc) reference->RemoveOutfitItems(nullptr);
  if (!npc && !HoldsLeveledItem(*InventoryBaseList(reference))) return false;
  changes->GenerateLeveledItems();
  if (!skipContainerExtras) changes->AddContainerExtras();
  return true;
}
