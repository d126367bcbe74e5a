#pragma once
// ExtraLightData (extra type 145): four floats of a light reference: field of
// view, fade, end distance cap and shadow depth bias (0, 0, 0, 1.0 when new).
// IsNotEqual compares the 16 bytes.

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/QXExtraData.h"

#include <cstring>

class ExtraLightData : public QXExtraData {
 public:
  static constexpr uint8_t kExtraType = kExtraLightData;
  static constexpr float kDefaults[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  ExtraLightData() : QXExtraData(kExtraLightData) {}
  bool IsNotEqual(const QXExtraData* other) const override {
    return std::memcmp(m_values, static_cast<const ExtraLightData*>(other)->m_values, sizeof(m_values)) != 0;
  }
  bool IsDefault() const {
    for (int index = 0; index < 4; ++index) {
      if (!(m_values[index] == kDefaults[index])) return false;
    }
    return true;
  }
  // Field of view, fade, end distance cap, shadow depth bias.
  float m_values[4] = {kDefaults[0], kDefaults[1], kDefaults[2], kDefaults[3]};
};
