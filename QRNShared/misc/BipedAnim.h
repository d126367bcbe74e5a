#pragma once
// BipedAnim: the biped object of an actor reference (what it wears and holds
// on each body slot), held through QXTSmartPointer by the reference's
// ExtraBiped. The last release destroys it through its virtual destructor;
// a release that finds the count at 0 is reported as "Bad refcount".
//
// It keeps the forms only; Update3D puts their models under the root node of
// the reference's 3D (skinned geometry bound to the skeleton's bones of the
// same names). UI thread.

#include <cstdint>
#include <vector>

#include "Platform/Gamebryo/NiAVObject.h"
#include "Platform/Gamebryo/NiNode.h"
#include "QXSystem/QXIntrusiveRefCounted.h"
#include "QXSystem/QXTSmartPointer.h"

class QRNForm;
class QRNModelTextureSwap;
class QRNObjectARMA;
class QRNObjectARMO;

class BipedAnim : public QXIntrusiveRefCounted {
 public:
  static constexpr uint32_t kSlotCount = 32;
  // Weapon types 0 ("HandToHandMelee") to 8 ("Staff") each have their slot after the body slots.
  static constexpr uint32_t kWeaponTypeCount = 9;
  static constexpr uint32_t kStaffWeaponType = 8;
  // Biped objects: 0-31 the body slots, 32-39 the weapons (32 also a held light), 40 the ammunition.
  static constexpr uint32_t kFirstWeaponObject = 32;
  static constexpr uint32_t kAmmoObject = 40;

  // The biped object of a weapon type: 0-4 take 32-36, 5 and 6 take 37, 7
  // and 8 take 38 and 39; -1 for -1 and anything above 8.
  static int32_t GetWeaponObjectIndex(int32_t weaponType);
  // Raised while many items leave an inventory at once (the outfit's items
  // before it is dressed again): no biped 3D is removed meanwhile.
  static void SetBulkRemoval(bool bulk) { s_bulkRemoval = bulk; }
  static bool IsBulkRemoval() { return s_bulkRemoval; }

  // What one body slot wears: the armour, the addon that covers the slot,
  // the addon's world model for the wearer's sex and the skin texture. The
  // NPC 3D builds its nodes from these. The forms are not owned.
  struct Slot {
    QRNForm* m_armor = nullptr;
    QRNObjectARMA* m_addon = nullptr;
    QRNModelTextureSwap* m_model = nullptr;
    QRNForm* m_skinTexture = nullptr;
  };
  // A weapon or light held: the item and its hand.
  struct HeldItem {
    QRNForm* m_item = nullptr;
    bool m_leftHand = false;
  };

  BipedAnim() = default;
  ~BipedAnim() override = default;
  BipedAnim(const BipedAnim&) = delete;
  BipedAnim& operator=(const BipedAnim&) = delete;

  // Fills every slot the addon's slot mask names (bit i, slot i); while the
  // skin is being put on, the skin's slots instead.
  void AttachArmorAddon(QRNForm* armor, QRNObjectARMA* addon, QRNModelTextureSwap* model, QRNForm* skinTexture);
  // Slot i; an empty slot for 32 or more.
  const Slot& GetSlot(uint32_t slot) const;
  // The skin's addon on slot i (shown where no armour covers the slot).
  const Slot& GetSkinSlot(uint32_t slot) const;
  // Empties every slot, the skin's and the hands'.
  void Reset();

  // The skeleton node the worn models go under (the reference's "NPC Root [Root]"); held.
  void SetRoot(NiNode* root) { m_root = root; }
  NiNode* GetRoot() const { return m_root; }
  // Dresses the biped with skin (an armour) for the race and sex; null takes the skin off.
  void SetSkin(QRNForm* race, QRNObjectARMO* skin, bool female);

  // Holds a weapon (by its type's slot) or a light (in the light slot); other forms are ignored.
  void AddItem(QRNForm* item, bool leftHand);
  void AddAmmo(QRNForm* ammo) { m_ammo = ammo; }
  QRNForm* GetAmmo() const { return m_ammo; }
  const HeldItem& GetWeapon(uint32_t weaponType) const;
  const HeldItem& GetLight() const { return m_light; }
  // Whether the slot of the weapon type holds nothing (true for an unknown type).
  bool IsWeaponSlotEmpty(uint32_t weaponType) const { return GetWeapon(weaponType).m_item == nullptr; }

  // Replaces the models put under the root before with those of what the
  // biped wears and holds now: each addon model once, then the held items'.
  void Update3D();
  // The nodes Update3D put under the root, in order.
  const std::vector<NiAVObjectPtr>& GetAttachedNodes() const { return m_attached; }

 private:
  void AttachModel(const QRNForm* form, QRNModelTextureSwap* model);

  static inline bool s_bulkRemoval = false;

  Slot m_slots[kSlotCount];
  Slot m_skinSlots[kSlotCount];
  HeldItem m_weapons[kWeaponTypeCount];
  HeldItem m_light;
  QRNForm* m_ammo = nullptr;
  bool m_dressingSkin = false;
  NiPointer<NiNode> m_root;
  std::vector<NiAVObjectPtr> m_attached;
};

using BipedAnimPtr = QXTSmartPointer<BipedAnim>;
