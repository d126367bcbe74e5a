// QRNObjectREFR: the reference's inventory as its base object's list and
// its inventory changes hold it, and the body questions the biped asks.

#include "QRNShared/QRNForms/World/QRNObjectREFR.h"

#include "QRNShared/ExtraData/ExtraBiped.h"
#include "QRNShared/ExtraData/ExtraBodyPartFlags.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/ExtraData/ExtraOutfitItem.h"
#include "QRNShared/FormComponents/QRNContainer.h"
#include "QRNShared/QRNForms/Character/QRNNPC.h"
#include "QRNShared/QRNForms/Character/QRNRace.h"
#include "QRNShared/misc/BipedAnim.h"
#include "QRNShared/misc/InventoryChanges.h"
#include "QRNShared/misc/InventoryEntryData.h"

// Changes and queries what a reference carries and wears, mostly by passing requests on to its
// InventoryChanges. GetBaseContainer is the gate for most of them: only container and NPC bases
// have an inventory, and other references are turned away. Adding or wearing an item creates the
// changes when they are missing, while removing, unequipping and querying use only those that
// exist. Outfit items are recognised by a mark on their stack that holds the outfit's form ID. The
// body questions at the end are answered from the NPC base, its race and the biped extra data.
QRNContainer* QRNObjectREFR::GetBaseContainer() const {
  QRNForm* base = GetBaseObject();
  if (base == nullptr || (base->GetFormType() != kFormTypeCONT && base->GetFormType() != kFormTypeNPC_)) return nullptr;
  return dynamic_cast<QRNContainer*>(base);
}

// Takes ownership of the stack. If the base has no container or no changes can be made, the stack
// is destroyed on return.
void QRNObjectREFR::AddObjectToContainer(QRNForm* item, std::unique_ptr<ExtraDataList> stack, int32_t count, void*) {
  if (GetBaseContainer() == nullptr) return;
  if (InventoryChanges* changes = InventoryChanges::GetOrCreateInventoryChanges(this)) {
    changes->AddItem(item, std::move(stack), count);
  }
}

// False means that nothing was tried, for lack of a container or of changes; true does not report
// whether the item is now worn.
bool QRNObjectREFR::AddWornItem(QRNForm* item, int32_t count, ExtraDataList* stack) {
  if (GetBaseContainer() == nullptr) return false;
  InventoryChanges* changes = InventoryChanges::GetOrCreateInventoryChanges(this);
  if (changes == nullptr) return false;
  changes->AddWornItem(item, count, stack);
  return true;
}

void QRNObjectREFR::RemoveItem(QXPointerHandle<QRNObjectREFR>& out, QRNForm* item, int32_t count, uint32_t mode,
                               ExtraDataList* stack, QRNObjectREFR* target, const QRNPoint3* position,
                               const QRNPoint3* rotation) {
  // Cleared first, so that the caller never reads an old handle when nothing is removed or placed.
  out = QXPointerHandle<QRNObjectREFR>();
  InventoryChanges* changes = GetBaseContainer() != nullptr ? InventoryChanges::GetInventoryChanges(this) : nullptr;
  if (changes != nullptr) changes->RemoveItem(out, item, count, mode, stack, target, position, rotation);
}

bool QRNObjectREFR::UnequipItem(QRNForm* item, int32_t count, ExtraDataList* stack) {
  InventoryChanges* changes = GetBaseContainer() != nullptr ? InventoryChanges::GetInventoryChanges(this) : nullptr;
  if (changes != nullptr) UnequipFromInventory(changes, item, count, stack);
  // True even if there was nothing to unequip; the result of UnequipFromInventory is not passed
  // on.
  return true;
}

// Works on the item as a whole: count and stack play no part in the choice.
bool QRNObjectREFR::UnequipFromInventory(InventoryChanges* changes, QRNForm* item, int32_t, ExtraDataList*) {
  return changes != nullptr && changes->UnequipItem(item);
}

// A null outfit means the items of every outfit; otherwise only stacks marked with this outfit's
// form ID go.
void QRNObjectREFR::RemoveOutfitItems(QRNForm* outfit) {
  InventoryChanges* changes = InventoryChanges::GetInventoryChanges(this);
  if (changes == nullptr) return;
  // Set after the early return and reset at the end, so the bulk mode is never left on.
  BipedAnim::SetBulkRemoval(true);
  // Searches from the first entry each time, because a removal can delete stacks and entries and
  // so shift the indices. The item is handed back through the reference parameter.
  const auto nextOutfitStack = [changes, outfit](QRNForm*& item) -> ExtraDataList* {
    for (uint32_t i = 0; i < changes->GetEntryCount(); ++i) {
      InventoryEntryData* entry = changes->GetEntry(i);
      for (uint32_t j = 0; j < entry->GetStackCount(); ++j) {
        ExtraDataList* stack = entry->GetStack(j);
        const ExtraOutfitItem* mark = stack->GetOutfitItemExtra();
        if (mark == nullptr || (outfit != nullptr && mark->GetValue() != outfit->GetFormID())) continue;
        item = entry->GetItem();
        return stack;
      }
    }
    return nullptr;
  };
  QRNForm* item = nullptr;
  // Each removal takes the stack away, or at least one of its items, so the walk ends.
  for (ExtraDataList* stack = nextOutfitStack(item); stack != nullptr; stack = nextOutfitStack(item)) {
    // Entry count and stack count are noted so that a removal without effect can be told from a
    // real one.
    const uint32_t entriesBefore = changes->GetEntryCount();
    const int32_t countBefore = stack->GetCount();
    QXPointerHandle<QRNObjectREFR> placed;
    // Takes one item at a time: a marked stack of 3 goes to 2, then 1, then disappears, over three
    // rounds.
    RemoveItem(placed, item, 1, InventoryChanges::kRemoveDelete, stack, nullptr, nullptr, nullptr);
    // A stack that would not give up an item is dropped from the entry so that the walk ends.
    InventoryEntryData* entry = changes->FindEntry(item);
    // The entry is looked up again because the removal may have deleted it. HoldsStack comes
    // before GetCount, since the stack may be gone too and must not be read until the entry is
    // known to hold it.
    if (entry != nullptr && entry->HoldsStack(stack) && changes->GetEntryCount() == entriesBefore &&
        stack->GetCount() == countBefore) {
      entry->DestroyStack(stack);
    }
  }
  BipedAnim::SetBulkRemoval(false);
}

// A null outfit does nothing here, unlike in RemoveOutfitItems.
void QRNObjectREFR::WearOutfitItems(QRNForm* outfit) {
  InventoryChanges* changes = InventoryChanges::GetInventoryChanges(this);
  if (changes == nullptr || outfit == nullptr) return;
  for (uint32_t i = 0; i < changes->GetEntryCount(); ++i) {
    InventoryEntryData* entry = changes->GetEntry(i);
    for (uint32_t j = 0; j < entry->GetStackCount(); ++j) {
      const ExtraOutfitItem* mark = entry->GetStack(j)->GetOutfitItemExtra();
      if (mark == nullptr || mark->GetValue() != outfit->GetFormID()) continue;
      AddWornItem(entry->GetItem(), 1, entry->GetStack(j));
      // Leaves only the inner loop: one stack of each item is worn, and the walk goes on with the
      // next entry.
      break;
    }
  }
}

bool QRNObjectREFR::IsWearing(const QRNForm* item) const {
  if (item == nullptr || GetBaseContainer() == nullptr) return false;
  const InventoryChanges* changes = InventoryChanges::GetInventoryChanges(this);
  const InventoryEntryData* entry = changes != nullptr ? changes->FindEntry(item) : nullptr;
  return entry != nullptr && entry->HasWornStack();
}

// The sign of the count picks the action: 2 adds two items, -3 removes three. False means only
// that the arguments gave nothing to do.
bool QRNObjectREFR::ChangeInventory(InventoryChanges* changes, QRNForm* item, int32_t count,
                                    const ExtraDataList* stack) {
  if (changes == nullptr || item == nullptr || count == 0) return false;
  if (count > 0) {
    std::unique_ptr<ExtraDataList> copy;
    if (stack != nullptr) {
      // The new items get a copy of the extra data, so the caller keeps its own list.
      copy = std::make_unique<ExtraDataList>();
      copy->CopyList(stack);
    }
    changes->AddItem(item, std::move(copy), count);
    return true;
  }
  // Only a stack of the item's own is taken from; any other means the item's first stacks.
  const InventoryEntryData* entry = changes->FindEntry(item);
  ExtraDataList* own =
      entry != nullptr && stack != nullptr && entry->HoldsStack(stack) ? const_cast<ExtraDataList*>(stack) : nullptr;
  QXPointerHandle<QRNObjectREFR> placed;
  // The count is turned positive for the removal. Items are deleted, with no target to receive
  // them, so the placed handle is not used.
  changes->RemoveItem(placed, item, -count, InventoryChanges::kRemoveDelete, own, nullptr, nullptr, nullptr);
  return true;
}

// Does not create changes: a reference that has none yet returns false, even for a positive count.
bool QRNObjectREFR::ChangeInventoryOfContainer(QRNForm* item, int32_t count, const ExtraDataList* stack) {
  if (GetBaseContainer() == nullptr) return false;
  InventoryChanges* changes = InventoryChanges::GetInventoryChanges(this);
  return changes != nullptr && ChangeInventory(changes, item, count, stack);
}

// Gives -1 when the base is not an NPC or the NPC has no race.
int32_t QRNObjectREFR::GetRaceBipedSlot() const {
  const auto* npc = dynamic_cast<const QRNNPC*>(GetBaseObject());
  const auto* race = npc != nullptr ? dynamic_cast<const QRNRace*>(npc->GetRace()) : nullptr;
  return race != nullptr ? race->GetRaceData().m_shieldBipedObject : -1;
}

BipedAnim* QRNObjectREFR::GetBiped() const { return GetExtraDataList().GetBiped()->Get(); }

void QRNObjectREFR::SetBiped(BipedAnim* biped) {
  // Null removes the extra data altogether instead of storing an empty pointer.
  if (biped == nullptr) {
    GetExtraDataList().RemoveExtra(kExtraBiped);
    return;
  }
  GetExtraDataList().SetBiped(BipedAnimPtr(biped));
}

// The result tells whether the base is an NPC, not whether 3D was loaded; without a biped it still
// returns true.
bool QRNObjectREFR::FinishBiped3D() {
  auto* npc = dynamic_cast<QRNNPC*>(GetBaseObject());
  if (npc == nullptr) return false;
  if (GetBiped() != nullptr) npc->LoadReference3D(this);
  return true;
}

// A base that is not an NPC weighs 0.
float QRNObjectREFR::GetWeight() const {
  const auto* npc = dynamic_cast<const QRNNPC*>(GetBaseObject());
  return npc != nullptr ? npc->GetBodyWeight() : 0.0f;
}

int32_t QRNObjectREFR::GetOtherHandObjectIndex() const { return GetRaceBipedSlot(); }

const char* QRNObjectREFR::GetBaseObjectName() const {
  return GetBaseObject() != nullptr ? GetBaseObject()->GetFullName() : "";
}

bool QRNObjectREFR::TestBodyPartFlag(uint32_t bit) const {
  const auto* flags = static_cast<const ExtraBodyPartFlags*>(GetExtraDataList().GetExtraData(kExtraBodyPartFlags));
  // The bit number is checked before the shift, as shifting by 32 or more is undefined. With a
  // value of 0x0008 only bit 3 gives true.
  return flags != nullptr && bit < 16 && ((flags->GetValue() >> bit) & 1u) != 0;
}

NiAVObject* QRNObjectREFR::FindHandNode(NiAVObject* root, const char* name) {
  // A missing root or name gives null, so a caller can pass on 3D that is not loaded.
  return root != nullptr && name != nullptr ? root->GetObjectByName(NiFixedString(name)) : nullptr;
}
