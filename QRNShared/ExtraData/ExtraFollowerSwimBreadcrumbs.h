#pragma once
// ExtraFollowerSwimBreadcrumbs (extra type 135): where a swimming follower
// last was: a 32-bit value, a position, a second 32-bit value, and the
// breadcrumbs (owned, freed with the extra). Two extras never count as different.

#include <memory>
#include <vector>

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/QXExtraData.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"

class ExtraFollowerSwimBreadcrumbs : public QXExtraData {
 public:
  static constexpr uint8_t kExtraType = kExtraFollowerSwimBreadcrumbs;
  ExtraFollowerSwimBreadcrumbs() : QXExtraData(kExtraFollowerSwimBreadcrumbs) {}
  uint32_t m_first = 0;
  QRNPoint3 m_position;
  uint32_t m_second = 0;
  std::vector<std::unique_ptr<QRNPoint3>> m_breadcrumbs;
};
