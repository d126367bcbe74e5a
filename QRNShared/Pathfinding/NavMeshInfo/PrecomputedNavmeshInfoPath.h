#pragma once
// PrecomputedNavmeshInfoPathMap: the game's store of the road paths between
// the navmesh infos that road markers stand on: the engine's path map, kept
// inside the navmesh info map and read and written as its NVPP sub-record.
// UI thread.

#include "QXPathfinding/QXPrecomputedNavmeshInfoPathMap.h"

class PrecomputedNavmeshInfoPathMap : public QXPrecomputedNavmeshInfoPathMap {
 public:
  PrecomputedNavmeshInfoPathMap() = default;
  ~PrecomputedNavmeshInfoPathMap() override = default;

  // Finds the road markers of the loaded data (interior cells, then each
  // worldspace's persistent cell and cells), flags the infos they stand on
  // (0x40, the others lose it) and rebuilds the paths between those infos.
  void Precompute();
};
