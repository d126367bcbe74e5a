#pragma once
// QXLoadedNavmeshTable: the navmeshes of the loaded cells by navmesh ID, made
// for one navmesh segment on the building thread. Its counted references
// keep the navmeshes alive until it goes.

#include <cstdint>

#include "QXPathfinding/QXPathing.h"

class QXLoadedNavmeshTable : public QXPathing::LoadedNavmeshMap {
 public:
  static constexpr uint32_t kBucketCount = 32;

  QXLoadedNavmeshTable() : QXPathing::LoadedNavmeshMap(kBucketCount) {}
  // Filled by the pathing singleton (empty without one).
  void Fill();
  bool Contains(uint32_t navmeshID) const;
};
