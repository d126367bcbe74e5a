#pragma once
// QXNavmeshVisitedTriangle: one triangle a triangle search reached, with its
// cost so far and heuristic, as searches list them for display. Six 32-bit
// words on 32-bit builds; the last two are left 0 by the searches.

#include <cstdint>

class QXNavmesh;

struct QXNavmeshVisitedTriangle {
  QXNavmesh* navmesh = nullptr;
  uint16_t triangle = 0xFFFF;
  float cost = 0.0f;
  float heuristic = 0.0f;
  uint32_t extra0 = 0;
  uint32_t extra1 = 0;
};
