#pragma once
// QXFastNavmeshEdgeHandle: one edge of a navmesh triangle, named by a plain
// navmesh pointer (no reference held), the triangle and the edge (-1 for
// none). Plain value; the navmesh's thread rules apply.

#include <cstdint>

class QXNavmesh;

struct QXFastNavmeshEdgeHandle {
  QXNavmesh* navmesh = nullptr;
  uint16_t triangle = 0xFFFF;
  int32_t edge = -1;

  bool operator==(const QXFastNavmeshEdgeHandle& other) const = default;
};
