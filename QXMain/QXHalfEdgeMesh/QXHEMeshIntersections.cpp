#include "QXMain/QXHalfEdgeMesh/QXHEMeshIntersections.h"

#include "QXCore/QXAssert.h"
#include "QXMain/QXHalfEdgeMesh/QXHEMesh.h"
#include "QXMain/QXHalfEdgeMesh/QXHEProfile.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace {

constexpr size_t kReservedCandidates = 100;

// Signed distances of t's corners from the plane through origin with unit
// normal; distances within tolerance become 0. False when all three lie
// strictly on one side.
bool PlaneDistances(const NiPoint3 t[3], const NiPoint3& normal, const NiPoint3& origin, float tolerance,
                    float d[3]) {
  int positive = 0, negative = 0;
  for (int i = 0; i < 3; ++i) {
    d[i] = normal.Dot(t[i] - origin);
    if (std::fabs(d[i]) <= tolerance) d[i] = 0.0f;
    if (d[i] > 0.0f) ++positive;
    if (d[i] < 0.0f) ++negative;
  }
  return positive != 3 && negative != 3;
}

// The ends of the piece of triangle t on the plane of the distances d: the
// corners on it and the points where sides cross it (both ends equal when
// the triangle only touches the plane at a corner).
void PlaneCrossing(const NiPoint3 t[3], const float d[3], NiPoint3 ends[2]) {
  int count = 0;
  for (int i = 0; i < 3 && count < 2; ++i) {
    if (d[i] == 0.0f) ends[count++] = t[i];
  }
  for (int i = 0; i < 3 && count < 2; ++i) {
    const int j = (i + 1) % 3;
    if ((d[i] > 0.0f && d[j] < 0.0f) || (d[i] < 0.0f && d[j] > 0.0f)) {
      ends[count++] = t[i] + (t[j] - t[i]) * (d[i] / (d[i] - d[j]));
    }
  }
  if (count == 1) ends[1] = ends[0];
}

// 2D helpers for the coplanar test, on the two axes the normal is least along.
struct PlanePoint {
  float u, v;
};

float Orient(const PlanePoint& a, const PlanePoint& b, const PlanePoint& c) {
  return (b.u - a.u) * (c.v - a.v) - (b.v - a.v) * (c.u - a.u);
}

bool SegmentsCross(const PlanePoint& a, const PlanePoint& b, const PlanePoint& c, const PlanePoint& d) {
  const float o1 = Orient(a, b, c), o2 = Orient(a, b, d), o3 = Orient(c, d, a), o4 = Orient(c, d, b);
  return ((o1 > 0.0f && o2 < 0.0f) || (o1 < 0.0f && o2 > 0.0f)) &&
         ((o3 > 0.0f && o4 < 0.0f) || (o3 < 0.0f && o4 > 0.0f));
}

bool InsideFlat(const PlanePoint& p, const PlanePoint t[3]) {
  const float o1 = Orient(t[0], t[1], p), o2 = Orient(t[1], t[2], p), o3 = Orient(t[2], t[0], p);
  return (o1 > 0.0f && o2 > 0.0f && o3 > 0.0f) || (o1 < 0.0f && o2 < 0.0f && o3 < 0.0f);
}

// Whether two triangles of one plane share area: a side of one crosses a
// side of the other, or one lies inside the other.
bool CoplanarOverlap(const NiPoint3 a[3], const NiPoint3 b[3], const NiPoint3& normal) {
  const float nx = std::fabs(normal.x), ny = std::fabs(normal.y), nz = std::fabs(normal.z);
  auto flatten = [&](const NiPoint3& p) -> PlanePoint {
    if (nx >= ny && nx >= nz) return {p.y, p.z};
    if (ny >= nz) return {p.x, p.z};
    return {p.x, p.y};
  };
  PlanePoint fa[3], fb[3];
  for (int i = 0; i < 3; ++i) {
    fa[i] = flatten(a[i]);
    fb[i] = flatten(b[i]);
  }
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      if (SegmentsCross(fa[i], fa[(i + 1) % 3], fb[j], fb[(j + 1) % 3])) return true;
    }
  }
  const PlanePoint centreA{(fa[0].u + fa[1].u + fa[2].u) / 3.0f, (fa[0].v + fa[1].v + fa[2].v) / 3.0f};
  const PlanePoint centreB{(fb[0].u + fb[1].u + fb[2].u) / 3.0f, (fb[0].v + fb[1].v + fb[2].v) / 3.0f};
  return InsideFlat(centreA, fb) || InsideFlat(centreB, fa);
}

}  // namespace

bool ArePointsEqual(const NiPoint3& a, const NiPoint3& b, float tolerance) {
  return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance;
}

bool IsPointOnSegment(const NiPoint3& p, const NiPoint3& a, const NiPoint3& b, float tolerance, float& t) {
  const NiPoint3 d = b - a;
  const float length2 = d.SqrLength();
  if (length2 <= 0.0f) return false;
  t = (p - a).Dot(d) / length2;
  if (t <= 0.0f || t >= 1.0f) return false;
  return ArePointsEqual(a + d * t, p, tolerance);
}

bool IntersectTriangles(const NiPoint3 a[3], const NiPoint3 b[3], float tolerance, NiPoint3& point0,
                        NiPoint3& point1, bool& coplanar) {
  coplanar = false;
  NiPoint3 normalA = (a[1] - a[0]).Cross(a[2] - a[0]);
  NiPoint3 normalB = (b[1] - b[0]).Cross(b[2] - b[0]);
  if (normalA.Unitize() == 0.0f || normalB.Unitize() == 0.0f) return false;  // a degenerate triangle
  float distancesA[3], distancesB[3];
  if (!PlaneDistances(a, normalB, b[0], tolerance, distancesA)) return false;
  if (distancesA[0] == 0.0f && distancesA[1] == 0.0f && distancesA[2] == 0.0f) {
    coplanar = CoplanarOverlap(a, b, normalA);
    return coplanar;
  }
  if (!PlaneDistances(b, normalA, a[0], tolerance, distancesB)) return false;
  if (distancesB[0] == 0.0f && distancesB[1] == 0.0f && distancesB[2] == 0.0f) {
    coplanar = CoplanarOverlap(a, b, normalA);
    return coplanar;
  }

  // Both triangles cross the line where the planes meet; their pieces of it
  // overlap along the common segment.
  NiPoint3 endsA[2], endsB[2];
  PlaneCrossing(a, distancesA, endsA);
  PlaneCrossing(b, distancesB, endsB);
  NiPoint3 line = normalA.Cross(normalB);
  if (line.Unitize() == 0.0f) return false;
  float ta[2] = {line.Dot(endsA[0]), line.Dot(endsA[1])};
  float tb[2] = {line.Dot(endsB[0]), line.Dot(endsB[1])};
  if (ta[0] > ta[1]) {
    std::swap(ta[0], ta[1]);
    std::swap(endsA[0], endsA[1]);
  }
  if (tb[0] > tb[1]) {
    std::swap(tb[0], tb[1]);
    std::swap(endsB[0], endsB[1]);
  }
  // Each end is taken from the triangle whose piece ends first, so that it
  // lies exactly on that triangle's side.
  const float low = std::max(ta[0], tb[0]);
  const float high = std::min(ta[1], tb[1]);
  if (high - low <= tolerance) return false;
  point0 = ta[0] >= tb[0] ? endsA[0] : endsB[0];
  point1 = ta[1] <= tb[1] ? endsA[1] : endsB[1];
  return true;
}

QXHEMeshIntersections::QXHEMeshIntersections(const QXHEMesh& a, const QXHEMesh& b, float tolerance)
    : m_first(&a), m_second(&b) {
  m_firstIndex.Build(a);
  m_secondIndex.Build(b);
  QXHEProfile::BeginEvent("isectNEW");
  const uint32_t mark = QXHEAttributeBase::MakeTag("isct");
  for (QXHEFacet* facet : a.GetFacets()) {
    NiPoint3 corners[3];
    if (!QXHEMesh::GetFacetCorners(*facet, corners)) continue;
    m_candidates.clear();
    m_candidates.reserve(kReservedCandidates);
    m_secondIndex.CollectFacetsOverlappingFacet(facet, m_candidates);
    for (QXHEFacet* other : m_candidates) {
      NiPoint3 otherCorners[3];
      if (!QXHEMesh::GetFacetCorners(*other, otherCorners)) continue;
      QXHEIntersectionRecord record;
      bool coplanar = false;
      if (!IntersectTriangles(corners, otherCorners, tolerance, record.point0, record.point1, coplanar)) continue;
      record.facet = facet;
      record.otherFacet = other;
      record.coplanar = coplanar ? 1 : 0;
      m_records.push_back(record);
      if (!coplanar) {
        for (const NiPoint3& end : {record.point0, record.point1}) {
          AddEdgePoints(*facet, end, tolerance);
          AddEdgePoints(*other, end, tolerance);
        }
      }
      for (QXHEFacet* crossed : {facet, other}) {
        if (m_intersected.insert(crossed).second) {
          crossed->attributes.Set(mark, QXHEAttribute<bool>::Create(crossed->mesh, true));
        }
      }
    }
  }
  m_candidates.clear();
  QXHEProfile::EndEvent("isectNEW", "Computed intersections (new method)");
}

QXHEMeshIntersections::~QXHEMeshIntersections() {
  const uint32_t mark = QXHEAttributeBase::MakeTag("isct");
  for (const QXHEIntersectionRecord& record : m_records) {
    const_cast<QXHEFacet*>(record.facet)->attributes.Remove(mark);
    const_cast<QXHEFacet*>(record.otherFacet)->attributes.Remove(mark);
  }
}

const QXHEIntersectionRecord& QXHEMeshIntersections::GetIntersection(uint32_t i) const {
  if (i >= m_records.size()) {
    QX_REPORT("QXHEMeshIntersections::GetIntersection: Invalid intersection number.");
    return m_noRecord;
  }
  return m_records[i];
}

bool QXHEMeshIntersections::CheckPointWithinVolume(const QXHEMesh* mesh, const NiPoint3& point,
                                                   const NiPoint3& direction, float eps) const {
  const QXHESpatialIndex* index = mesh == m_first ? &m_firstIndex : mesh == m_second ? &m_secondIndex : nullptr;
  if (index == nullptr) {
    QX_REPORT("QXHEMeshIntersections::CheckPointWithinVolume: Bad mesh parameter.");
    return false;
  }
  m_candidates.clear();
  m_candidates.reserve(kReservedCandidates);
  index->CollectFacetsAlongRay(point, direction, m_candidates);
  uint32_t hits = 0;
  for (const QXHEFacet* facet : m_candidates) {
    NiPoint3 corners[3];
    float t = 0.0f;
    if (QXHEMesh::GetFacetCorners(*facet, corners) && IntersectRayTriangle(point, direction, corners, eps, t) &&
        t >= 0.0f) {
      ++hits;
    }
  }
  m_candidates.clear();
  return (hits & 1) != 0;
}

bool IntersectRayTriangle(const NiPoint3& origin, const NiPoint3& direction, const NiPoint3 triangle[3], float eps,
                          float& t) {
  const NiPoint3 edge1 = triangle[1] - triangle[0];
  const NiPoint3 edge2 = triangle[2] - triangle[0];
  const NiPoint3 p = direction.Cross(edge2);
  const float determinant = edge1.Dot(p);
  if (determinant > -eps && determinant < eps) return false;
  const float inverse = 1.0f / determinant;
  const NiPoint3 offset = origin - triangle[0];
  const float u = offset.Dot(p) * inverse;
  if (u < 0.0f || u > 1.0f) return false;
  const NiPoint3 q = offset.Cross(edge1);
  const float v = direction.Dot(q) * inverse;
  if (v < 0.0f || u + v > 1.0f) return false;
  t = edge2.Dot(q) * inverse;
  return true;
}

void QXHEMeshIntersections::SortBy(const QXHEMesh* mesh) {
  if (mesh == m_first) return;
  if (mesh != m_second) {
    QX_REPORT("QXHEMeshIntersections::SortBy: Invalid parameter.");
    return;
  }
  QXHEProfile::BeginEvent("isectsort");
  std::swap(m_first, m_second);
  std::swap(m_firstIndex, m_secondIndex);
  for (QXHEIntersectionRecord& record : m_records) std::swap(record.facet, record.otherFacet);
  // Facet-list order, so that the cut facets come out in a repeatable order.
  std::unordered_map<const QXHEFacet*, size_t> order;
  size_t index = 0;
  for (const QXHEFacet* facet : m_first->GetFacets()) order[facet] = index++;
  std::stable_sort(m_records.begin(), m_records.end(),
                   [&order](const QXHEIntersectionRecord& left, const QXHEIntersectionRecord& right) {
                     return order[left.facet] < order[right.facet];
                   });
  QXHEProfile::EndEvent("isectsort", "Sorted intersections.");
}

void QXHEMeshIntersections::AddEdgePoints(const QXHEFacet& facet, const NiPoint3& point, float tolerance) {
  const QXHEHalfEdge* e = facet.edge;
  for (int side = 0; side < 3; ++side, e = e->next) {
    const QXHEVertex* from = e->origin;
    const QXHEVertex* to = e->next->origin;
    const NiPoint3 a = from->GetPosition(), b = to->GetPosition();
    float t = 0.0f;
    if (ArePointsEqual(point, a, tolerance) || ArePointsEqual(point, b, tolerance)) continue;
    if (!IsPointOnSegment(point, a, b, tolerance, t)) continue;
    std::vector<NiPoint3>& points = m_edgePoints[MakeEdgeKey(from, to)];
    if (std::none_of(points.begin(), points.end(),
                     [&](const NiPoint3& known) { return ArePointsEqual(known, point, tolerance); })) {
      points.push_back(point);
    }
  }
}

const std::vector<NiPoint3>& QXHEMeshIntersections::GetEdgePoints(const QXHEVertex* a, const QXHEVertex* b) const {
  const auto found = m_edgePoints.find(MakeEdgeKey(a, b));
  return found != m_edgePoints.end() ? found->second : m_noPoints;
}

QXHEMeshIntersections::EdgeKey QXHEMeshIntersections::MakeEdgeKey(const QXHEVertex* a, const QXHEVertex* b) {
  const uintptr_t first = reinterpret_cast<uintptr_t>(a), second = reinterpret_cast<uintptr_t>(b);
  return first < second ? EdgeKey(first, second) : EdgeKey(second, first);
}
