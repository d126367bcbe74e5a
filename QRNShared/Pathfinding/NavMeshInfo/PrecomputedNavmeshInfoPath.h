#pragma once
// PrecomputedNavmeshInfoPathMap: the game's store of the road paths between
// the navmesh infos that road markers stand on: the engine's path map, kept
// inside the navmesh info map and read and written as its NVPP sub-record.

#include "QXPathfinding/QXPrecomputedNavmeshInfoPathMap.h"

class PrecomputedNavmeshInfoPathMap : public QXPrecomputedNavmeshInfoPathMap {
 public:
  PrecomputedNavmeshInfoPathMap() = default;
  ~PrecomputedNavmeshInfoPathMap() override = default;
};
