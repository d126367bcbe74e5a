#pragma once
// ExtraAmmo (extra type 106): the ammunition form and its count. IsNotEqual
// compares both.

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/QXExtraData.h"

#include <cstdint>

class QRNForm;

class ExtraAmmo : public QXExtraData {
 public:
  static constexpr uint8_t kExtraType = kExtraAmmo;
  ExtraAmmo(QRNForm* ammo, uint32_t count) : QXExtraData(kExtraAmmo), m_ammo(ammo), m_count(count) {}
  bool IsNotEqual(const QXExtraData* other) const override {
    const auto* theirs = static_cast<const ExtraAmmo*>(other);
    return m_ammo != theirs->m_ammo || m_count != theirs->m_count;
  }
  QRNForm* m_ammo;
  uint32_t m_count;
};
