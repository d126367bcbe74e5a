#pragma once
// NavMeshSearchSLPoint: the triangle search of a safe-straight-line request
// over the standard filters. A triangle is the goal when a stand-off point
// in the ring between the inner radius (goal radius + minimum distance) and
// the outer radius (goal radius + maximum distance) around the goal, on the
// line from the goal through the triangle, sees the goal by three straight
// lines an actor-width apart. Triangles wholly outside the ring are refused
// by their circumcircle before any line is walked; a triangle wider than
// the actor is sampled along a chord, one candidate per actor radius.

#include <cstdint>

#include "Platform/Gamebryo/NiPoint3.h"
#include "QXCore/QXTArray.h"
#include "QXPathfinding/QXNavmeshSearch.h"
#include "QXPathfinding/QXNavmeshSearchFilters.h"

class PathingRequestSafeStraightLine;
class QXNavmeshInfo;
class QXPathingLocation;

class NavMeshSearchSLPoint : public QXNavmeshSearch {
 public:
  // allowedInfos and badEdges (may be null) outlive the search.
  NavMeshSearchSLPoint(const PathingRequestSafeStraightLine& request, const QXTArray<QXNavmeshInfo*>* allowedInfos,
                       const QXNavmeshSearchFilters::BadEdgeList* badEdges);

  // FindPath over the standard filters towards goal's triangle, with this goal test.
  bool Search(const QXFastNavmeshTriLocation& start, const QXPathingLocation& goal, DataArray& nodes,
              LinkArray& links);

  // The point the last successful candidate placed.
  const NiPoint3& GetFoundPoint() const { return m_foundPoint; }
  // How many candidates were tried (each walks three lines).
  uint32_t GetCandidateCount() const { return m_candidates; }

 protected:
  bool IsGoal(const Node& node) const override;

 private:
  // Whether the stand-off point on the line from the goal through x is safe.
  bool TryCandidate(const Node& node, NiPoint3 x) const;

  mutable NiPoint3 m_side;
  mutable NiPoint3 m_standOff;
  mutable NiPoint3 m_foundPoint;
  mutable uint32_t m_candidates = 0;
  const PathingRequestSafeStraightLine& m_request;
  const QXTArray<QXNavmeshInfo*>* m_allowedInfos;
  const QXNavmeshSearchFilters::BadEdgeList* m_badEdges;
  float m_innerRadius;
  float m_outerRadius;
};
