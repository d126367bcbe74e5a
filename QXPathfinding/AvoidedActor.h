#pragma once
// AvoidedActor: what the actor avoider keeps of one nearby actor between
// scans: where it was, where an avoid node was last placed for it (FLT_MAX
// in all three when none), how it moves, its avoidance token and size, how
// long since it was last decided, and whether it must be avoided. Plain data.

#include <cfloat>
#include <cstdint>

#include "Platform/Gamebryo/NiPoint3.h"
#include "QXPathfinding/ActorAvoidanceToken.h"

struct AvoidedActor {
  // The size of one stored record.
  static constexpr uint32_t kStoredBytes = 61;

  NiPoint3 position{0.0f, 0.0f, 0.0f};
  NiPoint3 avoidPosition{0.0f, 0.0f, 0.0f};
  // A unit vector.
  NiPoint3 direction{0.0f, 0.0f, 0.0f};
  ActorAvoidanceToken token;
  uint32_t actor = 0;
  float radius = 0.0f;
  float elapsed = FLT_MAX;
  float speed = 0.0f;
  bool avoid = false;

  bool HasAvoidNode() const {
    return !(avoidPosition.x == FLT_MAX && avoidPosition.y == FLT_MAX && avoidPosition.z == FLT_MAX);
  }
  void ClearAvoidNode() { avoidPosition = NiPoint3(FLT_MAX, FLT_MAX, FLT_MAX); }
};
