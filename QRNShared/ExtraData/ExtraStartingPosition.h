#pragma once
// ExtraStartingPosition (extra type 14): where a reference was placed: the
// position, the rotation and a 32-bit value. IsNotEqual compares the value,
// then the six floats word by word.

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/ExtraValueData.h"

#include <cstring>

class ExtraStartingPosition : public QXExtraData {
 public:
  static constexpr uint8_t kExtraType = kExtraStartingPosition;
  // Position and rotation are copied from the reference (none: zero).
  explicit ExtraStartingPosition(const QRNObjectREFR* reference) : QXExtraData(kExtraStartingPosition) {
    if (reference != nullptr) {
      m_position = reference->GetPosition();
      m_rotation = reference->GetAngle();
    }
  }
  bool IsNotEqual(const QXExtraData* other) const override {
    const auto* theirs = static_cast<const ExtraStartingPosition*>(other);
    return m_value != theirs->m_value || std::memcmp(&m_position, &theirs->m_position, sizeof m_position) != 0 ||
           std::memcmp(&m_rotation, &theirs->m_rotation, sizeof m_rotation) != 0;
  }
  QRNPoint3 m_position;
  QRNPoint3 m_rotation;
  uint32_t m_value = 0;
};
