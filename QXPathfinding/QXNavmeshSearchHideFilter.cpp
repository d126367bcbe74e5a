/*
 * Runs the standard filters first and then adds a threat price to the steps they let through.
 * Because the price is added last, none of the standard multipliers scale it.
 */
#include "QXPathfinding/QXNavmeshSearchHideFilter.h"

#include <algorithm>
#include <cmath>

#include "QXPathfinding/QXNavmesh.h"
#include "QXPathfinding/QXNavmeshEdgeCrossing.h"

namespace {
// Within this horizontal distance of the threat a step costs more.
constexpr float kThreatRange = 512.0f;
}  // namespace

QXNavmeshSearchHideFilter::QXNavmeshSearchHideFilter(const QXPathingRequest& request,
                                                     const QXTArray<QXNavmeshInfo*>* allowedInfos,
                                                     const BadEdgeList* badEdges, const NiPoint3* threat)
    : QXNavmeshSearchFilters(request, allowedInfos, badEdges), m_threat(threat) {}

float QXNavmeshSearchHideFilter::ThreatCost(const NiPoint3& from, const NiPoint3& to, const NiPoint3& threat) {
  const float dx = to.x - threat.x, dy = to.y - threat.y;
  // A step ending 128 from the threat adds 0.75; at 512 or beyond it adds nothing. Height is
  // ignored here but counts in the direction below.
  float added = std::max(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy) / kThreatRange);
  const NiPoint3 step = to - from, towards = threat - from;
  const float lengths = step.Length() * towards.Length();
  // A step of no length, or one starting on the threat, has no direction; the test avoids dividing
  // by zero.
  const float cosine = lengths > 0.0f ? step.Dot(towards) / lengths : 0.0f;
  if (cosine > 0.0f) added += cosine;
  return added;
}

bool QXNavmeshSearchHideFilter::PassesFilter(const QXNavmeshEdgeCrossing& crossing, float& cost) const {
  if (!QXNavmeshSearchFilters::PassesFilter(crossing, cost)) return false;
  // A null threat leaves the standard price unchanged.
  if (m_threat != nullptr) cost += ThreatCost(crossing.fromPoint, crossing.point, *m_threat);
  return true;
}
