/*
 * Measures a straight line's cost by passing on the crossing rules, built anew from the request's
 * record at each call, together with the preferred factor.
 */
#include "QXPathfinding/QXPathSmootherSearchFilters.h"

#include "QXPathfinding/QXNavmeshPreferredCostValidator.h"

bool QXPathSmootherSearchFilters::MeasureCost(const QXFastNavmeshEdgeLocation& start, const NiPoint3& target,
                                              QXFastNavmeshEdgeLocation& out, float& cost) const {
  return QXNavmeshPreferredCostValidator::MeasureCost(start, target, out, QXPathSmootherRayCast(parameters),
                                                      parameters.preferredFactor, cost);
}
