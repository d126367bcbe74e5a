#pragma once
// PathingRequestClosePoint: a path to some place between a minimum and a
// maximum distance from the start, away from a reference location. The goal
// has no fixed place; the close-point search chooses it, in exact point mode
// writing the goal location itself.
#include <cstdint>

#include "QRNShared/Pathfinding/Searches/PathingRequest.h"
#include "QXPathfinding/QXPathingLocation.h"

class PathingRequestClosePoint : public PathingRequest {
 public:
  PathingRequestClosePoint();
  ~PathingRequestClosePoint() override;

  static uint32_t GetClassTypeKey();
  uint32_t GetTypeKey() const override;
  void CopyTo(QXPathingRequest* destination) const override;
  bool Save(QXPathingStreamWrite& stream) const override;
  bool Load(QXPathingStreamRead& stream) override;

  static constexpr float kDefaultMinDistance = 128.0f;
  static constexpr float kDefaultMaxDistance = 2048.0f;

  // Measured against by the search (unspecified: flag 0x02 set).
  QXPathingLocation m_referenceLocation;
  float m_minDistance = kDefaultMinDistance;
  float m_maxDistance = kDefaultMaxDistance;
  // Only triangles flagged 0x40 qualify.
  bool m_flaggedOnly = false;
  bool m_exactPointMode = false;
  // Set by the search when it wrote the goal location.
  bool m_exactPointFound = false;
  // Random points the exact point mode has drawn (neither copied nor streamed).
  uint32_t m_sampleCount = 0;
};
