#pragma once
// MovementIdlePlacement: where a chosen idle leaves the actor (position,
// angles, velocity, angular velocity) with the idle's values the player
// needs. Plain record; valid once set.

#include <cstdint>

#include "Platform/Gamebryo/NiPoint3.h"
#include "QXPathfinding/MovementIdleInfo.h"

struct MovementIdlePlacement {
  void Set(const MovementIdleInfo& info, const NiPoint3& position, const NiPoint3& angles, const NiPoint3& velocity,
           const NiPoint3& angularVelocity) {
    valid = 1;
    targetPosition = position;
    targetAngles = angles;
    targetVelocity = velocity;
    for (int i = 0; i < 12; ++i) firstValues[i] = info.values[i];
    targetAngularVelocity = angularVelocity;
    for (int i = 0; i < 6; ++i) middleValues[i] = info.values[12 + i];
    value19 = info.values[19];
    value20 = info.values[20];
    rate = info.values[18];
  }
  // Moves the target of a set placement; false (nothing changed) for one not set.
  bool SetTargetPosition(const NiPoint3& position) {
    if (valid != 1 && valid != 2) return false;
    targetPosition = position;
    return true;
  }
  void Clear() {
    valid = 0;
    value19 = 0.0f;
    value20 = 0.0f;
    rate = 0.0f;
  }

  uint32_t valid = 0;
  NiPoint3 targetPosition{0.0f, 0.0f, 0.0f};
  NiPoint3 targetAngles{0.0f, 0.0f, 0.0f};
  NiPoint3 targetVelocity{0.0f, 0.0f, 0.0f};
  float firstValues[12] = {};
  NiPoint3 targetAngularVelocity{0.0f, 0.0f, 0.0f};
  float middleValues[6] = {};
  float value19 = 0.0f;
  float value20 = 0.0f;
  float rate = 0.0f;
};
