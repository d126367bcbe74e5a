/*
 * Keeps the stacks of one item form and answers questions about them by walking the list afresh on
 * each call. Every stack pointer carries its own ownership flag, so one list can hold stacks it
 * deletes beside stacks it only borrows. The flag travels with a stack that is taken out.
 * Questions leave the list as it is, except CountPlainItems, which also prunes it.
 */
#include "QRNShared/misc/InventoryEntryData.h"

#include <algorithm>

#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/FormComponents/QRNEnchantableForm.h"
#include "QRNShared/FormComponents/VLTBipedObjectForm.h"
#include "QRNShared/QRNForms/Objects/QRNObjectWEAP.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/misc/BipedAnim.h"

void InventoryStackDeleter::operator()(ExtraDataList* stack) const {
  if (m_owned) delete stack;
}

void InventoryEntryData::PushFrontStack(std::unique_ptr<ExtraDataList> stack) {
  if (stack == nullptr) return;
  m_stacks.insert(m_stacks.begin(), InventoryStack(stack.release()));
}

void InventoryEntryData::BorrowStack(ExtraDataList* stack) {
  if (stack != nullptr) m_stacks.push_back(InventoryStack(stack, InventoryStackDeleter{false}));
}

InventoryStack InventoryEntryData::TakeStack(ExtraDataList* stack) {
  auto found = std::find_if(m_stacks.begin(), m_stacks.end(),
                            [stack](const InventoryStack& held) { return held.get() == stack; });
  // A stack that is not here gives an empty pointer, so DestroyStack does nothing for it.
  if (found == m_stacks.end()) return InventoryStack(nullptr, InventoryStackDeleter{false});
  // Moved out before the erase, which would otherwise delete an owned stack. The ownership flag
  // moves too, so a borrowed stack stays borrowed in the caller's hands.
  InventoryStack taken = std::move(*found);
  m_stacks.erase(found);
  return taken;
}

bool InventoryEntryData::HoldsStack(const ExtraDataList* stack) const {
  return stack != nullptr && std::any_of(m_stacks.begin(), m_stacks.end(),
                                         [stack](const InventoryStack& held) { return held.get() == stack; });
}

int32_t InventoryEntryData::GetSlotMask(int32_t ammoSlot) const {
  if (m_item == nullptr) return 0;
  if (const auto* biped = dynamic_cast<const VLTBipedObjectForm*>(m_item)) return int32_t(biped->GetSlotMask());
  switch (m_item->GetFormType()) {
    case kFormTypeWEAP:
      return BipedAnim::GetWeaponObjectIndex(static_cast<const QRNObjectWEAP*>(m_item)->GetAnimationType());
    case kFormTypeAMMO:
      return ammoSlot;
    default:
      return 0;
  }
}

bool InventoryEntryData::HasWornStack() const {
  return std::any_of(m_stacks.begin(), m_stacks.end(),
                     [](const InventoryStack& stack) { return stack->IsWorn(true, false); });
}

ExtraDataList* InventoryEntryData::GetWornStack(bool left) const {
  for (const InventoryStack& stack : m_stacks) {
    if (stack->IsWorn(false, left)) return stack.get();
  }
  return nullptr;
}

uint32_t InventoryEntryData::CountStacks(bool allowWorn) const {
  return uint32_t(std::count_if(m_stacks.begin(), m_stacks.end(),
                                [allowWorn](const InventoryStack& stack) { return stack->IsPlainStack(allowWorn); }));
}

// A worn mark alone makes a stack not plain. With a worn stack of 1, a plain one of 5 and a
// special unworn one of 2, the result is 3 with includeWorn and 2 without, while CountPlainItems
// gives 5.
int32_t InventoryEntryData::CountSpecialItems(bool includeWorn) const {
  int32_t count = 0;
  for (const InventoryStack& stack : m_stacks) {
    if (!includeWorn && stack->IsWorn(true, false)) continue;
    if (!stack->IsPlainStack(false)) count += stack->GetCount();
  }
  return count;
}

int32_t InventoryEntryData::CountPlainItems() {
  // Pruning shifts the indices of later stacks and frees the owned ones it removes, so pointers
  // and indices taken from GetStack earlier may no longer hold.
  m_stacks.erase(std::remove_if(m_stacks.begin(), m_stacks.end(),
                                [](const InventoryStack& stack) { return stack->GetHead() == nullptr; }),
                 m_stacks.end());
  int32_t count = 0;
  for (const InventoryStack& stack : m_stacks) {
    if (stack->IsPlainStack(false)) count += stack->GetCount();
  }
  return count;
}

float InventoryEntryData::GetCharge() const {
  if (!m_stacks.empty()) {
    const float charge = m_stacks.front()->GetCharge();
    // Only -1.0 means that the stack has no charge of its own. A charge of 0 is returned as it is
    // and does not fall back to the item's full amount.
    if (charge != -1.0f) return charge;
  }
  const auto* enchantable = dynamic_cast<const QRNEnchantableForm*>(m_item);
  return enchantable != nullptr && enchantable->GetEnchantmentForm() != nullptr ? float(enchantable->GetAmount()) : -1.0f;
}

bool InventoryEntryData::HasLeveledStack() const {
  return std::any_of(m_stacks.begin(), m_stacks.end(),
                     [](const InventoryStack& stack) { return stack->IsLeveledItem(); });
}
