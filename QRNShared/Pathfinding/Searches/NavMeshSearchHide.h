#pragma once
// NavMeshSearchHide: the triangle search of a hide request, over the
// standard filters with the threat's price. A triangle is the goal when a
// covering edge of it lies between it and the threat (the hide-from
// location), it is at least the minimum distance from the threat and
// outside the avoid areas. The goal is no place: steps have heuristic 0.
// Without a goal the path leads to the best node. One search per object.

#include <cstdint>

#include "Platform/Gamebryo/NiPoint3.h"
#include "QXCore/QXTArray.h"
#include "QXPathfinding/QXNavmeshSearch.h"
#include "QXPathfinding/QXNavmeshSearchFilters.h"

class PathingRequestHide;
class QXNavmeshInfo;

class NavMeshSearchHide : public QXNavmeshSearch {
 public:
  // allowedInfos and badEdges (may be null) outlive the search.
  NavMeshSearchHide(const PathingRequestHide& request, const QXTArray<QXNavmeshInfo*>* allowedInfos,
                    const QXNavmeshSearchFilters::BadEdgeList* badEdges);

  // True when nodes holds a path afterwards.
  bool Search(const QXFastNavmeshTriLocation& start, DataArray& nodes, LinkArray& links);

  // Whether the triangle's cover hides it from threat (x-y plane).
  static bool IsCoveredFrom(const QXNavmesh& navmesh, uint16_t triangle, const NiPoint3& threat);

 protected:
  bool IsGoal(const Node& node) const override;

 private:
  const PathingRequestHide& m_request;
  const QXTArray<QXNavmeshInfo*>* m_allowedInfos;
  const QXNavmeshSearchFilters::BadEdgeList* m_badEdges;
  NiPoint3 m_threat;
};
