#pragma once
// SpellItem (form type 22, record SPEL): a spell that actors cast, with its
// spell type (0 spell, ... 4 lesser power ...), casting type and delivery.
// UI thread.

#include <cstdint>

#include "QRNShared/Magic/MagicItem.h"

class SpellItem : public MagicItem {
 public:
  SpellItem() : MagicItem(kFormTypeSPEL) {}

  uint32_t GetSpellType() const override { return m_spellType; }
  uint32_t GetCastingType() const override { return m_castingType; }
  uint32_t GetDelivery() const override { return m_delivery; }
  void SetSpellType(uint32_t spellType) { m_spellType = spellType; }
  void SetCastingType(uint32_t castingType) { m_castingType = castingType; }
  void SetDelivery(uint32_t delivery) { m_delivery = delivery; }

  static constexpr uint32_t kDeliverySelf = 0;
  // Whether the spell reaches more than its caster: its delivery is known
  // (not none) and is not self. A spell whose record is not read yet keeps
  // delivery none and is not judged.
  bool TargetsMoreThanSelf() const { return m_delivery != kDeliverySelf && m_delivery != kDeliveryNone; }

 private:
  uint32_t m_spellType = 0;
  uint32_t m_castingType = kCastingTypeNone;
  uint32_t m_delivery = kDeliveryNone;
};
