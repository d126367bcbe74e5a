#include "QXPathfinding/QXPathSmootherPOV.h"

#include "QXPathfinding/QXFastNavmeshEdgeLocation.h"
#include "QXPathfinding/QXNavmesh.h"
#include "QXPathfinding/QXNavmeshRaycast.h"
#include "QXPathfinding/QXPathSmootherLineTest.h"

namespace {

constexpr float kSideLineFactor = 0.9f;

QXPathingLocation SmootherNodeAt(QXNavmesh& navmesh, uint16_t triangle, const NiPoint3& point) {
  return QXPathingLocation(point, navmesh.GetNavmeshInfo(), triangle);
}

}  // namespace

bool QXPathSmootherPOV::Smooth(const QXFastNavmeshTriLocation& start, const QXFastNavmeshTriLocation& end) {
  if (start.navmesh == nullptr || end.navmesh == nullptr) return false;
  m_generator.AddNode(SmootherNodeAt(*start.navmesh, start.triangle, start.point));
  const float shortest = m_request.m_actorRadius;
  for (uint32_t i = 0; i < m_edges.GetSize(); ++i) {
    const QXFastNavmeshEdgeHandle& edge = m_edges.GetAt(i);
    NiPoint3 a, b;
    if (edge.navmesh == nullptr || edge.edge < 0 ||
        !edge.navmesh->GetEdgeVertices(edge.triangle, uint32_t(edge.edge), a, b)) {
      return false;
    }
    const float across = (b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y);
    if (across < shortest * shortest) {
      if (!m_badEdges.Contains(edge)) m_badEdges.Add(edge);
      return false;
    }
    m_generator.AddNode(SmootherNodeAt(*edge.navmesh, edge.triangle, (a + b) * 0.5f));
  }
  m_generator.AddNode(SmootherNodeAt(*end.navmesh, end.triangle, end.point));
  return true;
}

bool QXPathSmootherPOV::TestWideLine(QXPathSmootherLineTest& test, float radius, const QXFastNavmeshTriLocation& start,
                                     const NiPoint3& goal, QXFastNavmeshEdgeLocation& end) {
  QXFastNavmeshEdgeLocation from;
  from.navmesh = start.navmesh;
  from.triangle = start.triangle;
  from.point = start.point;
  int flags = 0;
  if (!test.TestSegment(from, goal, end, flags)) return false;
  const NiPoint3 along = goal - start.point;
  NiPoint3 side(along.y, -along.x, 0.0f);
  const float length = side.Length();
  if (length < 0.000001f) return true;
  side = side * (kSideLineFactor * radius / length);
  for (const float sign : {-1.0f, 1.0f}) {
    // Each side line starts where a walk from the centre to its side gets.
    QXFastNavmeshEdgeLocation sideStart, sideEnd;
    if (!QXNavmeshRaycast::CastPlain({from, start.point + side * sign}, sideStart)) return false;
    if (!test.TestSegment(sideStart, goal + side * sign, sideEnd, flags)) return false;
  }
  return true;
}
