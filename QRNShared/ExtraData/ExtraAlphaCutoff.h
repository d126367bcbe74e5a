#pragma once
// ExtraAlphaCutoff (extra type 154): two 8-bit cutoff values (0 and 0 when
// new). IsNotEqual compares both.

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/QXExtraData.h"

#include <cstdint>

class ExtraAlphaCutoff : public QXExtraData {
 public:
  static constexpr uint8_t kExtraType = kExtraAlphaCutoff;
  ExtraAlphaCutoff() : QXExtraData(kExtraAlphaCutoff) {}
  bool IsNotEqual(const QXExtraData* other) const override {
    const auto* theirs = static_cast<const ExtraAlphaCutoff*>(other);
    return m_first != theirs->m_first || m_second != theirs->m_second;
  }
  uint8_t m_first = 0;
  uint8_t m_second = 0;
};
