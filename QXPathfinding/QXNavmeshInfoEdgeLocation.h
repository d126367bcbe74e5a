#pragma once
// QXNavmeshInfoEdgeLocation: a point on an edge of a navmesh triangle, the
// navmesh named by its info. Plain value.

#include <cstdint>

#include "Platform/Gamebryo/NiPoint3.h"

class QXNavmeshInfo;

struct QXNavmeshInfoEdgeLocation {
  QXNavmeshInfo* info = nullptr;
  uint16_t triangle = 0xFFFF;
  int32_t edge = -1;
  NiPoint3 point;
};
