#pragma once
// PathingRequestLOS: a path to a place that sees a target, away from the
// avoid points and within a distance of a centre. The target is counted and
// not streamed.
#include <cstdint>

#include "QRNShared/Pathfinding/Searches/PathingRequest.h"
#include "Platform/Gamebryo/NiPoint3.h"
#include "QXCore/QXTArray.h"
#include "QXPathfinding/QXNavmeshLOSTarget.h"
#include "QXSystem/QXTSmartPointer.h"

class PathingRequestLOS : public PathingRequest {
 public:
  PathingRequestLOS();
  ~PathingRequestLOS() override;

  static uint32_t GetClassTypeKey();
  uint32_t GetTypeKey() const override;
  void CopyTo(QXPathingRequest* destination) const override;
  bool Save(QXPathingStreamWrite& stream) const override;
  bool Load(QXPathingStreamRead& stream) override;

  static constexpr float kDefaultAvoidRadius = 500.0f;

  QXTSmartPointer<QXNavmeshLOSTarget> m_target;
  QXTArray<NiPoint3> m_avoidPoints;
  float m_avoidRadius = kDefaultAvoidRadius;
  NiPoint3 m_centre;
  // 0: no limit.
  float m_maxDistance = 0.0f;
};
