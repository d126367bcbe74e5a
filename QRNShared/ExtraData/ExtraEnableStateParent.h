#pragma once
// ExtraEnableStateParent (extra type 54): flags (bits 0 to 2 read and set
// separately) and the enable parent's handle. IsNotEqual compares both.

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/ExtraValueData.h"

#include <cstdint>

class ExtraEnableStateParent : public QXExtraData {
 public:
  static constexpr uint8_t kExtraType = kExtraEnableStateParent;
  ExtraEnableStateParent() : QXExtraData(kExtraEnableStateParent) {}
  bool IsNotEqual(const QXExtraData* other) const override {
    const auto* theirs = static_cast<const ExtraEnableStateParent*>(other);
    return m_flags != theirs->m_flags || m_parent.GetValue() != theirs->m_parent.GetValue();
  }
  uint8_t m_flags = 0;
  ExtraRefHandle m_parent;
};
