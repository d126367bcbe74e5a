#pragma once
// QXFastNavmeshEdgeLocation: where a walk across a navmesh stands: the
// navmesh (plain pointer), the triangle, the edge it leaves by (-1 for none)
// and the point. Plain value.

#include <cstdint>

#include "Platform/Gamebryo/NiPoint3.h"

class QXNavmesh;

struct QXFastNavmeshEdgeLocation {
  QXNavmesh* navmesh = nullptr;
  uint16_t triangle = 0xFFFF;
  int32_t edge = -1;
  NiPoint3 point;
};
