#pragma once
// QXPathSmootherSearchFilters: the path smoother's cost functor: the request's
// traversal record (large actor, can swim, can walk, preferred factor), and
// straight lines measured under the smoother's crossing rules, stretches on
// preferred triangles costing their length times the preferred factor.
// Plain value; the caller's thread.

#include "QXPathfinding/IQXNavmeshRayCaster.h"
#include "QXPathfinding/QXPathingRequest.h"

struct QXPathSmootherSearchFilters : public IQXNavmeshRayCaster {
  explicit QXPathSmootherSearchFilters(const QXPathingRequest& request) { request.GetEdgeCostParameters(parameters); }

  bool MeasureCost(const QXFastNavmeshEdgeLocation& start, const NiPoint3& target, QXFastNavmeshEdgeLocation& out,
                   float& cost) const override;

  QXPathingRequest::EdgeCostParameters parameters;
};
