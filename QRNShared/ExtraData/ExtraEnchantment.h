#pragma once
// ExtraEnchantment (extra type 155): the charge (16-bit), a flag and the
// enchantment form. IsNotEqual compares all three.

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/QXExtraData.h"

#include <cstdint>

class QRNForm;

class ExtraEnchantment : public QXExtraData {
 public:
  static constexpr uint8_t kExtraType = kExtraEnchantment;
  ExtraEnchantment(QRNForm* enchantment, uint16_t charge, uint8_t flag)
      : QXExtraData(kExtraEnchantment), m_charge(charge), m_flag(flag), m_enchantment(enchantment) {}
  bool IsNotEqual(const QXExtraData* other) const override {
    const auto* theirs = static_cast<const ExtraEnchantment*>(other);
    return m_charge != theirs->m_charge || m_flag != theirs->m_flag || m_enchantment != theirs->m_enchantment;
  }
  uint16_t m_charge;
  uint8_t m_flag;
  QRNForm* m_enchantment;
};
