#pragma once
// QXNavmeshSearchFilters: the standard filter set of the triangle searches,
// built from a pathing request: allowed navmeshes, flag rules, the distance
// limit, edge types, closed-door triangles, bad edges, hide areas and edge
// width, tested in that order; the first refusal refuses the crossing. Holds
// the allowed navmeshes, the door filter and the hide areas counted while a
// search runs. Built for one search and used on its thread.

#include <cstdint>

#include "Platform/Gamebryo/NiPoint3.h"
#include "QXCore/QXTArray.h"
#include "QXPathfinding/INavmeshSearchFilterSet.h"
#include "QXPathfinding/IPathingDoorFilter.h"
#include "QXPathfinding/QXFastNavmeshEdgeHandle.h"
#include "QXPathfinding/QXNavmeshFlagFilters.h"
#include "QXPathfinding/QXNavmeshHideAreas.h"
#include "QXPathfinding/QXNavmeshInfo.h"
#include "QXSystem/QXTSmartPointer.h"

class QXPathingRequest;

class QXNavmeshSearchFilters : public INavmeshSearchFilterSet {
 public:
  using BadEdgeList = QXTArray<QXFastNavmeshEdgeHandle>;

  // allowedInfos and badEdges (may be null) belong to the caller and outlive the set.
  QXNavmeshSearchFilters(const QXPathingRequest& request, const QXTArray<QXNavmeshInfo*>* allowedInfos,
                         const BadEdgeList* badEdges);
  ~QXNavmeshSearchFilters() override = default;
  QXNavmeshSearchFilters(const QXNavmeshSearchFilters&) = delete;
  QXNavmeshSearchFilters& operator=(const QXNavmeshSearchFilters&) = delete;

  bool PassesFilter(const QXNavmeshEdgeCrossing& crossing, float& cost) const override;

  // Whether a step may enter a closed-door (0x1000) triangle: only when the
  // request's search flags allow door triangles (bits 2-3 not 8) and its door
  // filter takes every closed door there, each adding its cost.
  static bool PassesDoorTriangle(const QXPathingRequest& request, const QXNavmeshEdgeCrossing& crossing, float& cost);

 private:
  static bool PassesDoorTriangle(bool allowed, const IPathingDoorFilter* doorFilter,
                                 const QXNavmeshEdgeCrossing& crossing, float& cost);

  const QXTArray<QXNavmeshInfo*>* m_allowedInfos;
  QXLoadedNavmeshArray m_allowedNavmeshes;
  const NiPoint3* m_centre;
  // 0: no distance limit.
  float m_radiusSquared;
  QXTSmartPointer<IPathingDoorFilter> m_doorFilter;
  bool m_doorTrianglesAllowed;
  const BadEdgeList* m_badEdges;
  float m_badEdgeMultiplier;
  QXNavmeshFlagFilters m_flagFilters;
  QXTSmartPointer<QXNavmeshHideAreas> m_hideAreas;
  float m_maxEdgeLength;
};
