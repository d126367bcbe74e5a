#pragma once
// PrecomputedNavmeshInfoPathMap: the game's store of the road paths between
// the navmesh infos that road markers stand on: the engine's path map, kept
// inside the navmesh info map and read and written as its NVPP sub-record.
// UI thread.

#include "QXPathfinding/QXPrecomputedNavmeshInfoPathMap.h"

class QRNObjectREFR;

class PrecomputedNavmeshInfoPathMap : public QXPrecomputedNavmeshInfoPathMap {
 public:
  PrecomputedNavmeshInfoPathMap() = default;
  ~PrecomputedNavmeshInfoPathMap() override = default;

  // Finds the road markers of the loaded data (interior cells, then each
  // worldspace's persistent cell and cells), flags the infos they stand on
  // (0x40, the others lose it) and rebuilds the paths between those infos.
  void Precompute();
  // A road marker was deleted or restored: the info it stands on is marked
  // modified, so that the next save of the map computes the paths again.
  // Nothing for another reference, one on no navmesh or without a map.
  static void NoteRoadMarkerChange(const QRNObjectREFR& reference);
};
