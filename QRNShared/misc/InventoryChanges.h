#pragma once
// InventoryChanges: how a reference's inventory differs from its base
// object's: one entry per object, with the change of its count and the lists
// in which it is worn. Held by the reference's ExtraContainerChanges, which
// destroys it. UI thread.
//
// Best items are chosen by their value (the higher wins, the first found on
// a tie) until the game's own equip rule is built.

#include <cstdint>
#include <memory>
#include <vector>

class QRNAmmo;
class QRNForm;
class QRNObjectREFR;
class QRNObjectWEAP;
class VLTOutfit;

struct InventoryEntry {
  // One extra-data list of the entry that is worn, and in which hand.
  struct WornList {
    bool m_leftHand = false;
  };

  QRNForm* m_object = nullptr;
  int32_t m_countDelta = 0;
  std::vector<WornList> m_wornLists;

  bool IsWorn() const { return !m_wornLists.empty(); }
};

class InventoryChanges {
 public:
  // Visits the entries of an inventory: ShouldVisit picks the items, Visit
  // handles one entry (false stops the visit).
  class IItemChangeVisitor {
   public:
    virtual ~IItemChangeVisitor() = default;
    virtual bool ShouldVisit(QRNForm* item) { return item != nullptr; }
    virtual bool Visit(InventoryEntry& entry) = 0;
  };

  // Changes of owner's inventory (the reference is not owned; null for none).
  explicit InventoryChanges(QRNObjectREFR* owner = nullptr) : m_owner(owner) {}
  InventoryChanges(const InventoryChanges&) = delete;
  InventoryChanges& operator=(const InventoryChanges&) = delete;

  // The reference's inventory changes, or null.
  static InventoryChanges* GetInventoryChanges(const QRNObjectREFR* reference);
  // The reference's inventory changes, made (held by its extra data) when it has none.
  static InventoryChanges* EnsureInventoryChanges(QRNObjectREFR* reference);

  // Frees the entries.
  void Destroy() { m_entries.clear(); }
  const std::vector<std::unique_ptr<InventoryEntry>>& GetEntries() const { return m_entries; }
  std::vector<std::unique_ptr<InventoryEntry>>& GetEntries() { return m_entries; }
  QRNObjectREFR* GetOwner() const { return m_owner; }

  // Brings the entries up to date: every item of the owner's base inventory has an entry.
  void Update();
  // Visits every entry whose item the visitor wants, in order.
  void VisitItems(IItemChangeVisitor& visitor);
  // The count held: the base inventory's count plus the change.
  int32_t GetItemCount(const QRNForm* item) const;

  // The biped slots (bit i, slot i) covered by the armour worn.
  uint32_t GetWornMask() const;
  // The held armour of the highest value that covers the biped slot, or null.
  QRNForm* FindBestItemForSlot(uint32_t slot) const;
  // The held weapon of the weapon type of the highest value, and that value; null (value 0) without one.
  QRNObjectWEAP* FindBestWeapon(uint32_t weaponType, int32_t* value) const;
  // The held ammunition of the highest value, or null.
  QRNAmmo* FindBestAmmo() const;

  // ---- wearing ----
  // Nothing is worn afterwards.
  void ResetWornItems();
  // Wears each armour of the outfit (levelled lists in it are left to the game).
  void EquipOutfit(const VLTOutfit* outfit);
  // Wears one of item, in the left hand when asked; an entry is made when it has none.
  void EquipItem(QRNForm* item, bool leftHand);
  bool IsWorn(const QRNForm* item) const;
  InventoryEntry* FindEntry(const QRNForm* item) const;

 private:
  InventoryEntry& EnsureEntry(QRNForm* item);

  QRNObjectREFR* m_owner = nullptr;
  std::vector<std::unique_ptr<InventoryEntry>> m_entries;
};
