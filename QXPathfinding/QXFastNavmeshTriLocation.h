#pragma once
// QXFastNavmeshTriLocation: a point on a navmesh triangle as the triangle
// searches hold it: the navmesh (plain pointer), the triangle and the point.
// Plain value.

#include <cstdint>

#include "Platform/Gamebryo/NiPoint3.h"

class QXNavmesh;

struct QXFastNavmeshTriLocation {
  QXNavmesh* navmesh = nullptr;
  uint16_t triangle = 0xFFFF;
  NiPoint3 point;
};
