#pragma once
// PathingRequestFlyLand: a flight that lands, optionally where a circle of
// free navmesh fits. The landing reference is read only from data of
// dynamic version 2 or more.
#include <cstdint>

#include "QRNShared/Pathfinding/Searches/PathingRequestFly.h"
#include "Platform/Gamebryo/NiPoint3.h"

class PathingRequestFlyLand : public PathingRequestFly {
 public:
  PathingRequestFlyLand();
  ~PathingRequestFlyLand() override;

  static uint32_t GetClassTypeKey();
  uint32_t GetTypeKey() const override;
  void CopyTo(QXPathingRequest* destination) const override;
  bool Save(QXPathingStreamWrite& stream) const override;
  bool Load(QXPathingStreamRead& stream) override;

  static constexpr uint32_t kLandingReferenceVersion = 2;

  ReferenceHandle m_landingReference;
  NiPoint3 m_landingPoint{0.0f, 0.0f, 0.0f};
  uint32_t m_landingKind = 0;
  // 0: no search for free room.
  float m_landingClearance = 0.0f;
  bool m_faceGoal = false;
};
