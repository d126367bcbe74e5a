#pragma once
// PathingRequestFlyAction: a flight that ends in an action on a target
// reference or at a point.
#include <cstdint>

#include "QRNShared/Pathfinding/Searches/PathingRequestFly.h"
#include "Platform/Gamebryo/NiPoint3.h"

class PathingRequestFlyAction : public PathingRequestFly {
 public:
  PathingRequestFlyAction();
  ~PathingRequestFlyAction() override;

  static uint32_t GetClassTypeKey();
  uint32_t GetTypeKey() const override;
  void CopyTo(QXPathingRequest* destination) const override;
  bool Save(QXPathingStreamWrite& stream) const override;
  bool Load(QXPathingStreamRead& stream) override;

  // The number of default objects: no action.
  static constexpr uint32_t kNoAction = 298;
  static constexpr uint32_t kIdleCount = 3;

  uint32_t m_action = kNoAction;
  ReferenceHandle m_target;
  NiPoint3 m_targetPoint{0.0f, 0.0f, 0.0f};
  QRNIdleForm* m_idles[kIdleCount] = {};
  bool m_actionFlag = false;
  uint32_t m_actionOptions = 0;
};
