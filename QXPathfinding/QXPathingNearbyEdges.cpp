// QXPathing's queries of the edges around a point: visits of the edges of
// nearby triangles, the clearance and closest-boundary visitors built on
// them, the ranked search for boundary edges near a point off the navmesh,
// and the price of the closed doors on a triangle.

#include <algorithm>
#include <cfloat>

#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXMain/Setting.h"
#include "QXPathfinding/IQXNavmeshEdgeVisitor.h"
#include "QXPathfinding/IQXNavmeshObstacleCostEvaluator.h"
#include "QXPathfinding/QXBoundaryEdgeCollector.h"
#include "QXPathfinding/QXNavmesh.h"
#include "QXPathfinding/QXNavmeshInfoEdgeLocation.h"
#include "QXPathfinding/QXNavmeshMath.h"
#include "QXPathfinding/QXPathfindingSettings.h"
#include "QXPathfinding/QXPathing.h"
#include "QXPathfinding/QXPathingCellManager.h"
#include "QXPathfinding/QXNavmeshObstacleCutRecord.h"
#include "QXPathfinding/QXPathingLocation.h"

namespace {

// Widens the square from which triangles are collected past the radius: a radius of 100 gives a
// half side of about 141.
constexpr float kSquareHalfSizeFactor = 1.4142135f;
// These two bound how far the point lies above the edge, both ends excluded. For a point at z 100,
// an edge at z 150 gives a rise of -50 and is inside, one at z 170 gives -70 and is outside, and
// one at z -50 gives 150 and is inside.
constexpr float kRankDepth = -64.0f;
constexpr float kRankHeight = 180.0f;
// Share of the way from the closest edge point to the triangle's centre by which a result is moved
// inwards: an edge point at x 0 with the centre at x 50 ends at x 5.
constexpr float kCandidateNudge = 0.1f;

// Clear while no visited edge passes within the radius.
class ClearanceVisitor : public IQXNavmeshEdgeVisitor {
 public:
  ClearanceVisitor(const NiPoint3& point, float radius) : m_point(point), m_radius(radius) {}
  int Visit(QXNavmesh& navmesh, uint16_t triangle, uint32_t edge) override {
    NiPoint3 a, b;
    if (!navmesh.GetEdgeVertices(triangle, edge, a, b)) return kContinue;
    // Overwritten on each visit, so a hit has to end the visiting; otherwise the next distant edge
    // would set it back to clear.
    m_clear = !QXNavmeshMath::SegmentWithinDistance(m_point, m_radius, a, b);
    return m_clear ? kContinue : 0;
  }
  bool m_clear = true;

 private:
  NiPoint3 m_point;
  float m_radius;
};

// Keeps the nearest point over the visited edges, by squared 3D distance. It applies no radius, so
// the caller has to compare m_best with the squared radius; m_location holds a result only once
// m_best has dropped below FLT_MAX.
class ClosestEdgeVisitor : public IQXNavmeshEdgeVisitor {
 public:
  explicit ClosestEdgeVisitor(const NiPoint3& point) : m_point(point) {}
  int Visit(QXNavmesh& navmesh, uint16_t triangle, uint32_t edge) override {
    NiPoint3 a, b, closest;
    if (!navmesh.GetEdgeVertices(triangle, edge, a, b)) return kContinue;
    QXNavmeshMath::ClosestPointOnSegment(m_point, a, b, closest);
    const float distance = (closest - m_point).SqrLength();
    // Strict, so among equally near edges the first one visited is kept.
    if (distance < m_best) {
      m_best = distance;
      m_location.info = navmesh.GetNavmeshInfo();
      m_location.triangle = triangle;
      m_location.edge = int32_t(edge);
      m_location.point = closest;
    }
    return kContinue;
  }
  float m_best = FLT_MAX;
  QXNavmeshInfoEdgeLocation m_location;

 private:
  NiPoint3 m_point;
};

// A boundary edge within reach, before ranking. The distance is squared and flat (x and y only);
// the rise is the point's z minus the edge's. The navmesh pointer is not counted, so the caller's
// array has to keep the navmesh alive.
struct BoundaryCandidate {
  QXNavmesh* navmesh = nullptr;
  uint16_t triangle = 0xFFFF;
  int32_t edge = -1;
  NiPoint3 point;
  float distance = 0.0f;
  float rise = 0.0f;
};

// Whether the location resolves onto a navmesh triangle.
bool ResolvesOnTriangle(QXPathingLocation& location) {
  return location.ResolveTriangleDefault() && location.m_triangle != QXPathingLocation::kNoTriangle;
}

bool InRankWindow(const BoundaryCandidate& candidate) {
  return candidate.rise > kRankDepth && candidate.rise < kRankHeight;
}

// Resolves a copy of the location and visits the navmeshes around it until one visit ends early.
// The result tells only whether the location lies on a triangle: it is also true when the visitor
// stopped or no navmesh was found, so callers read the outcome from the visitor.
bool VisitNearLocation(QXPathing::EdgeTest test, const QXPathingLocation& location, float radius,
                       IQXNavmeshEdgeVisitor& visitor) {
  MemoryContextTracker scope(QXPathing::kQueryMemoryContext, true, QX_PATHFIND_FILE, __LINE__);
  QXPathingLocation resolved(location);
  if (!ResolvesOnTriangle(resolved)) return false;
  const QXPathingCellManager* manager = QXPathingCellManager::GetSingleton();
  QXTArray<QXNavmesh*> navmeshes;
  if (manager != nullptr) manager->GetNavmeshesInRadius(resolved, radius, navmeshes);
  for (uint32_t i = 0; i < navmeshes.GetSize(); ++i) {
    if (navmeshes.GetAt(i) == nullptr) continue;
    if (!QXPathing::VisitEdgesNearPoint(test, *navmeshes.GetAt(i), resolved.m_position, radius, visitor)) break;
  }
  return true;
}

}  // namespace

// Takes parameters it does not use so that it can be passed as an EdgeTest, as IsBorderEdge can.
bool QXPathing::IsBoundaryEdge(const QXNavmesh&, uint16_t, uint32_t edge, const QXNavmeshTriangle& record) {
  return record.GetEdgeLink(edge) == QXNavmeshTriangle::kNoNeighbour;
}

// Adds the water line to the boundary test. A linked edge whose matching triangle cannot be found
// does not count as a border.
bool QXPathing::IsBorderEdge(const QXNavmesh& navmesh, uint16_t triangle, uint32_t edge,
                             const QXNavmeshTriangle& record) {
  if (IsBoundaryEdge(navmesh, triangle, edge, record)) return true;
  QXNavmesh* across = nullptr;
  uint16_t other = QXNavmesh::kNone;
  if (!navmesh.GetMatchingTri(triangle, edge, across, other)) return false;
  const QXNavmeshTriangle* neighbour = across->GetTriangle(other);
  // The XOR leaves the water bit set only where the two triangles differ; water on both sides, or
  // on neither, gives 0.
  return neighbour != nullptr && ((neighbour->flags ^ record.flags) & QXNavmeshTriangle::kWater) != 0;
}

// Offers the visitor the edges that pass the test, from triangles collected in a square around the
// point. No distance is measured here, so a visitor can be offered edges beyond the radius and has
// to measure for itself. An edge between two collected triangles can be offered twice, once from
// each. False means that the visitor ended the visit or a collected triangle had no record.
bool QXPathing::VisitEdgesNearPoint(EdgeTest test, QXNavmesh& navmesh, const NiPoint3& point, float radius,
                                    IQXNavmeshEdgeVisitor& visitor) {
  MemoryContextTracker scope(kQueryMemoryContext, true, QX_PATHFIND_FILE, __LINE__);
  const float half = radius * kSquareHalfSizeFactor;
  QXTArray<uint16_t> triangles;
  navmesh.CollectGridTriangles(point - NiPoint3(half, half, 0.0f), point + NiPoint3(half, half, 0.0f), triangles);
  for (uint32_t i = 0; i < triangles.GetSize(); ++i) {
    const uint16_t t = triangles.GetAt(i);
    const QXNavmeshTriangle* record = navmesh.GetTriangle(t);
    if (record == nullptr) return false;
    for (uint32_t e = 0; e < 3; ++e) {
      if (test(navmesh, t, e, *record) && visitor.Visit(navmesh, t, e) != IQXNavmeshEdgeVisitor::kContinue) {
        return false;
      }
    }
  }
  return true;
}

// When the location resolves to no triangle, the visitor is simply not called.
void QXPathing::VisitEdgesNearLocation(EdgeTest test, const QXPathingLocation& location, float radius,
                                       IQXNavmeshEdgeVisitor& visitor) {
  VisitNearLocation(test, location, radius, visitor);
}

// The visit's own result is dropped, since an early stop is no failure; the answer depends on
// whether out holds entries.
bool QXPathing::FindBoundaryEdgesInRadius(QXNavmesh& navmesh, const NiPoint3& point, float radius, float depth,
                                          float height, QXTArray<QXFastNavmeshEdgeLocation>& out) {
  MemoryContextTracker scope(kQueryMemoryContext, true, QX_PATHFIND_FILE, __LINE__);
  QXBoundaryEdgeCollector collector(out, point, radius, depth, height);
  VisitEdgesNearPoint(IsBoundaryEdge, navmesh, point, radius, collector);
  return !out.IsEmpty();
}

// False for a location on no triangle as well as for one with an edge in reach, so false alone
// does not prove that an edge is near.
bool QXPathing::IsClearOfBoundaryEdges(const QXPathingLocation& location, float radius) {
  ClearanceVisitor visitor(location.m_position, radius);
  return VisitNearLocation(IsBoundaryEdge, location, radius, visitor) && visitor.m_clear;
}

bool QXPathing::IsClearOfBorderEdges(const QXPathingLocation& location, float radius) {
  ClearanceVisitor visitor(location.m_position, radius);
  return VisitNearLocation(IsBorderEdge, location, radius, visitor) && visitor.m_clear;
}

bool QXPathing::FindClosestBoundaryPoint(const QXPathingLocation& location, float radius,
                                         QXNavmeshInfoEdgeLocation& out) {
  MemoryContextTracker scope(kQueryMemoryContext, true, QX_PATHFIND_FILE, __LINE__);
  ClosestEdgeVisitor visitor(location.m_position);
  // The visit can offer edges beyond the radius, hence the second test: with radius 100, an edge
  // 120 away leaves m_best at 14400, which is not below 10000, and out stays untouched. With no
  // edge visited, m_best is still FLT_MAX and fails likewise.
  if (!VisitNearLocation(IsBoundaryEdge, location, radius, visitor) || !(radius * radius > visitor.m_best)) {
    return false;
  }
  out = visitor.m_location;
  return true;
}

// Scans every triangle of the given navmeshes, without the grid, and appends at most maxCount
// edges to out, best first. Pass an empty out if the result is to tell whether this call found
// anything, as earlier entries also make it true.
bool QXPathing::FindNearestBoundaryEdges(const NiPoint3& point, uint32_t maxCount,
                                         const QXTArray<QXTSmartPointer<QXNavmesh>>& navmeshes, float radius,
                                         QXTArray<QXNavmeshInfoEdgeLocation>& out) {
  QXTArray<BoundaryCandidate, QXScrapArrayAllocator> candidates;
  const float radiusSquared = radius * radius;
  for (uint32_t m = 0; m < navmeshes.GetSize(); ++m) {
    const QXTSmartPointer<QXNavmesh> navmesh = navmeshes.GetAt(m);
    if (!navmesh) continue;
    for (uint32_t t = 0; t < navmesh->GetTriangleCount(); ++t) {
      const QXNavmeshTriangle* record = navmesh->GetTriangle(t);
      if (record == nullptr) continue;
      for (uint32_t e = 0; e < 3; ++e) {
        NiPoint3 a, b, closest;
        if (record->GetEdgeLink(e) != QXNavmeshTriangle::kNoNeighbour || !navmesh->GetEdgeVertices(t, e, a, b)) {
          continue;
        }
        QXNavmeshMath::ClosestPointOnSegment(point, a, b, closest);
        // Height is left to the ranking: an edge point straight below the point has distance 0
        // here.
        const float dx = closest.x - point.x, dy = closest.y - point.y;
        const float distance = dx * dx + dy * dy;
        if (!(distance < radiusSquared)) continue;
        BoundaryCandidate candidate;
        candidate.navmesh = navmesh.Get();
        candidate.triangle = uint16_t(t);
        candidate.edge = int32_t(e);
        candidate.point = closest + (navmesh->GetTriangleCenter(t) - closest) * kCandidateNudge;
        candidate.distance = distance;
        candidate.rise = point.z - closest.z;
        candidates.Add(candidate);
      }
    }
  }
  // Edges inside the height window come first, and nearer ones first within each group. An edge 50
  // away with rise 10 therefore beats one 10 away with rise 200, which is still returned if
  // maxCount leaves room.
  std::sort(candidates.GetData(), candidates.GetData() + candidates.GetSize(),
            [](const BoundaryCandidate& a, const BoundaryCandidate& b) {
              const bool aIn = InRankWindow(a), bIn = InRankWindow(b);
              if (aIn != bIn) return aIn;
              return a.distance < b.distance;
            });
  const uint32_t count = std::min(maxCount, candidates.GetSize());
  for (uint32_t i = 0; i < count; ++i) {
    const BoundaryCandidate& candidate = candidates.GetAt(i);
    QXNavmeshInfoEdgeLocation location;
    location.info = candidate.navmesh->GetNavmeshInfo();
    location.triangle = candidate.triangle;
    location.edge = candidate.edge;
    location.point = candidate.point;
    out.Add(location);
  }
  return !out.IsEmpty();
}

// Returns 1, with out untouched, when the location already lies on a triangle; otherwise 2 when
// out holds edges and 0 when it is empty.
int QXPathing::FindNearestBoundaryEdgesForLocation(const QXPathingLocation& location, uint32_t maxCount,
                                                   QXTArray<QXNavmeshInfoEdgeLocation>& out) {
  MemoryContextTracker scope(kQueryMemoryContext, true, QX_PATHFIND_FILE, __LINE__);
  QXPathingLocation resolved(location);
  if (ResolvesOnTriangle(resolved)) return 1;
  const float radius = QXPathfindingSettings::FindClosestEdgesRadius().GetFloat();
  const QXPathingCellManager* manager = QXPathingCellManager::GetSingleton();
  QXTArray<QXTSmartPointer<QXNavmesh>> navmeshes;
  if (manager != nullptr) manager->GetNavmeshesInRadius(resolved, radius, navmeshes);
  return FindNearestBoundaryEdges(resolved.m_position, maxCount, navmeshes, radius, out) ? 2 : 0;
}

// Adds the obstacles' prices to what cost already holds: from 10, doors at 5 and 7 and a cut
// obstacle at 3 give 25. False means that there is no evaluator or that an obstacle got no price;
// cost may by then include earlier prices, so it must not be used.
bool QXPathing::SumTriangleObstacleCosts(const QXNavmesh& navmesh, uint16_t triangle,
                                         const QXTSmartPointer<IQXNavmeshObstacleCostEvaluator>& evaluator,
                                         float& cost) {
  if (!evaluator) return false;
  QXTArray<QXTSmartPointer<QXPathingDoor>> doors;
  navmesh.GetClosedDoorsOnTriangle(triangle, doors);
  for (uint32_t i = 0; i < doors.GetSize(); ++i) {
    float price = 0.0f;
    if (!doors.GetAt(i) || !evaluator->GetCost(*doors.GetAt(i), price)) return false;
    cost += price;
  }
  // The obstacle whose cut made the triangle.
  QXTSmartPointer<QXNavmeshObstacleCutRecord> cut;
  // A triangle without a cut record, or whose record has no key, adds nothing and is no failure.
  if (navmesh.FindCutTriangleEntry(triangle, cut) && cut && cut->key) {
    float price = 0.0f;
    if (!evaluator->GetCost(*cut->key, price)) return false;
    cost += price;
  }
  return true;
}
