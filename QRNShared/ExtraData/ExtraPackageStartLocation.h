#pragma once
// ExtraPackageStartLocation (extra type 24): the location form (a cell or a
// worldspace), a position and a 32-bit value. IsNotEqual compares all five
// words.

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/ExtraValueData.h"

#include <cstdint>

class ExtraPackageStartLocation : public QXExtraData {
 public:
  static constexpr uint8_t kExtraType = kExtraPackageStartLocation;
  // The location is first when it is not null, else second.
  ExtraPackageStartLocation(QRNForm* first, QRNForm* second, const QRNPoint3& position, uint32_t value)
      : QXExtraData(kExtraPackageStartLocation),
        m_location(first != nullptr ? first : second),
        m_position(position),
        m_value(value) {}
  bool IsNotEqual(const QXExtraData* other) const override {
    const auto* theirs = static_cast<const ExtraPackageStartLocation*>(other);
    return m_location != theirs->m_location || !SameBits(m_position.x, theirs->m_position.x) ||
           !SameBits(m_position.y, theirs->m_position.y) || !SameBits(m_position.z, theirs->m_position.z) ||
           m_value != theirs->m_value;
  }
  static bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof(float)) == 0; }

  QRNForm* m_location;
  QRNPoint3 m_position;
  uint32_t m_value;
};
