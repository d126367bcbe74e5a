#pragma once
// PathingRequestOptimalLocation: a place in a distance band around the
// goal (an ideal band within an accepted one).
#include <cstdint>

#include "QRNShared/Pathfinding/Searches/PathingRequest.h"

class PathingRequestOptimalLocation : public PathingRequest {
 public:
  PathingRequestOptimalLocation();
  ~PathingRequestOptimalLocation() override;

  static uint32_t GetClassTypeKey();
  uint32_t GetTypeKey() const override;
  void CopyTo(QXPathingRequest* destination) const override;
  bool Save(QXPathingStreamWrite& stream) const override;
  bool Load(QXPathingStreamRead& stream) override;

  static constexpr float kDefaultMinDistance = 128.0f;
  static constexpr float kDefaultMaxDistance = 2048.0f;

  float m_idealMinDistance = kDefaultMinDistance;
  float m_idealMaxDistance = kDefaultMaxDistance;
  float m_acceptedMinDistance = kDefaultMinDistance;
  float m_acceptedMaxDistance = kDefaultMaxDistance;
};
