#pragma once
// ExtraLinkColorPair (extra type 102): the two colours of a reference's link
// lines (0xFF00 and 0xFFFF when new). IsNotEqual compares both.

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/QXExtraData.h"

#include <cstdint>

class ExtraLinkColorPair : public QXExtraData {
 public:
  static constexpr uint8_t kExtraType = kExtraLinkColorPair;
  static constexpr uint32_t kDefaultColors[2] = {0xFF00, 0xFFFF};
  ExtraLinkColorPair() : QXExtraData(kExtraLinkColorPair) {}
  bool IsNotEqual(const QXExtraData* other) const override {
    const auto* theirs = static_cast<const ExtraLinkColorPair*>(other);
    return m_colors[0] != theirs->m_colors[0] || m_colors[1] != theirs->m_colors[1];
  }
  uint32_t m_colors[2] = {kDefaultColors[0], kDefaultColors[1]};
};
