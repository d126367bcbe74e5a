#pragma once
// QXBoundaryEdgeCollector: an edge visitor that lists the edges within a
// radius of a point (in XY) and a height window around it, nearest first,
// each at its point closest to the query point. Lives for one visit.

#include "Platform/Gamebryo/NiPoint3.h"
#include "QXCore/QXTArray.h"
#include "QXPathfinding/IQXNavmeshEdgeVisitor.h"
#include "QXPathfinding/QXFastNavmeshEdgeLocation.h"

class QXBoundaryEdgeCollector : public IQXNavmeshEdgeVisitor {
 public:
  // Empties out and reserves room for 10 more entries; out outlives the collector.
  QXBoundaryEdgeCollector(QXTArray<QXFastNavmeshEdgeLocation>& out, const NiPoint3& point, float radius, float depth,
                          float height);
  int Visit(QXNavmesh& navmesh, uint16_t triangle, uint32_t edge) override;

 private:
  QXTArray<float, QXScrapArrayAllocator> m_distances;
  QXTArray<QXFastNavmeshEdgeLocation>& m_out;
  NiPoint3 m_point;
  float m_radiusSquared;
  float m_depth;
  float m_height;
};
