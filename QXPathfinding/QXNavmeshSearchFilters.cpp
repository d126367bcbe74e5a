/*
 * Decides whether a triangle search may take a step over a navmesh edge, and what that step costs.
 * The constructor turns a pathing request and the settings into ready values once, so that
 * PassesFilter looks no setting up itself for each crossing. PassesFilter runs the tests that can
 * refuse first and the plain multipliers last, changing the caller's cost on the way.
 * EdgeTypeFilter and the public PassesDoorTriangle give two of the same tests to code that has no
 * filter set.
 */
#include "QXPathfinding/QXNavmeshSearchFilters.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "QXMain/Setting.h"
#include "QXPathfinding/QXNavmesh.h"
#include "QXPathfinding/QXNavmeshEdgeCrossing.h"
#include "QXPathfinding/QXPathfindingSettings.h"
#include "QXPathfinding/QXPathingRequest.h"

namespace {

// Bits 2 and 3 of the search flags at this value keep searches off closed-door triangles.
constexpr uint32_t kNoDoorTriangles = 0x8;
constexpr uint32_t kDoorTriangleRoom = 8;

QXNavmeshFlagFilters MakeRequestFlagFilters(const QXPathingRequest& request) {
  const bool avoid = (request.m_pathFlags & QXPathingRequest::kAvoidPreferred) != 0;
  // Avoiding preferred triangles swaps in another multiplier for them, and is the one case where
  // the crossing multiplier comes from the settings; otherwise that is a flat 1.
  const float preferred = avoid ? QXPathfindingSettings::AvoidPreferredTriangleMultiplier().GetFloat()
                                : QXPathfindingSettings::PreferredTriangleMultiplier().GetFloat();
  const float change = avoid ? QXPathfindingSettings::AvoidPreferredTriangleCrossingMultiplier().GetFloat() : 1.0f;
  const uint32_t flags = request.m_searchFlags;
  // The large-actor comparison is strict: a radius equal to the setting does not count as large.
  return QXNavmeshFlagFilters(preferred, change, (flags & QXPathingRequest::kCanWalk) != 0,
                              (flags & QXPathingRequest::kCanSwim) != 0, (flags & QXPathingRequest::kCanFly) != 0,
                              QXPathfindingSettings::WaterTriangleCostMultiplier().GetFloat(),
                              QXPathfindingSettings::WaterTriangleCrossingCostMultiplier().GetFloat(),
                              request.m_actorRadius > QXPathfindingSettings::PathingLargeActorRadius().GetFloat());
}

}  // namespace

bool EdgeTypeFilter(const QXNavmeshEdgeCrossing& crossing) {
  // An edge without extra info, or a crossing without a navmesh, passes; of the edges that have a
  // record, types 0 and 2 pass and the rest are refused.
  const QXNavmeshEdgeExtraInfo* extraInfo =
      crossing.navmesh != nullptr ? crossing.navmesh->GetEdgeExtraInfo(crossing.triangle, crossing.edge) : nullptr;
  return extraInfo == nullptr || extraInfo->type == 0 || extraInfo->type == 2;
}

// The search centre is kept as a pointer into the request, so the request must outlive the set. A
// radius of FLT_MAX is stored as 0 because its square would overflow a float; a radius of 0
// therefore also means no limit.
QXNavmeshSearchFilters::QXNavmeshSearchFilters(const QXPathingRequest& request,
                                               const QXTArray<QXNavmeshInfo*>* allowedInfos,
                                               const BadEdgeList* badEdges)
    : m_allowedInfos(allowedInfos),
      m_centre(&request.m_searchCentre),
      m_radiusSquared(request.m_searchRadius == FLT_MAX ? 0.0f : request.m_searchRadius * request.m_searchRadius),
      m_doorFilter(request.m_doorFilter),
      m_doorTrianglesAllowed((request.m_searchFlags & QXPathingRequest::kInfoModeMask) != kNoDoorTriangles),
      m_badEdges(badEdges),
      m_badEdgeMultiplier(QXPathfindingSettings::BadTriangleMultiplier().GetFloat()),
      m_flagFilters(MakeRequestFlagFilters(request)),
      m_hideAreas(request.m_hideAreas),
      m_maxEdgeLength(QXPathfindingSettings::MaxEdgeLength().GetFloat()) {
  if (allowedInfos != nullptr) AddLoadedNavmeshesToMap(*allowedInfos, m_allowedNavmeshes);
}

// Takes its answer from the same mask and door filter that the constructor stores, so it agrees
// with step 5 of PassesFilter. It does not look at the triangle's closed-door flag; the caller
// tests that first.
bool QXNavmeshSearchFilters::PassesDoorTriangle(const QXPathingRequest& request,
                                                const QXNavmeshEdgeCrossing& crossing, float& cost) {
  return PassesDoorTriangle((request.m_searchFlags & QXPathingRequest::kInfoModeMask) != kNoDoorTriangles,
                            request.m_doorFilter.Get(), crossing, cost);
}

bool QXNavmeshSearchFilters::PassesDoorTriangle(bool allowed, const IPathingDoorFilter* doorFilter,
                                                const QXNavmeshEdgeCrossing& crossing, float& cost) {
  // Without a door filter nobody can vouch for the doors, so the step is refused rather than let
  // through.
  if (!allowed || doorFilter == nullptr || crossing.nextNavmesh == nullptr) return false;
  QXTArray<QXTSmartPointer<QXPathingDoor>> doors;
  doors.SetAllocSize(kDoorTriangleRoom);
  crossing.nextNavmesh->GetClosedDoorsOnTriangle(crossing.nextTriangle, doors);
  for (uint32_t i = 0; i < doors.GetSize(); ++i) {
    const QXTSmartPointer<QXPathingDoor>& door = doors.GetAt(i);
    // Empty entries are skipped, and a triangle for which no doors are found passes. A refusal can
    // come after earlier doors have already changed cost.
    if (door && !doorFilter->MayUseWithCost(*door, cost)) return false;
  }
  return true;
}

// Cost goes in as the step's base price and is meaningful only when the answer is true, since a
// later test may refuse after an earlier one has changed it. The order also matters for the price:
// whatever the doors add in step 5 is scaled by the multipliers of steps 6 to 8.
bool QXNavmeshSearchFilters::PassesFilter(const QXNavmeshEdgeCrossing& crossing, float& cost) const {
  // 1. A crossing into another navmesh must stay within the allowed infos.
  if (crossing.nextNavmesh != crossing.navmesh) {
    // Without a list of allowed infos the search cannot leave its navmesh at all; steps inside one
    // navmesh skip this test.
    QXNavmeshInfo* info = crossing.nextNavmesh != nullptr ? crossing.nextNavmesh->GetNavmeshInfo() : nullptr;
    if (m_allowedInfos == nullptr || info == nullptr || !m_allowedInfos->Contains(info)) return false;
  }
  // 2. Flag rules.
  const uint32_t from = crossing.triangleRecord != nullptr ? crossing.triangleRecord->flags : 0;
  // A missing triangle record reads as flags 0, which also skips the closed-door test below.
  const uint32_t to = crossing.nextTriangleRecord != nullptr ? crossing.nextTriangleRecord->flags : 0;
  if (!m_flagFilters.PassesFlags(from, to, cost)) return false;
  // 3. Distance limit.
  if (m_radiusSquared > 0.0f && (crossing.point - *m_centre).SqrLength() > m_radiusSquared) return false;
  // 4. Edge types.
  if (!EdgeTypeFilter(crossing)) return false;
  // 5. Closed-door triangles.
  if ((to & QXNavmeshTriangle::kClosedDoor) != 0 &&
      !PassesDoorTriangle(m_doorTrianglesAllowed, m_doorFilter.Get(), crossing, cost)) {
    return false;
  }
  // 6. Bad edges: the first match only.
  if (m_badEdges != nullptr) {
    for (uint32_t i = 0; i < m_badEdges->GetSize(); ++i) {
      const QXFastNavmeshEdgeHandle& bad = m_badEdges->GetAt(i);
      if (bad.navmesh == crossing.navmesh && bad.triangle == crossing.triangle &&
          bad.edge == int32_t(crossing.edge)) {
        // Stopping here charges an edge once even if the list holds it twice.
        cost *= m_badEdgeMultiplier;
        break;
      }
    }
  }
  // 7. Hide areas.
  if (m_hideAreas) cost *= 1.0f + m_hideAreas->GetInfluence(crossing.point);
  // 8. Edge width: wide edges are cheaper, down to half at the maximum edge length.
  NiPoint3 a, b;
  if (crossing.navmesh != nullptr && crossing.navmesh->GetEdgeVertices(crossing.triangle, crossing.edge, a, b)) {
    const float length = std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y));
    // Length is measured in x and y only. With a maximum of 200, an edge of 50 gives narrowness
    // 0.75 and a factor of 0.875; one of 200 or more is clamped to 0 and gives 0.5.
    const float narrowness = std::clamp(1.0f - length / m_maxEdgeLength, 0.0f, 1.0f);
    cost *= 0.5f * narrowness + 0.5f;
  }
  return true;
}
