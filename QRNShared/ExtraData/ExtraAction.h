#pragma once
// ExtraAction (extra type 13): the 8-bit action flags (1 when new) and a
// 32-bit value (0 when new). IsNotEqual compares the flags only.

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/QXExtraData.h"

#include <cstdint>

class ExtraAction : public QXExtraData {
 public:
  static constexpr uint8_t kExtraType = kExtraAction;
  ExtraAction() : QXExtraData(kExtraAction) {}
  bool IsNotEqual(const QXExtraData* other) const override {
    return m_flags != static_cast<const ExtraAction*>(other)->m_flags;
  }
  uint8_t m_flags = 1;
  uint32_t m_value = 0;
};
