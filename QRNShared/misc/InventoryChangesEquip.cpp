// InventoryChanges: worn items and the choice of the best equipment.

#include "QRNShared/misc/InventoryChanges.h"

#include <cstdlib>

#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/FormComponents/QRNContainer.h"
#include "QRNShared/QRNForms/Character/QRNActorBase.h"
#include "QRNShared/QRNForms/Character/QRNNPC.h"
#include "QRNShared/misc/GameSettingCollection.h"
#include "QRNShared/QRNForms/Objects/GameFormulas.h"
#include "QRNShared/QRNForms/Objects/QRNObjectWEAP.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/misc/BipedAnim.h"
#include "QRNShared/misc/InventoryChangesInternal.h"

namespace {

// Lower than any usual rating, so an item rated 0 or below can still be chosen.
constexpr float kNoRating = -3.4028235e38f;
// Weapon class of the class argument that takes any weapon.
constexpr int32_t kAnyWeaponClass = 5;

// Types 7 and 8 form class 1 and every other number class 2; a class argument other than 1, 2 or 5
// therefore matches no weapon.
int32_t WeaponClassOf(int32_t weaponType) { return weaponType == 7 || weaponType == 8 ? 1 : 2; }

float MeleeWeaponMultiplier() {
  const Setting* setting = GameSettingCollection::GetSingleton()->Find("fAIMeleeWeaponMult");
  return setting != nullptr ? setting->GetFloat() : 2.0f;
}

// The result does not own the stack: it stays with the inventory and must outlive the result.
std::unique_ptr<InventoryEntryData> ResultFor(QRNForm* item, ExtraDataList* stack, int32_t delta) {
  auto result = std::make_unique<InventoryEntryData>(item, delta);
  result->BorrowStack(stack);
  return result;
}

// Whether a stack worn on the asked side fits the biped object.
bool WornItemFits(const InventoryEntryData& entry, int32_t object, bool armorOnly, bool light) {
  const QRNForm* item = entry.GetItem();
  switch (item->GetFormType()) {
    case kFormTypeLIGH:
      return light;
    case kFormTypeWEAP: {
      if (light) return false;
      const int32_t type = static_cast<const QRNObjectWEAP*>(item)->GetAnimationType();
      if (object == int32_t(BipedAnim::kFirstWeaponObject)) return type != 7;
      if (object == -1) return !armorOnly && type == 7;
      return object > int32_t(BipedAnim::kFirstWeaponObject) && BipedAnim::GetWeaponObjectIndex(type) == object;
    }
    case kFormTypeAMMO:
      return object == int32_t(BipedAnim::kAmmoObject);
    default:
      // The bounds keep the shift within 32 bits. For object 2 the tested bit has the value 4, so
      // a slot mask of 6 fits and a mask of 8 does not.
      return object != -1 && object < 32 && (uint32_t(entry.GetSlotMask(0)) & (1u << object)) != 0;
  }
}

}  // namespace

// Not a pure look-up: the walk can destroy a worn stack of an entry whose delta is negative, so
// stack pointers kept from before may be dead.
std::unique_ptr<InventoryEntryData> InventoryChanges::FindWornItem(int32_t object, bool armorOnly, bool light,
                                                                   bool left) {
  for (const auto& held : m_entries) {
    InventoryEntryData& entry = *held;
    if (entry.GetItem() == nullptr) continue;
    // A generated item given away keeps no worn leveled stack.
    if (entry.GetCountDelta() < 0 && entry.HasLeveledStack() && entry.HasWornStack()) {
      entry.DestroyStack(entry.GetWornStack(false));
    }
    ExtraDataList* stack = entry.GetWornStack(left);
    if (stack == nullptr || !WornItemFits(entry, object, armorOnly, light)) continue;
    // With armorOnly the first fitting worn item decides: if it is not armour, the search ends
    // instead of passing on to a later entry.
    if (armorOnly && entry.GetItem()->GetFormType() != kFormTypeARMO) return nullptr;
    return ResultFor(entry.GetItem(), stack, stack->GetCount());
  }
  return nullptr;
}

// A stack already worn on the side wins. Failing that, and only on request, the first
// HasCannotWear stack is marked worn here, so the call can alter the inventory.
ExtraDataList* InventoryChanges::GetWornStack(QRNForm* item, bool wearIfCannotWear, bool left) {
  InventoryEntryData* entry = FindEntry(item);
  if (entry == nullptr) return nullptr;
  if (ExtraDataList* worn = entry->GetWornStack(left)) return worn;
  if (!wearIfCannotWear) return nullptr;
  for (uint32_t i = 0; i < entry->GetStackCount(); ++i) {
    ExtraDataList* stack = entry->GetStack(i);
    if (stack->HasCannotWear()) {
      stack->SetWorn(true, left);
      return stack;
    }
  }
  return nullptr;
}

// The delta stays as it is, since the new stack only marks items as worn. The stack argument is
// merely compared with the worn one and never stored; if a different stack is worn already, no
// count changes.
void InventoryChanges::AddWornItem(QRNForm* item, int32_t count, ExtraDataList* stack) {
  if (item == nullptr) return;
  InventoryEntryData* entry = FindOrCreateFrontEntry(item);
  if (ExtraDataList* worn = entry->GetWornStack(false)) {
    if (worn == stack) worn->SetCount(worn->GetCount() + count);
    return;
  }
  MemoryContextTracker context(kInventoryMemoryContext, true, __FILE__, __LINE__);
  auto made = std::make_unique<ExtraDataList>();
  made->SetWorn(true, false);
  if (count > 1) made->SetCount(count);
  entry->PushFrontStack(std::move(made));
  InvalidateWeight();
}

// Stops at the first worn stack. A HasCannotWear stack met on the way refuses the whole call, worn
// or not; with no worn stack at all the answer is still true.
bool InventoryChanges::UnequipItem(QRNForm* item) {
  InventoryEntryData* entry = FindEntry(item);
  if (entry == nullptr) return false;
  for (uint32_t i = 0; i < entry->GetStackCount(); ++i) {
    ExtraDataList* stack = entry->GetStack(i);
    if (stack->HasCannotWear()) return false;
    if (!stack->IsWorn(true, false)) continue;
    stack->RemoveWorn(false);
    stack->RemoveWorn(true);
    // The delta is untouched, so the other items become loose: a worn stack of 20 that keeps other
    // extra data now stands for 1, and 19 count as loose.
    stack->SetCount(1);
    if (stack->GetHead() == nullptr) entry->DestroyStack(stack);
    break;
  }
  RemoveIfEmpty(entry);
  InvalidateWeight();
  return true;
}

void InventoryChanges::UnequipAll() {
  // Removing an entry inside the loop would invalidate its iterators, so empty ones are noted and
  // removed afterwards. The noted pointers stay valid because the vector holds owning pointers,
  // not the entries themselves.
  std::vector<InventoryEntryData*> emptied;
  for (const auto& held : m_entries) {
    InventoryEntryData& entry = *held;
    for (uint32_t i = 0; i < entry.GetStackCount();) {
      ExtraDataList* stack = entry.GetStack(i);
      if (stack->IsWorn(false, false)) {
        stack->RemoveWorn(false);
        stack->SetCount(1);
      }
      if (stack->GetHead() == nullptr) {
        entry.DestroyStack(stack);
      } else {
        ++i;
      }
    }
    if (!entry.HasStacks() && entry.GetCountDelta() == 0) emptied.push_back(&entry);
  }
  for (InventoryEntryData* entry : emptied) RemoveEntry(entry);
}

// Rates candidates in two passes, first the base list and then items held only through entries.
// With preferWorn, a worn piece that has HasCannotWear ends the search before both; any other worn
// piece competes by rating.
std::unique_ptr<InventoryEntryData> InventoryChanges::FindBestArmor(QRNObjectREFR* owner, uint32_t slot,
                                                                    bool preferWorn) {
  if (slot >= 32) return nullptr;
  if (preferWorn) {
    std::unique_ptr<InventoryEntryData> worn = FindWornItem(int32_t(slot), true, false, false);
    if (worn != nullptr && worn->GetStack(0) != nullptr && worn->GetStack(0)->HasCannotWear()) return worn;
  }
  auto* actor = owner != nullptr ? dynamic_cast<QRNActorBase*>(owner->GetBaseObject()) : nullptr;
  const auto fits = [slot](const QRNForm* item) {
    // The throwaway entry serves only to read the item's slot mask.
    const InventoryEntryData probe(const_cast<QRNForm*>(item), 0);
    return item != nullptr && item->GetFormType() == kFormTypeARMO && (uint32_t(probe.GetSlotMask(0)) >> slot & 1u) != 0;
  };
  float best = kNoRating;
  QRNForm* bestItem = nullptr;
  ExtraDataList* bestStack = nullptr;
  int32_t bestDelta = 0;
  const auto consider = [&](QRNForm* item, ExtraDataList* stack, int32_t delta) {
    const float rating = QRNActorBase::GetItemEquipScore(actor, item);
    // Strictly greater, so ties stay with the first found. As the score is given the item and not
    // the stack, an item's first stack is the one returned.
    if (rating > best) best = rating, bestItem = item, bestStack = stack, bestDelta = delta;
  };
  const auto considerEntry = [&](QRNForm* item, InventoryEntryData* entry, int32_t delta) {
    if (entry != nullptr && entry->HasStacks()) {
      for (uint32_t i = 0; i < entry->GetStackCount(); ++i) consider(item, entry->GetStack(i), delta);
    } else {
      consider(item, nullptr, delta);
    }
  };
  if (const QRNContainer* base = InventoryBaseList(m_owner)) {
    for (uint32_t i = 0; i < base->GetCount(); ++i) {
      const ContainerObject* object = base->GetEntry(i);
      if (object == nullptr || !fits(object->m_item)) continue;
      InventoryEntryData* entry = FindEntry(object->m_item);
      const int32_t baseCount = object->m_count;
      // Base 1 with delta -1 means the item has been given away. Base list entries with a negative
      // count skip this test.
      if (entry != nullptr && entry->GetCountDelta() + GetBaseCount(object->m_item) <= 0 && baseCount >= 0) continue;
      considerEntry(object->m_item, entry, std::abs(baseCount) + (entry != nullptr ? entry->GetCountDelta() : 0));
    }
  }
  for (const auto& held : m_entries) {
    InventoryEntryData& entry = *held;
    // Items on the base list had their turn in the first pass, so they are left out here.
    if (entry.GetCountDelta() <= 0 || !fits(entry.GetItem()) || GetBaseCount(entry.GetItem()) != 0) continue;
    considerEntry(entry.GetItem(), &entry, entry.GetCountDelta());
  }
  return bestItem != nullptr ? ResultFor(bestItem, bestStack, bestDelta) : nullptr;
}

// Candidates come from the owner's base list. The value is cleared first and stays 0 when a worn
// weapon is returned early, so a caller gets no rating for that one.
std::unique_ptr<InventoryEntryData> InventoryChanges::FindBestWeapon(QRNNPC* npc, float* value, int32_t weaponClass,
                                                                     int32_t weaponType, bool preferWorn) {
  if (value != nullptr) *value = 0.0f;
  // Without a given type the worn look-up uses the first weapon object, which WornItemFits grants
  // to all types but 7.
  const int32_t object =
      weaponType == -1 ? int32_t(BipedAnim::kFirstWeaponObject) : BipedAnim::GetWeaponObjectIndex(weaponType);
  if (preferWorn) {
    std::unique_ptr<InventoryEntryData> worn = FindWornItem(object, false, false, false);
    if (worn != nullptr && worn->GetStack(0) != nullptr && worn->GetStack(0)->HasCannotWear()) return worn;
  }
  float best = 0.0f;
  QRNForm* bestItem = nullptr;
  int32_t bestCount = 0;
  if (const QRNContainer* base = InventoryBaseList(m_owner)) {
    for (uint32_t i = 0; i < base->GetCount(); ++i) {
      const ContainerObject* object = base->GetEntry(i);
      auto* weapon = object != nullptr ? dynamic_cast<QRNObjectWEAP*>(object->m_item) : nullptr;
      if (weapon == nullptr) continue;
      const int32_t type = weapon->GetAnimationType();
      // Both filters must pass: class 1 with type -1 admits types 7 and 8, while class 1 with type
      // 3 admits none.
      if (weaponClass != kAnyWeaponClass && WeaponClassOf(type) != weaponClass) continue;
      if (weaponType != -1 && type != weaponType) continue;
      const InventoryEntryData* entry = FindEntry(weapon);
      if (entry != nullptr && entry->GetCountDelta() + GetBaseCount(weapon) <= 0 && object->m_count >= 0) continue;
      const float rating = GetWeaponCombatScore(npc, weapon, nullptr, nullptr);
      if (rating > best) best = rating, bestItem = weapon, bestCount = std::abs(object->m_count);
    }
  }
  if (bestItem == nullptr) return nullptr;
  // The multiplier scales only the reported value, not the choice: a best rating of 10 at the
  // fallback of 2.0 is reported as 20.
  if (value != nullptr) *value = best * MeleeWeaponMultiplier();
  InventoryEntryData* entry = FindEntry(bestItem);
  return ResultFor(bestItem, entry != nullptr ? entry->GetStack(0) : nullptr, bestCount);
}

// Works like FindBestArmor, through the base list and then the entries beyond it, keeping the
// first highest score. Here only an entry's first stack is offered.
std::unique_ptr<InventoryEntryData> InventoryChanges::FindBestAmmo(QRNNPC* npc) {
  float best = kNoRating;
  QRNForm* bestItem = nullptr;
  ExtraDataList* bestStack = nullptr;
  int32_t bestCount = 0;
  const auto consider = [&](QRNForm* item, ExtraDataList* stack, int32_t count) {
    const float rating = QRNActorBase::GetItemEquipScore(npc, item);
    if (rating > best) best = rating, bestItem = item, bestStack = stack, bestCount = count;
  };
  if (const QRNContainer* base = InventoryBaseList(m_owner)) {
    for (uint32_t i = 0; i < base->GetCount(); ++i) {
      const ContainerObject* object = base->GetEntry(i);
      if (object == nullptr || object->m_item == nullptr || object->m_item->GetFormType() != kFormTypeAMMO) continue;
      const InventoryEntryData* entry = FindEntry(object->m_item);
      if (entry != nullptr && entry->GetCountDelta() + GetBaseCount(object->m_item) <= 0 && object->m_count >= 0) {
        continue;
      }
      if (entry != nullptr) {
        consider(object->m_item, entry->GetStack(0), entry->GetCountDelta());
      } else {
        consider(object->m_item, nullptr, std::abs(object->m_count));
      }
    }
  }
  for (const auto& held : m_entries) {
    InventoryEntryData& entry = *held;
    QRNForm* item = entry.GetItem();
    if (item == nullptr || item->GetFormType() != kFormTypeAMMO || entry.GetCountDelta() == 0) continue;
    // Ammunition on the base list belongs to the first pass, and leveled ammunition with a
    // negative delta has been given away.
    if (GetBaseCount(item) != 0 || (entry.HasLeveledStack() && entry.GetCountDelta() < 0)) continue;
    consider(item, entry.GetStack(0), entry.GetCountDelta());
  }
  return bestItem != nullptr ? ResultFor(bestItem, bestStack, bestCount) : nullptr;
}
