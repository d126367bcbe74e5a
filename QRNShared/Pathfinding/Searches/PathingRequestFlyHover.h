#pragma once
// PathingRequestFlyHover: a flight to a hover; without hover goals the
// request's own goal is used. A goal's copy leaves its arrival value.
#include <cstdint>

#include "QRNShared/Pathfinding/Searches/PathingRequestFly.h"
#include "Platform/Gamebryo/NiPoint3.h"
#include "QXCore/QXTArray.h"
#include "QXPathfinding/QXPathingGoal.h"

class PathingRequestFlyHover : public PathingRequestFly {
 public:
  PathingRequestFlyHover();
  ~PathingRequestFlyHover() override;

  static uint32_t GetClassTypeKey();
  uint32_t GetTypeKey() const override;
  void CopyTo(QXPathingRequest* destination) const override;
  bool Save(QXPathingStreamWrite& stream) const override;
  bool Load(QXPathingStreamRead& stream) override;

  NiPoint3 m_hoverPoint{0.0f, 0.0f, 0.0f};
  QXTArray<QXPathingGoal> m_hoverGoals;
};
