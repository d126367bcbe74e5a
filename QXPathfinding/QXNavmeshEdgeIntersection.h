#pragma once
// QXNavmeshEdgeIntersection: which edge of a triangle a segment crosses
// first, and where. Plain value.

#include <cstdint>

#include "Platform/Gamebryo/NiPoint3.h"

struct QXNavmeshEdgeIntersection {
  static constexpr uint32_t kNone = 0;
  static constexpr uint32_t kCrossed = 3;

  uint32_t kind = kNone;
  int32_t edge = -1;
  NiPoint3 point;
};
