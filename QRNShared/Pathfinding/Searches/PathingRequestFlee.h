#pragma once
// PathingRequestFlee: a path at least some distance away from the start
// (and from the avoid areas' danger).
#include <cstdint>

#include "QRNShared/Pathfinding/Searches/PathingRequest.h"

class PathingRequestFlee : public PathingRequest {
 public:
  PathingRequestFlee();
  ~PathingRequestFlee() override;

  static uint32_t GetClassTypeKey();
  uint32_t GetTypeKey() const override;
  void CopyTo(QXPathingRequest* destination) const override;
  bool Save(QXPathingStreamWrite& stream) const override;
  bool Load(QXPathingStreamRead& stream) override;

  static constexpr float kDefaultFleeDistance = 128.0f;

  float m_fleeDistance = kDefaultFleeDistance;
};
