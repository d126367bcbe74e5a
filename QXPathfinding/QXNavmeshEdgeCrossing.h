#pragma once
// QXNavmeshEdgeCrossing: one edge a triangle search is about to cross, as the
// search filters see it. Built on the stack for each edge; plain pointers.

#include <cstdint>

#include "Platform/Gamebryo/NiPoint3.h"

class QXNavmesh;
struct QXNavmeshTriangle;

struct QXNavmeshEdgeCrossing {
  // Where the search stands and the point it reaches across the edge.
  NiPoint3 fromPoint;
  NiPoint3 point;
  QXNavmesh* navmesh = nullptr;
  uint16_t triangle = 0xFFFF;
  // 0 to 2: the edge of triangle being crossed.
  uint32_t edge = 0;
  QXNavmesh* nextNavmesh = nullptr;
  uint16_t nextTriangle = 0xFFFF;
  const QXNavmeshTriangle* triangleRecord = nullptr;
  const QXNavmeshTriangle* nextTriangleRecord = nullptr;
  // The cost from the start to fromPoint.
  float fromCost = 0.0f;
};

// False when the crossed edge has an extra-info record of a type other than 0 or 2.
bool EdgeTypeFilter(const QXNavmeshEdgeCrossing& crossing);
