#include "QRNShared/misc/InventoryChanges.h"

#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/FormComponents/QRNContainer.h"
#include "QRNShared/FormComponents/QRNValueForm.h"
#include "QRNShared/QRNForms/Objects/QRNAmmo.h"
#include "QRNShared/QRNForms/Objects/QRNObjectARMO.h"
#include "QRNShared/QRNForms/Objects/QRNObjectWEAP.h"
#include "QRNShared/QRNForms/Objects/VLTOutfit.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"

namespace {

int32_t InventoryItemValue(const QRNForm* item) {
  const auto* value = dynamic_cast<const QRNValueForm*>(item);
  return value != nullptr ? value->GetValue() : 0;
}

const QRNContainer* BaseInventoryOf(const QRNObjectREFR* owner) {
  return owner != nullptr ? dynamic_cast<const QRNContainer*>(owner->GetBaseObject()) : nullptr;
}

}  // namespace

InventoryChanges* InventoryChanges::GetInventoryChanges(const QRNObjectREFR* reference) {
  return reference != nullptr ? reference->GetExtraDataList().GetInventoryChanges() : nullptr;
}

InventoryChanges* InventoryChanges::EnsureInventoryChanges(QRNObjectREFR* reference) {
  if (reference == nullptr) return nullptr;
  if (InventoryChanges* changes = GetInventoryChanges(reference)) return changes;
  auto* changes = new InventoryChanges(reference);
  reference->GetExtraDataList().SetInventoryChanges(changes);
  return changes;
}

void InventoryChanges::Update() {
  const QRNContainer* base = BaseInventoryOf(m_owner);
  if (base == nullptr) return;
  for (uint32_t i = 0; i < base->GetCount(); ++i) {
    const ContainerObject* object = base->GetEntry(i);
    if (object != nullptr && object->m_item != nullptr) EnsureEntry(object->m_item);
  }
}

void InventoryChanges::VisitItems(IItemChangeVisitor& visitor) {
  for (size_t i = 0; i < m_entries.size(); ++i) {
    InventoryEntry& entry = *m_entries[i];
    if (!visitor.ShouldVisit(entry.m_object)) continue;
    if (!visitor.Visit(entry)) return;
  }
}

int32_t InventoryChanges::GetItemCount(const QRNForm* item) const {
  const QRNContainer* base = BaseInventoryOf(m_owner);
  int32_t count = base != nullptr ? base->CountItem(item) : 0;
  if (const InventoryEntry* entry = FindEntry(item)) count += entry->m_countDelta;
  return count;
}

uint32_t InventoryChanges::GetWornMask() const {
  uint32_t mask = 0;
  for (const auto& entry : m_entries) {
    const auto* armor = dynamic_cast<const QRNObjectARMO*>(entry->m_object);
    if (armor != nullptr && entry->IsWorn()) mask |= armor->GetSlotMask();
  }
  return mask;
}

QRNForm* InventoryChanges::FindBestItemForSlot(uint32_t slot) const {
  QRNForm* best = nullptr;
  int32_t bestValue = 0;
  for (const auto& entry : m_entries) {
    auto* armor = dynamic_cast<QRNObjectARMO*>(entry->m_object);
    if (armor == nullptr || !armor->IsSlotSet(slot) || GetItemCount(armor) <= 0) continue;
    const int32_t value = InventoryItemValue(armor);
    if (best == nullptr || value > bestValue) best = armor, bestValue = value;
  }
  return best;
}

QRNObjectWEAP* InventoryChanges::FindBestWeapon(uint32_t weaponType, int32_t* value) const {
  QRNObjectWEAP* best = nullptr;
  int32_t bestValue = 0;
  for (const auto& entry : m_entries) {
    auto* weapon = dynamic_cast<QRNObjectWEAP*>(entry->m_object);
    if (weapon == nullptr || uint32_t(weapon->GetAnimationType()) != weaponType || GetItemCount(weapon) <= 0) continue;
    const int32_t itemValue = InventoryItemValue(weapon);
    if (best == nullptr || itemValue > bestValue) best = weapon, bestValue = itemValue;
  }
  if (value != nullptr) *value = bestValue;
  return best;
}

QRNAmmo* InventoryChanges::FindBestAmmo() const {
  QRNAmmo* best = nullptr;
  int32_t bestValue = 0;
  for (const auto& entry : m_entries) {
    auto* ammo = dynamic_cast<QRNAmmo*>(entry->m_object);
    if (ammo == nullptr || GetItemCount(ammo) <= 0) continue;
    const int32_t value = InventoryItemValue(ammo);
    if (best == nullptr || value > bestValue) best = ammo, bestValue = value;
  }
  return best;
}

void InventoryChanges::ResetWornItems() {
  for (auto& entry : m_entries) entry->m_wornLists.clear();
}

void InventoryChanges::EquipOutfit(const VLTOutfit* outfit) {
  if (outfit == nullptr) return;
  for (QRNForm* item : outfit->GetItems()) {
    if (dynamic_cast<QRNObjectARMO*>(item) != nullptr && !IsWorn(item)) EquipItem(item, false);
  }
}

void InventoryChanges::EquipItem(QRNForm* item, bool leftHand) {
  if (item == nullptr) return;
  InventoryEntry& entry = EnsureEntry(item);
  // An item not held (an outfit's piece) is added as it is put on.
  if (GetItemCount(item) <= int32_t(entry.m_wornLists.size())) ++entry.m_countDelta;
  entry.m_wornLists.push_back({leftHand});
}

bool InventoryChanges::IsWorn(const QRNForm* item) const {
  const InventoryEntry* entry = FindEntry(item);
  return entry != nullptr && entry->IsWorn();
}

InventoryEntry* InventoryChanges::FindEntry(const QRNForm* item) const {
  for (const auto& entry : m_entries) {
    if (entry->m_object == item) return entry.get();
  }
  return nullptr;
}

InventoryEntry& InventoryChanges::EnsureEntry(QRNForm* item) {
  if (InventoryEntry* entry = FindEntry(item)) return *entry;
  auto entry = std::make_unique<InventoryEntry>();
  entry->m_object = item;
  m_entries.push_back(std::move(entry));
  return *m_entries.back();
}
