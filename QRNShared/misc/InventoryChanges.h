#pragma once
// InventoryChanges: how the contents of one container or actor reference
// differ from the item list its base object declares. One entry per item
// form that differs, in list order, each with its stacks and the change of
// its count. Held by the reference's ExtraContainerChanges, which destroys
// it. Every change of a count invalidates the cached weight (-1.0). UI thread.
//
// The operations are split by concern: this file's .cpp (look-up, entries,
// visits, the worn mask), InventoryChangesEquip.cpp (worn items and the best
// equipment), InventoryChangesAddRemove.cpp (adding, merging, removing and
// dropping items) and InventoryChangesLeveled.cpp (leveled items, outfits,
// container extras and resetting).

#include <cstdint>
#include <memory>
#include <vector>

#include "QRNShared/misc/InventoryEntryData.h"
#include "QXSystem/QXPointerHandle.h"

class ExtraDataList;
class QRNForm;
class QRNNPC;
class QRNObjectREFR;
struct CalculatedObject;
struct QRNPoint3;

class InventoryChanges {
 public:
  // Visits the entries of an inventory. Visit answers 1 to go on, anything
  // else stops; ShouldVisit (true by default) lets the actor code's
  // worn-item visitor pass items over; VisitFlagged by default sets its flag
  // and answers Visit.
  class IItemChangeVisitor {
   public:
    virtual ~IItemChangeVisitor() = default;
    virtual uint32_t Visit(InventoryEntryData& entry) = 0;
    virtual bool ShouldVisit(void* argument, QRNForm* item) { return (void)argument, item != nullptr; }
    // Sets the flag and visits the entry.
    virtual uint32_t VisitFlagged(InventoryEntryData& entry, void* ignored, bool* flag) {
      (void)ignored;
      if (flag != nullptr) *flag = true;
      return Visit(entry);
    }
  };

  // Removal modes of RemoveItem: 3 drops the items into the world; any
  // other moves them to the target when one is given, else deletes them.
  static constexpr uint32_t kRemoveDelete = 0;
  static constexpr uint32_t kRemoveDrop = 3;

  // The changes of owner's inventory (the reference is not owned).
  explicit InventoryChanges(QRNObjectREFR* owner = nullptr);
  ~InventoryChanges() { Clear(); }
  InventoryChanges(const InventoryChanges&) = delete;
  InventoryChanges& operator=(const InventoryChanges&) = delete;

  // The reference's inventory changes, or null.
  static InventoryChanges* GetInventoryChanges(const QRNObjectREFR* reference);
  // Null for a null reference or one whose base has no item list; else the
  // existing changes, or new ones stored in the reference's extra data.
  static InventoryChanges* GetOrCreateInventoryChanges(QRNObjectREFR* reference);

  // Destroys every entry with all its stacks.
  void Clear() { m_entries.clear(); }
  QRNObjectREFR* GetOwner() const { return m_owner; }
  uint32_t GetEntryCount() const { return uint32_t(m_entries.size()); }
  InventoryEntryData* GetEntry(uint32_t index) const {
    return index < m_entries.size() ? m_entries[index].get() : nullptr;
  }
  // The first entry of the item, or null.
  InventoryEntryData* FindEntry(const QRNForm* item) const;
  // The count of the item in the owner's base list (negative counts taken as their size).
  int32_t GetBaseCount(const QRNForm* item) const;
  // The number held: the base count plus the entry's delta.
  int32_t GetItemCount(const QRNForm* item) const;

  float GetTotalWeight() const { return m_totalWeight; }
  float GetPreviousTotalWeight() const { return m_previousTotalWeight; }
  bool IsChanged() const { return m_changed; }
  bool IsGenerating() const { return m_generating; }

  // ---- visiting ----
  // Every entry in list order until Visit answers other than 1.
  void VisitAll(IItemChangeVisitor& visitor);
  // Every entry with a worn stack whose item takes a biped object, or is a light.
  void VisitWornItems(IItemChangeVisitor& visitor);
  // The body slots (bit i, slot i + 30) of the worn items other than lights, weapons and ammunition.
  uint32_t GetWornMask();

  // ---- equipment (InventoryChangesEquip.cpp) ----
  // A new entry holding (borrowing) the first stack worn on the side that
  // fits the biped object, its delta the stack's count; null for none.
  std::unique_ptr<InventoryEntryData> FindWornItem(int32_t object, bool armorOnly, bool light, bool left);
  // The item's first stack worn on the side; with wearIfCannotWear a stack
  // that cannot be unequipped is marked worn and returned. Null otherwise.
  ExtraDataList* GetWornStack(QRNForm* item, bool wearIfCannotWear, bool left);
  // Marks count of item worn (on the given stack when it is the worn one).
  void AddWornItem(QRNForm* item, int32_t count, ExtraDataList* stack);
  // Takes the first worn stack off; false without an entry or for a stack that cannot be unequipped.
  bool UnequipItem(QRNForm* item);
  // Nothing is worn afterwards.
  void UnequipAll();
  // The best armour for the body slot (below 32); ties go to the first.
  std::unique_ptr<InventoryEntryData> FindBestArmor(QRNObjectREFR* owner, uint32_t slot, bool preferWorn);
  // The best weapon of the class (5: any) and type (-1: any) for the NPC;
  // value receives its rating times "fAIMeleeWeaponMult". Null for none rated above 0.
  std::unique_ptr<InventoryEntryData> FindBestWeapon(QRNNPC* npc, float* value, int32_t weaponClass,
                                                     int32_t weaponType, bool preferWorn);
  std::unique_ptr<InventoryEntryData> FindBestAmmo(QRNNPC* npc);

  // ---- adding and removing (InventoryChangesAddRemove.cpp) ----
  // Adds count (0 counts as 1) of item with the stack (owned from then on; null for none).
  void AddItem(QRNForm* item, std::unique_ptr<ExtraDataList> stack, int32_t count);
  // Merges a loose entry into the inventory.
  void AddEntryData(std::unique_ptr<InventoryEntryData> entry);
  // Removes count of item (from the stack when one of the item's is given),
  // moved to target, dropped (mode 3) or deleted. out: the handle of the
  // last reference placed in the world (null for none).
  void RemoveItem(QXPointerHandle<QRNObjectREFR>& out, QRNForm* item, int32_t count, uint32_t mode,
                  ExtraDataList* stack, QRNObjectREFR* target, const QRNPoint3* position, const QRNPoint3* rotation);
  // Places count of item in the owner's cell: at position, else the owner's
  // position plus (0, 50, 30) turned by its angles; existing is reused when given.
  void PlaceItemInWorld(QXPointerHandle<QRNObjectREFR>& out, QRNForm* item, int32_t count, QRNObjectREFR* existing,
                        const QRNPoint3* position, const QRNPoint3* rotation, ExtraDataList* stack);

  // ---- leveled items, outfits, extras (InventoryChangesLeveled.cpp) ----
  void GenerateLeveledItems();
  void AddContainerExtras();
  // Whether a stack comes from the base list's leveled entry of that number.
  bool HasLeveledOrigin(int32_t origin) const;
  // Adds the results, each on a stack marked with the outfit or the origin number.
  void AddLeveledResults(const std::vector<CalculatedObject>& results, int32_t origin, QRNForm* outfit);
  // Regenerates a reference's generated items; false when there was nothing to regenerate.
  static bool ResetInventory(QRNObjectREFR* reference, bool skipContainerExtras);

 private:
  void InvalidateWeight();
  InventoryEntryData* FindOrCreateFrontEntry(QRNForm* item);
  // Removes the entry when it has no stacks and a zero delta.
  void RemoveIfEmpty(InventoryEntryData* entry);
  void RemoveEntry(InventoryEntryData* entry);
  // Hands a removed portion to the target, the world or nobody.
  void HandleRemoved(QXPointerHandle<QRNObjectREFR>& placed, QRNForm* item, int32_t count, InventoryStack stack,
                     uint32_t mode, QRNObjectREFR* target, const QRNPoint3* position, const QRNPoint3* rotation);
  // Takes up to count items of one of the entry's stacks; answers the number taken.
  int32_t TakeFromStack(QXPointerHandle<QRNObjectREFR>& placed, InventoryEntryData& entry, ExtraDataList* stack,
                        int32_t count, uint32_t mode, QRNObjectREFR* target, const QRNPoint3* position,
                        const QRNPoint3* rotation);
  // Takes the entry's stacks one after another until remaining is 0 (lowered
  // by what was taken). False when the rest of the request went to a removal
  // of its own, which wrote out: the caller then returns at once.
  bool RemoveFromStacks(QXPointerHandle<QRNObjectREFR>& out, QXPointerHandle<QRNObjectREFR>& placed,
                        InventoryEntryData& entry, int32_t& remaining, uint32_t mode, QRNObjectREFR* target,
                        const QRNPoint3* position, const QRNPoint3* rotation);

  std::vector<std::unique_ptr<InventoryEntryData>> m_entries;
  QRNObjectREFR* m_owner = nullptr;
  float m_totalWeight = -1.0f;
  float m_previousTotalWeight = -1.0f;
  bool m_changed = false;
  bool m_generating = false;
};

// The worn mask of an inventory (0 for null).
uint32_t GetWornMask(InventoryChanges* changes);
