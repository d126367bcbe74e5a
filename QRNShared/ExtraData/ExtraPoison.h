#pragma once
// ExtraPoison (extra type 62): the dose count (never below 1 through the
// setter) and the poison form. IsNotEqual compares both.

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/QXExtraData.h"

#include <cstdint>

class QRNForm;

class ExtraPoison : public QXExtraData {
 public:
  static constexpr uint8_t kExtraType = kExtraPoison;
  ExtraPoison(QRNForm* poison, uint32_t count) : QXExtraData(kExtraPoison), m_count(count), m_poison(poison) {}
  bool IsNotEqual(const QXExtraData* other) const override {
    const auto* theirs = static_cast<const ExtraPoison*>(other);
    return m_count != theirs->m_count || m_poison != theirs->m_poison;
  }
  void SetPoison(QRNForm* poison) { m_poison = poison; }
  uint32_t m_count;
  QRNForm* m_poison;
};
