#pragma once
// QXNavmeshEdgeExtraInfo: what a navmesh keeps for an edge whose extra-info
// flag is set: a type word, the navmesh across a portal edge (its ID, 0 for
// none) and the matching triangle there (0xFFFF for none). Plain data.

#include <cstdint>

struct QXNavmeshEdgeExtraInfo {
  static constexpr uint32_t kNewType = 0xFFFFFFFFu;

  uint32_t type = kNewType;
  uint32_t navmeshID = 0;
  uint16_t triangle = 0xFFFF;
};
