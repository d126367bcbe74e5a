#pragma once
// PathingRequestStopMoving: standing still where the actor is: movement
// flag 0x200, the goal's kind byte gains 2 and loses bit 0, and any distance
// reaches the goal.
#include <cstdint>

#include "QRNShared/Pathfinding/Searches/PathingRequest.h"

class PathingRequestStopMoving : public PathingRequest {
 public:
  PathingRequestStopMoving();
  ~PathingRequestStopMoving() override;

  static uint32_t GetClassTypeKey();
  uint32_t GetTypeKey() const override;

  static constexpr uint32_t kInPlace = 0x200;
};
