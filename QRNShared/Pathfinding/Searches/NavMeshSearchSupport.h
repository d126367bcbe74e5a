#pragma once
// What the game's triangle searches share: the A* over navmesh triangles
// with edge links, their measures and the entry rules of a step.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "Platform/Gamebryo/NiPoint3.h"
#include "QXMain/Setting.h"
#include "QXPathfinding/AStarSearch.h"
#include "QXPathfinding/QXFastNavmeshEdgeHandle.h"
#include "QXPathfinding/QXFastNavmeshTriLocation.h"
#include "QXPathfinding/QXNavmesh.h"
#include "QXPathfinding/QXNavmeshEdgeCrossing.h"
#include "QXPathfinding/QXNavmeshSearchFilters.h"
#include "QXPathfinding/QXNavmeshTriangle.h"
#include "QXPathfinding/QXPathfindingSettings.h"
#include "QXPathfinding/QXPathingRequest.h"

namespace navmesh_search {

using TriangleAStar = AStarSearch<QXFastNavmeshTriLocation, QXFastNavmeshEdgeHandle, uint64_t,
                                  QXTScatterTableDefaultHashPolicy<uint64_t>, 3>;

inline float HorizontalDistance(const NiPoint3& a, const NiPoint3& b) {
  const float dx = a.x - b.x, dy = a.y - b.y;
  return std::sqrt(dx * dx + dy * dy);
}

// How deep c lies inside the radius P around the danger point A: P at A, 0 from P away.
inline float DepthHeuristic(const NiPoint3& c, const NiPoint3& danger, float radius) {
  return std::clamp(radius - (c - danger).Length(), 0.0f, radius);
}

// The avoid areas' penalty at a point, 0 without areas.
inline float AvoidPenalty(const QXPathingRequest& request, const NiPoint3& point) {
  return request.m_hideAreas ? request.m_hideAreas->GetInfluence(point) : 0.0f;
}

// The avoid areas' danger point for the start position and their total radius (0 without areas).
inline float AvoidDanger(const QXPathingRequest& request, NiPoint3& danger) {
  danger = NiPoint3(0.0f, 0.0f, 0.0f);
  return request.m_hideAreas ? request.m_hideAreas->GetWeightedCentre(request.m_start.m_location.m_position, danger)
                             : 0.0f;
}

inline bool IsLargeActor(const QXPathingRequest& request) {
  return request.m_actorRadius > QXPathfindingSettings::PathingLargeActorRadius().GetFloat();
}

// The crossing into triangle next of navmesh nextNavmesh: refused for an
// edge of extra-info type 1, a closed-door triangle the request's door rule
// refuses (its cost added otherwise) and, for a large actor, a
// no-large-creature triangle.
inline bool PassesStepRules(const QXPathingRequest& request, QXNavmeshEdgeCrossing& crossing, float& cost) {
  const QXNavmeshEdgeExtraInfo* extra = crossing.navmesh->GetEdgeExtraInfo(crossing.triangle, crossing.edge);
  if (extra != nullptr && extra->type == 1) return false;
  const uint32_t flags = crossing.nextTriangleRecord != nullptr ? crossing.nextTriangleRecord->flags : 0;
  if ((flags & QXNavmeshTriangle::kClosedDoor) != 0 &&
      !QXNavmeshSearchFilters::PassesDoorTriangle(request, crossing, cost)) {
    return false;
  }
  return (flags & QXNavmeshTriangle::kLargeActor) == 0 || !IsLargeActor(request);
}

}  // namespace navmesh_search
