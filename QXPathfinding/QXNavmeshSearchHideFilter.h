#pragma once
// QXNavmeshSearchHideFilter: the standard filter set plus a price on nearing
// a threat: up to 1 per step within 512 of it, and up to 1 more for a step
// towards it. The threat point belongs to the search that installs the set.

#include "Platform/Gamebryo/NiPoint3.h"
#include "QXPathfinding/QXNavmeshSearchFilters.h"

class QXNavmeshSearchHideFilter : public QXNavmeshSearchFilters {
 public:
  // threat outlives the set.
  QXNavmeshSearchHideFilter(const QXPathingRequest& request, const QXTArray<QXNavmeshInfo*>* allowedInfos,
                            const BadEdgeList* badEdges, const NiPoint3* threat);

  bool PassesFilter(const QXNavmeshEdgeCrossing& crossing, float& cost) const override;

  // What a step from from to to adds near the threat (never refuses).
  static float ThreatCost(const NiPoint3& from, const NiPoint3& to, const NiPoint3& threat);

 private:
  const NiPoint3* m_threat;
};
