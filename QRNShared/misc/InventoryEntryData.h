#pragma once
// InventoryEntryData: one item form of an inventory that differs from the
// base object's list: the item, its stacks (extra-data lists, each a group
// of identical items carrying the same extra data) and the change of its
// count. The inventory owns its entries and their stacks; an entry handed out
// by a finder holds borrowed stacks (it frees none of them). UI thread.

#include <cstdint>
#include <memory>
#include <vector>

class ExtraDataList;
class QRNForm;

// Deletes a stack only when it is owned (a finder's result borrows its stack).
struct InventoryStackDeleter {
  bool m_owned = true;
  void operator()(ExtraDataList* stack) const;
};
using InventoryStack = std::unique_ptr<ExtraDataList, InventoryStackDeleter>;

class InventoryEntryData {
 public:
  InventoryEntryData(QRNForm* item, int32_t countDelta) : m_item(item), m_countDelta(countDelta) {}
  InventoryEntryData(const InventoryEntryData&) = delete;
  InventoryEntryData& operator=(const InventoryEntryData&) = delete;

  QRNForm* GetItem() const { return m_item; }
  int32_t GetCountDelta() const { return m_countDelta; }
  void SetCountDelta(int32_t delta) { m_countDelta = delta; }
  void AddCountDelta(int32_t count) { m_countDelta += count; }

  // ---- stacks (list order; the front is index 0) ----
  uint32_t GetStackCount() const { return uint32_t(m_stacks.size()); }
  ExtraDataList* GetStack(uint32_t index) const { return index < m_stacks.size() ? m_stacks[index].get() : nullptr; }
  bool HasStacks() const { return !m_stacks.empty(); }
  // Takes a stack to the front (owned) or the end.
  void PushFrontStack(std::unique_ptr<ExtraDataList> stack);
  void PushBackStack(InventoryStack stack) { m_stacks.push_back(std::move(stack)); }
  // Borrows a stack the inventory owns (for a finder's result).
  void BorrowStack(ExtraDataList* stack);
  // Unlinks the stack; the caller owns it afterwards (null when not here).
  InventoryStack TakeStack(ExtraDataList* stack);
  // Unlinks and destroys the stack.
  void DestroyStack(ExtraDataList* stack) { TakeStack(stack); }
  // Removes and destroys every stack.
  void DeleteStacks() { m_stacks.clear(); }
  // Whether the stack is one of this entry's.
  bool HoldsStack(const ExtraDataList* stack) const;

  // ---- questions ----
  // The item's biped slot mask (armour and addons), a weapon's biped object
  // from the weapon type (-1 for a type of -1 or above 8), ammunition
  // ammoSlot, anything else 0.
  int32_t GetSlotMask(int32_t ammoSlot) const;
  // A stack worn on either side.
  bool HasWornStack() const;
  // The first stack worn on that side, or null.
  ExtraDataList* GetWornStack(bool left) const;
  // Stacks that are plain (worn marks allowed only with allowWorn).
  uint32_t CountStacks(bool allowWorn) const;
  // The items of the stacks that are not plain; worn stacks only with includeWorn.
  int32_t CountSpecialItems(bool includeWorn) const;
  // The items of the plain stacks; stacks without any extra data are destroyed on the way.
  int32_t CountPlainItems();
  // The first stack's charge, else the item's enchantment charge (-1.0 without).
  float GetCharge() const;
  // A stack marked as made from a leveled list.
  bool HasLeveledStack() const;

 private:
  QRNForm* m_item;
  std::vector<InventoryStack> m_stacks;
  int32_t m_countDelta;
};
