#pragma once
// QXNavmeshSearchMaxCostFilters: the standard filter set that also refuses
// a step whose total cost would reach the cost limit.

#include "QXPathfinding/QXNavmeshSearchFilters.h"

class QXNavmeshSearchMaxCostFilters : public QXNavmeshSearchFilters {
 public:
  QXNavmeshSearchMaxCostFilters(const QXPathingRequest& request, const QXTArray<QXNavmeshInfo*>* allowedInfos,
                                const BadEdgeList* badEdges, float costLimit)
      : QXNavmeshSearchFilters(request, allowedInfos, badEdges), m_costLimit(costLimit) {}

  bool PassesFilter(const QXNavmeshEdgeCrossing& crossing, float& cost) const override;

  float GetCostLimit() const { return m_costLimit; }
  void SetCostLimit(float limit) { m_costLimit = limit; }

 private:
  float m_costLimit;
};
