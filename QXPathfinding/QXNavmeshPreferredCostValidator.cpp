/*
 * Prices a straight walk over the navmesh while the raycast tests whether it can be made.
 * MeasureCost builds a validator on its stack and hands it to the cast; each crossing the rules
 * accept then reaches m_cost through Validate. The last stretch has no crossing to end it, so
 * GetCost closes it at the point reached.
 */
#include "QXPathfinding/QXNavmeshPreferredCostValidator.h"

#include "QXPathfinding/QXNavmesh.h"
#include "QXPathfinding/QXNavmeshRaycast.h"

namespace {

bool IsPreferred(const QXNavmesh* navmesh, uint16_t triangle) {
  // A null navmesh or an index without a record counts as ordinary ground.
  const QXNavmeshTriangle* record = navmesh != nullptr ? navmesh->GetTriangle(triangle) : nullptr;
  return record != nullptr && (record->flags & QXNavmeshTriangle::kPreferred) != 0;
}

}  // namespace

QXNavmeshPreferredCostValidator::QXNavmeshPreferredCostValidator(const QXPathSmootherRayCast& rules, float multiplier,
                                                                 const QXFastNavmeshEdgeLocation& start)
    : m_rules(rules), m_cost(multiplier, start.point, IsPreferred(start.navmesh, start.triangle)) {}

bool QXNavmeshPreferredCostValidator::Validate(const QXFastNavmeshEdgeLocation& from,
                                               const QXFastNavmeshEdgeLocation& to,
                                               const QXNavmeshEdgeExtraInfo* extraInfo) {
  if (!m_rules.Validate(from, to, extraInfo)) return false;
  // Runs only after the rules accept, so a refused crossing leaves the cost untouched.
  m_cost.Enter(IsPreferred(to.navmesh, to.triangle), from.point);
  return true;
}

bool QXNavmeshPreferredCostValidator::MeasureCost(const QXFastNavmeshEdgeLocation& start, const NiPoint3& target,
                                                  QXFastNavmeshEdgeLocation& out, const QXPathSmootherRayCast& rules,
                                                  float multiplier, float& cost) {
  QXNavmeshPreferredCostValidator validator(rules, multiplier, start);
  const bool reached = QXNavmeshRaycast::Cast({start, target}, validator, out);
  cost = reached ? validator.GetCost(out.point) : 0.0f;
  return reached;
}
