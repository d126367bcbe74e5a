#pragma once
// NavMeshSearchClosePoint: the triangle search of a close-point request.
// Steps cost the horizontal distance between triangle centres as the
// close-point filter prices it (flag costs without a preferred bonus, water
// costs, allowed navmeshes, edge types, closed doors); neighbours are tried
// in a random order. The heuristic is the depth inside the avoid areas. In
// exact point mode a triangle is the goal when a random point of it lies
// within the maximum distance of the start, away from the reference
// location, clear of open edges by the actor radius and outside the avoid
// areas: the goal location is then written into the request. Otherwise the
// goal is the first triangle at least the drawn distance away that passes
// the same clearance and avoid tests, so the search stops instead of
// flooding the navmeshes. One search per object, on the caller's thread.

#include <cstdint>

#include "Platform/Gamebryo/NiPoint3.h"
#include "QRNShared/Pathfinding/Searches/NavMeshSearchSupport.h"
#include "QXCore/QXTArray.h"
#include "QXPathfinding/QXNavmeshFlagFilters.h"

class PathingRequestClosePoint;
class QXNavmeshInfo;

class NavMeshSearchClosePoint : public navmesh_search::TriangleAStar {
 public:
  NavMeshSearchClosePoint();

  // Takes the navmesh search lock itself. True when nodes holds a path to the
  // goal or, without one, to the best node. An actor that can neither walk,
  // swim nor fly is reported and leaves both arrays as they were.
  bool ClosePointSearch(PathingRequestClosePoint& request, const QXFastNavmeshTriLocation& start, DataArray& nodes,
                        LinkArray& links);

  float GetDrawnDistance() const { return m_drawnDistance; }

 protected:
  void Expand(Node& node, NeighbourArray& out) override;
  bool IsGoal(const Node& node) const override;

 private:
  struct Filter {
    const QXTArray<QXNavmeshInfo*>* allowedInfos = nullptr;
    QXNavmeshFlagFilters flags;
  };
  // Clear of open edges by the actor radius there and outside the avoid areas.
  bool IsFreeSpot(const QXFastNavmeshTriLocation& at) const;
  bool IsExactGoal(const Node& node) const;

  PathingRequestClosePoint* m_request = nullptr;
  QXFastNavmeshTriLocation m_start;
  NiPoint3 m_danger{0.0f, 0.0f, 0.0f};
  float m_dangerRadius = 0.0f;
  float m_drawnDistance = 0.0f;
  const Filter* m_filter = nullptr;
};
