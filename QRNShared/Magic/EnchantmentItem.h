#pragma once
// EnchantmentItem (form type 21, record ENCH): the magic item that weapons,
// armour, ammunition, staffs and explosions carry. Enchantment type 6 is an
// ordinary enchantment, 12 a staff enchantment. UI thread.

#include <cstdint>

#include "QRNShared/Magic/MagicItem.h"

class EnchantmentItem : public MagicItem {
 public:
  static constexpr uint32_t kEnchantmentTypeDefault = 6;
  static constexpr uint32_t kEnchantmentTypeStaff = 12;
  static constexpr uint32_t kWeaponAnimationStaff = 8;

  EnchantmentItem() : MagicItem(kFormTypeENCH) {}

  uint32_t GetSpellType() const override { return m_enchantmentType; }
  uint32_t GetCastingType() const override { return m_castingType; }
  uint32_t GetDelivery() const override { return m_delivery; }
  void SetCastingType(uint32_t castingType) { m_castingType = castingType; }
  void SetDelivery(uint32_t delivery) { m_delivery = delivery; }
  uint32_t GetEnchantmentType() const { return m_enchantmentType; }
  void SetEnchantmentType(uint32_t type) { m_enchantmentType = type; }

  // True when casting type and delivery are both 1 (weapons, ammunition, NPCs).
  bool IsCastAndDeliveryOne() const { return m_castingType == 1 && m_delivery == 1; }
  // Whether the enchantment may be put on object, by its form type: armour
  // (26) casting type 0 and delivery 0; a staff (a weapon, 41, of animation
  // type 8) enchantment type 12; other weapons, ammunition (42) and NPCs (43)
  // IsCastAndDeliveryOne; explosions (87) always; anything else never.
  bool IsValidForObject(const QRNForm* object) const;
  // IsValidForObject of an enchantment form; an enchantment whose record is
  // still kept as read (no EnchantmentItem) is not judged and stays valid.
  static bool IsValidEnchantmentFor(const QRNForm* enchantment, const QRNForm* object);

  // The weapon's animation type, answered by the weapon class once it reads
  // its data; until one is installed every weapon has the default type 0.
  using WeaponAnimationTypeFunction = uint32_t (*)(const QRNForm* weapon);
  static void SetWeaponAnimationTypeFunction(WeaponAnimationTypeFunction function);

 private:
  uint32_t m_castingType = kCastingTypeNone;
  uint32_t m_delivery = kDeliveryNone;
  uint32_t m_enchantmentType = kEnchantmentTypeDefault;
};
