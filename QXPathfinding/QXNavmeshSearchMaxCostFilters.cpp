#include "QXPathfinding/QXNavmeshSearchMaxCostFilters.h"

#include "QXPathfinding/QXNavmesh.h"
#include "QXPathfinding/QXNavmeshEdgeCrossing.h"

bool QXNavmeshSearchMaxCostFilters::PassesFilter(const QXNavmeshEdgeCrossing& crossing, float& cost) const {
  // The priced step must stay strictly under the limit.
  return QXNavmeshSearchFilters::PassesFilter(crossing, cost) && m_costLimit > crossing.fromCost + cost;
}
