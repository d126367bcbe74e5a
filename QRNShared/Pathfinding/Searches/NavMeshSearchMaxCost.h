#pragma once
// NavMeshSearchMaxCost: the triangle search of an optimal-location request:
// the standard filters with a cost limit. With a goal it is a plain search
// to the goal's triangle; without one (heuristic 0) it floods every
// triangle reachable under the limit, which GetVisitedNodes then lists.

#include <cstdint>

#include "QXCore/QXTArray.h"
#include "QXPathfinding/QXNavmeshSearch.h"
#include "QXPathfinding/QXNavmeshSearchFilters.h"

class QXNavmeshInfo;
class QXPathingLocation;
class QXPathingRequest;

class NavMeshSearchMaxCost : public QXNavmeshSearch {
 public:
  // allowedInfos and badEdges (may be null) outlive the search.
  NavMeshSearchMaxCost(const QXPathingRequest& request, const QXTArray<QXNavmeshInfo*>* allowedInfos,
                       const QXNavmeshSearchFilters::BadEdgeList* badEdges);

  // True when the goal's triangle was reached (nodes then holds the path).
  bool Search(const QXFastNavmeshTriLocation& start, const QXPathingLocation& goal, DataArray& nodes,
              LinkArray& links);

  float m_costLimit = 0.0f;

 protected:
  bool IsGoal(const Node& node) const override;

 private:
  const QXPathingRequest& m_request;
  const QXTArray<QXNavmeshInfo*>* m_allowedInfos;
  const QXNavmeshSearchFilters::BadEdgeList* m_badEdges;
  bool m_hasGoal = false;
};
