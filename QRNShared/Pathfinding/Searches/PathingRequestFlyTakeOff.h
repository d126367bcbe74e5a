#pragma once
// PathingRequestFlyTakeOff: a flight that starts from the ground.
#include <cstdint>

#include "QRNShared/Pathfinding/Searches/PathingRequestFly.h"

class PathingRequestFlyTakeOff : public PathingRequestFly {
 public:
  PathingRequestFlyTakeOff();
  ~PathingRequestFlyTakeOff() override;

  static uint32_t GetClassTypeKey();
  uint32_t GetTypeKey() const override;
};
