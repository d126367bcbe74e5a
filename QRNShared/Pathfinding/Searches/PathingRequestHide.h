#pragma once
// PathingRequestHide: a path to a place with cover between it and the
// hide-from location, at least a minimum distance from it. The goal has no
// fixed place.
#include <cstdint>

#include "QRNShared/Pathfinding/Searches/PathingRequest.h"
#include "QXPathfinding/QXPathingLocation.h"

class PathingRequestHide : public PathingRequest {
 public:
  PathingRequestHide();
  ~PathingRequestHide() override;

  static uint32_t GetClassTypeKey();
  uint32_t GetTypeKey() const override;
  void CopyTo(QXPathingRequest* destination) const override;
  bool Save(QXPathingStreamWrite& stream) const override;
  bool Load(QXPathingStreamRead& stream) override;

  static constexpr float kDefaultMinDistance = 128.0f;

  QXPathingLocation m_hideFrom;
  float m_minDistance = kDefaultMinDistance;
};
