#pragma once
// ClearPrecomputedPathFlag: a visit of the navmesh info map that takes the
// road-marker flag (0x40) off every info; each info that had it is marked
// modified, so that the next save writes it.

#include "QXPathfinding/QXNavmeshInfoMap.h"

class NavMeshInfoMap;

class ClearPrecomputedPathFlag : public QXNavmeshInfoMap::IInfoVisitor {
 public:
  // map: the map being visited.
  explicit ClearPrecomputedPathFlag(NavMeshInfoMap& map) : m_map(map) {}
  ~ClearPrecomputedPathFlag() override = default;
  // Clears the flag on the map's own info of the navmesh (reported when the
  // map answers another object); always goes on.
  bool Visit(QXNavmeshInfo& info) override;

 private:
  NavMeshInfoMap& m_map;
};
