/*
 * Builds a distance-sorted list of navmesh edges from a visit that hands them over one at a time.
 * Each Visit measures one edge, then drops it or inserts it, and asks for the next either way.
 * m_distances runs parallel to the caller's list and holds the sort keys, so both must change at
 * the same index.
 */
#include "QXPathfinding/QXBoundaryEdgeCollector.h"

#include "QXPathfinding/QXNavmesh.h"
#include "QXPathfinding/QXNavmeshMath.h"

namespace {

constexpr uint32_t kCollectorRoom = 10;

}  // namespace

QXBoundaryEdgeCollector::QXBoundaryEdgeCollector(QXTArray<QXFastNavmeshEdgeLocation>& out, const NiPoint3& point,
                                                 float radius, float depth, float height)
    : m_out(out), m_point(point), m_radiusSquared(radius * radius), m_depth(depth), m_height(height) {
  m_distances.SetAllocSize(kCollectorRoom);
  m_out.Clear(false);
  m_out.SetAllocSize(kCollectorRoom);
}

int QXBoundaryEdgeCollector::Visit(QXNavmesh& navmesh, uint16_t triangle, uint32_t edge) {
  NiPoint3 a, b, closest;
  if (!navmesh.GetEdgeVertices(triangle, edge, a, b)) return kContinue;
  QXNavmeshMath::ClosestPointOnSegment(m_point, a, b, closest);
  const float dx = closest.x - m_point.x, dy = closest.y - m_point.y;
  const float distance = dx * dx + dy * dy;
  const float rise = closest.z - m_point.z;
  // The radius is inclusive and compared squared, so a radius of 50 admits values up to 2500; both
  // height limits are exclusive.
  if (distance > m_radiusSquared || !(rise > -m_depth && rise < m_height)) return kContinue;
  // Bisection: an equal distance goes in front of the equal entry.
  uint32_t low = 0, high = m_distances.GetSize();
  // With 4, 9, 9 held, a new 9 tries index 1, then 0, and ends at 1.
  while (low < high) {
    const uint32_t middle = (low + high) / 2;
    if (m_distances.GetAt(middle) < distance) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  QXFastNavmeshEdgeLocation location;
  location.navmesh = &navmesh;
  location.triangle = triangle;
  location.edge = int32_t(edge);
  location.point = closest;
  m_distances.InsertAt(low, distance);
  m_out.InsertAt(low, location);
  return kContinue;
}
