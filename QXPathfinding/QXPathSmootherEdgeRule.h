#pragma once
// QXPathSmootherEdgeRule: which crossings the path smoother's straight lines
// may take: never into or out of water triangles (0x200), never over an edge
// with a special extra-info type, and into large-actor triangles (0x10) only
// when the rule allows them. Plain value.

#include <cstdint>

class QXNavmesh;
struct QXNavmeshEdgeExtraInfo;

class QXPathSmootherEdgeRule {
 public:
  explicit QXPathSmootherEdgeRule(bool avoidLargeActorTriangles = false)
      : m_avoidLargeActorTriangles(avoidLargeActorTriangles) {}

  // extraInfo: the crossed edge's record, null for a plain edge.
  bool CanCross(const QXNavmesh* fromNavmesh, uint16_t fromTriangle, const QXNavmesh* toNavmesh, uint16_t toTriangle,
                const QXNavmeshEdgeExtraInfo* extraInfo) const;

  bool m_avoidLargeActorTriangles;
};
