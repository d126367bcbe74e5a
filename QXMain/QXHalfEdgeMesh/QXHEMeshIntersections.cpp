/*
 * Finds where the facets of two meshes cut each other and answers questions about the result. The
 * constructor builds a spatial index per mesh, tests each facet of the first against nearby facets
 * of the second, and stores a record per intersecting pair, the points where cuts meet edges, and
 * a mark on the facets involved. Ray counting reuses the same indexes to tell inside from outside.
 * SortBy swaps the roles of the meshes, so meshes, indexes and records have to change together.
 * The meshes must outlive the object, because the destructor takes the marks off their facets.
 */
#include "QXMain/QXHalfEdgeMesh/QXHEMeshIntersections.h"

#include "QXCore/QXAssert.h"
#include "QXMain/QXHalfEdgeMesh/QXHEMesh.h"
#include "QXMain/QXHalfEdgeMesh/QXHEProfile.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace {

constexpr size_t kReservedCandidates = 100;

// 2D helpers for the coplanar test, on the two axes the normal is least along.
struct PlanePoint {
  float u, v;
};

// Twice the signed area of a, b, c: positive when c lies left of the line from a to b, zero when
// on it. For (0,0), (1,0), (0,1) it is 1 * 1 - 0 * 0 = 1.
float Orient(const PlanePoint& a, const PlanePoint& b, const PlanePoint& c) {
  return (b.u - a.u) * (c.v - a.v) - (b.v - a.v) * (c.u - a.u);
}

// True for a proper crossing, where the ends of each segment lie strictly on opposite sides of the
// other. Touching ends and collinear segments give a zero and do not count, so coplanar triangles
// that merely share a side do not overlap.
bool SegmentsCross(const PlanePoint& a, const PlanePoint& b, const PlanePoint& c, const PlanePoint& d) {
  const float o1 = Orient(a, b, c), o2 = Orient(a, b, d), o3 = Orient(c, d, a), o4 = Orient(c, d, b);
  return ((o1 > 0.0f && o2 < 0.0f) || (o1 < 0.0f && o2 > 0.0f)) &&
         ((o3 > 0.0f && o4 < 0.0f) || (o3 < 0.0f && o4 > 0.0f));
}

// Accepts either winding, since flattening can reverse it. Points on a side are not inside.
bool InsideFlat(const PlanePoint& p, const PlanePoint t[3]) {
  const float o1 = Orient(t[0], t[1], p), o2 = Orient(t[1], t[2], p), o3 = Orient(t[2], t[0], p);
  return (o1 > 0.0f && o2 > 0.0f && o3 > 0.0f) || (o1 < 0.0f && o2 < 0.0f && o3 < 0.0f);
}

// Whether two triangles of one plane share area: a side of one crosses a
// side of the other, or one lies inside the other.
bool CoplanarOverlap(const NiPoint3 a[3], const NiPoint3 b[3], const NiPoint3& normal) {
  const float nx = std::fabs(normal.x), ny = std::fabs(normal.y), nz = std::fabs(normal.z);
  auto flatten = [&](const NiPoint3& p) -> PlanePoint {
    // Drops the axis the normal is largest along, which keeps the flattened triangle from
    // shrinking to a line. A normal of (0, 0, 1) keeps x and y.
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
  // Without crossing sides, overlap means containment, and then the centre of the inner triangle
  // is inside the outer one. This also catches identical triangles, whose sides never cross
  // properly.
  const PlanePoint centreA{(fa[0].u + fa[1].u + fa[2].u) / 3.0f, (fa[0].v + fa[1].v + fa[2].v) / 3.0f};
  const PlanePoint centreB{(fb[0].u + fb[1].u + fb[2].u) / 3.0f, (fb[0].v + fb[1].v + fb[2].v) / 3.0f};
  return InsideFlat(centreA, fb) || InsideFlat(centreB, fa);
}

}  // namespace


// True only strictly between the ends. On success t is the fraction of the way from a to b; for a
// segment of zero length t is not written.
bool IsPointOnSegment(const NiPoint3& p, const NiPoint3& a, const NiPoint3& b, float tolerance, float& t) {
  const NiPoint3 d = b - a;
  const float length2 = d.SqrLength();
  if (length2 <= 0.0f) return false;
  // Projects p onto the segment: with a at 0, b at 4 and p at 1 on one axis, t = 4 / 16 = 0.25.
  // The nearest point is then compared with p itself.
  t = (p - a).Dot(d) / length2;
  if (t <= 0.0f || t >= 1.0f) return false;
  return ArePointsEqual(a + d * t, p, tolerance);
}

QXHEMeshIntersections::QXHEMeshIntersections(const QXHEMesh& a, const QXHEMesh& b, float tolerance)
    : m_first(&a), m_second(&b) {
  // Facet pairs are searched through the second index alone; the first is needed for later ray
  // queries and for SortBy.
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
      if (!TriTriIntersectWithIsectLine(corners, otherCorners, coplanar, record.point0, record.point1)) continue;
      record.facet = facet;
      record.otherFacet = other;
      record.coplanar = coplanar ? 1 : 0;
      // Records are appended in the facet order of the first mesh, the order SortBy restores after
      // swapping the meshes.
      m_records.push_back(record);
      // A coplanar pair has no line of intersection, and its two points were never written, so
      // they must not be used as edge points.
      if (!coplanar) {
        for (const NiPoint3& end : {record.point0, record.point1}) {
          AddEdgePoints(*facet, end, tolerance);
          AddEdgePoints(*other, end, tolerance);
        }
      }
      for (QXHEFacet* crossed : {facet, other}) {
        // A facet can take part in many pairs; the set makes sure that it is marked once. The
        // attribute is created in the facet's own mesh.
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
    // Gives callers a valid reference even for a bad number.
    return m_noRecord;
  }
  return m_records[i];
}

// An odd number of hits means inside, which holds for a closed surface: a ray from within a cube
// leaves once, one from outside crosses 0 or 2 times.
bool QXHEMeshIntersections::CheckPointWithinVolume(const QXHEMesh* mesh, const NiPoint3& point,
                                                   const NiPoint3& direction, float eps) const {
  return (CountRayHits(mesh, point, direction, eps, nullptr) & 1) != 0;
}

uint32_t QXHEMeshIntersections::CountRayHits(const QXHEMesh* mesh, const NiPoint3& point, const NiPoint3& direction,
                                             float eps, bool* grazing) const {
  constexpr float kGrazingBand = 1e-4f;  // in barycentric units
  if (grazing != nullptr) *grazing = false;
  // Chosen by comparing addresses, which stays right after SortBy because it swaps the meshes and
  // their indexes alike.
  const QXHESpatialIndex* index = mesh == m_first ? &m_firstIndex : mesh == m_second ? &m_secondIndex : nullptr;
  if (index == nullptr) {
    QX_REPORT("QXHEMeshIntersections::CheckPointWithinVolume: Bad mesh parameter.");
    return 0;
  }
  // The candidate list is a scratch member shared by the queries, so two threads must not count on
  // one object at the same time, although the method is const.
  m_candidates.clear();
  m_candidates.reserve(kReservedCandidates);
  index->CollectFacetsAlongRay(point, direction, m_candidates);
  uint32_t hits = 0;
  for (const QXHEFacet* facet : m_candidates) {
    NiPoint3 corners[3];
    // The ray test leaves t unwritten for a parallel facet; the start value of -1 then makes the
    // check below skip it, as it does facets behind the point.
    float t = -1.0f;
    float margin = 1.0f;
    if (!QXHEMesh::GetFacetCorners(*facet, corners)) continue;
    const bool hit = IntersectRayTriangle(point, direction, corners, eps, t, &margin);
    if (t < 0.0f) continue;
    if (hit) ++hits;
    // Near misses count as well as near hits. A ray through a shared edge may hit both neighbours
    // or, after rounding, neither, which upsets the parity. A margin of 0.00005 or -0.00005 sets
    // the flag, so the caller can try another direction.
    if (grazing != nullptr && std::fabs(margin) < kGrazingBand) *grazing = true;
  }
  m_candidates.clear();
  return hits;
}

namespace {

float Axis(const NiPoint3& p, int axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; }

// The interval of one triangle on the line of the planes, from its lone
// corner v0 (the one on its own side) to the sides towards v1 and v2.
void Isect2(const NiPoint3& v0, const NiPoint3& v1, const NiPoint3& v2, float p0, float p1, float p2, float d0,
            float d1, float d2, float& isect0, float& isect1, NiPoint3& point0, NiPoint3& point1) {
  // The distance falls linearly along the side, so d0 = 2 and d1 = -1 put the crossing at 2 / 3 of
  // the way. ComputeIntervals picks v0 so that neither denominator is zero.
  float t = d0 / (d0 - d1);
  isect0 = p0 + (p1 - p0) * t;
  point0 = v0 + (v1 - v0) * t;
  t = d0 / (d0 - d2);
  isect1 = p0 + (p2 - p0) * t;
  point1 = v0 + (v2 - v0) * t;
}

// False when the triangle lies in the other's plane.
bool ComputeIntervals(const NiPoint3 v[3], const float p[3], const float d[3], float& isect0, float& isect1,
                      NiPoint3& point0, NiPoint3& point1) {
  // Two corners on the same side leave the third as the lone one. MollerDistances has ruled out
  // all three being on one side, so corner 2 is across the plane or on it.
  if (d[0] * d[1] > 0.0f) {
    Isect2(v[2], v[0], v[1], p[2], p[0], p[1], d[2], d[0], d[1], isect0, isect1, point0, point1);
  } else if (d[0] * d[2] > 0.0f) {
    Isect2(v[1], v[0], v[2], p[1], p[0], p[2], d[1], d[0], d[2], isect0, isect1, point0, point1);
  } else if (d[1] * d[2] > 0.0f || d[0] != 0.0f) {
    // Also reached when no two corners share a side; any corner off the plane can then serve as
    // the lone one, and the branches below look for one when corner 0 is on it.
    Isect2(v[0], v[1], v[2], p[0], p[1], p[2], d[0], d[1], d[2], isect0, isect1, point0, point1);
  } else if (d[1] != 0.0f) {
    Isect2(v[1], v[0], v[2], p[1], p[0], p[2], d[1], d[0], d[2], isect0, isect1, point0, point1);
  } else if (d[2] != 0.0f) {
    Isect2(v[2], v[0], v[1], p[2], p[0], p[1], d[2], d[0], d[1], isect0, isect1, point0, point1);
  } else {
    return false;
  }
  return true;
}

// The signed distances of t's corners from the plane of normal through
// origin, snapped to 0 within 0.000001; false when all lie on one side.
bool MollerDistances(const NiPoint3 t[3], const NiPoint3& normal, const NiPoint3& origin, float d[3]) {
  // The callers pass a normal that is not of unit length, so the distances, and this tolerance
  // with them, are scaled by its length.
  constexpr float kEpsilon = 0.000001f;
  const float offset = -normal.Dot(origin);
  for (int i = 0; i < 3; ++i) {
    d[i] = normal.Dot(t[i]) + offset;
    if (std::fabs(d[i]) < kEpsilon) d[i] = 0.0f;
  }
  // A corner snapped to 0 makes its product 0, so triangles that just touch the plane go on to the
  // full test.
  return !(d[0] * d[1] > 0.0f && d[0] * d[2] > 0.0f);
}

}  // namespace

// Rejects the pair if either triangle lies wholly on one side of the other's plane. Otherwise both
// cut the line where the planes meet, and they intersect if their intervals on that line overlap.
// The two points are written only when the result is true and coplanar is false.
bool TriTriIntersectWithIsectLine(const NiPoint3 v[3], const NiPoint3 u[3], bool& coplanar, NiPoint3& point0,
                                  NiPoint3& point1) {
  coplanar = false;
  const NiPoint3 n1 = (v[1] - v[0]).Cross(v[2] - v[0]);
  float du[3];
  if (!MollerDistances(u, n1, v[0], du)) return false;
  const NiPoint3 n2 = (u[1] - u[0]).Cross(u[2] - u[0]);
  float dv[3];
  if (!MollerDistances(v, n2, u[0], dv)) return false;
  // Project onto the largest axis of the line's direction.
  const NiPoint3 direction = n1.Cross(n2);
  // One coordinate is enough to order points along the line, and the largest component of the
  // direction spreads them furthest, so the line need not be parameterised.
  int axis = 0;
  float largest = std::fabs(direction.x);
  if (std::fabs(direction.y) > largest) {
    largest = std::fabs(direction.y);
    axis = 1;
  }
  if (std::fabs(direction.z) > largest) axis = 2;
  const float vp[3] = {Axis(v[0], axis), Axis(v[1], axis), Axis(v[2], axis)};
  const float up[3] = {Axis(u[0], axis), Axis(u[1], axis), Axis(u[2], axis)};
  float a[2], b[2];
  NiPoint3 pa[2], pb[2];
  if (!ComputeIntervals(v, vp, dv, a[0], a[1], pa[0], pa[1])) {
    coplanar = true;
    NiPoint3 unit = n1;
    unit.Unitize();
    return CoplanarOverlap(v, u, unit);
  }
  ComputeIntervals(u, up, du, b[0], b[1], pb[0], pb[1]);
  // Each interval sorted, remembering which end was the smaller.
  const int smallestA = a[0] > a[1] ? 1 : 0;
  // Only the numbers are swapped, not the points in pa, so smallestA must be consulted to find the
  // point belonging to an end; pb works the same way.
  if (smallestA == 1) std::swap(a[0], a[1]);
  const int smallestB = b[0] > b[1] ? 1 : 0;
  if (smallestB == 1) std::swap(b[0], b[1]);
  // Intervals that meet in a single value still count as intersecting.
  if (a[1] < b[0] || b[1] < a[0]) return false;
  // The overlap runs from the larger lower end to the smaller upper end. For a = [2, 6] and b =
  // [1, 4] it is [2, 4]: point0 comes from the lower end of a, point1 from the upper end of b.
  if (b[0] < a[0]) {
    point0 = smallestA == 0 ? pa[0] : pa[1];
    if (b[1] < a[1]) {
      point1 = smallestB == 0 ? pb[1] : pb[0];
    } else {
      point1 = smallestA == 0 ? pa[1] : pa[0];
    }
  } else {
    point0 = smallestB == 0 ? pb[0] : pb[1];
    if (b[1] > a[1]) {
      point1 = smallestA == 0 ? pa[1] : pa[0];
    } else {
      point1 = smallestB == 0 ? pb[1] : pb[0];
    }
  }
  return true;
}

// The Möller-Trumbore test: solves for the barycentric u and v and for t, measured in lengths of
// direction. A negative t does not make it false, so callers must check the sign. Past the
// parallel check t and margin are written for misses too, which CountRayHits relies on.
bool IntersectRayTriangle(const NiPoint3& origin, const NiPoint3& direction, const NiPoint3 triangle[3], float eps,
                          float& t, float* margin) {
  const NiPoint3 edge1 = triangle[1] - triangle[0];
  const NiPoint3 edge2 = triangle[2] - triangle[0];
  const NiPoint3 p = direction.Cross(edge2);
  const float determinant = edge1.Dot(p);
  // Checks both signs, so facets are hit from the front and from behind; counting crossings needs
  // both.
  if (determinant > -eps && determinant < eps) return false;
  const float inverse = 1.0f / determinant;
  const NiPoint3 offset = origin - triangle[0];
  const float u = offset.Dot(p) * inverse;
  const NiPoint3 q = offset.Cross(edge1);
  const float v = direction.Dot(q) * inverse;
  t = edge2.Dot(q) * inverse;
  // The smallest barycentric coordinate: positive inside, 0 on a side, negative outside. u = 0.2
  // and v = 0.3 leave 0.5 for the third, so the margin is 0.2.
  if (margin != nullptr) *margin = std::min({u, v, 1.0f - u - v});
  return u >= 0.0f && u <= 1.0f && v >= 0.0f && u + v <= 1.0f;
}

void QXHEMeshIntersections::SortBy(const QXHEMesh* mesh) {
  // The records are already grouped by this mesh's facets, either from the constructor or from an
  // earlier sort.
  if (mesh == m_first) return;
  if (mesh != m_second) {
    QX_REPORT("QXHEMeshIntersections::SortBy: Invalid parameter.");
    return;
  }
  QXHEProfile::BeginEvent("isectsort");
  std::swap(m_first, m_second);
  std::swap(m_firstIndex, m_secondIndex);
  // The intersection points belong to the pair, so they stay as they are when the facets change
  // places.
  for (QXHEIntersectionRecord& record : m_records) std::swap(record.facet, record.otherFacet);
  // Facet-list order, so that the cut facets come out in a repeatable order.
  std::unordered_map<const QXHEFacet*, size_t> order;
  size_t index = 0;
  for (const QXHEFacet* facet : m_first->GetFacets()) order[facet] = index++;
  // A stable sort keeps records of the same facet in their previous order, so that part is
  // repeatable too.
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
    // A cut through a corner needs no extra point on the edge, as the vertex is already there.
    if (ArePointsEqual(point, a, tolerance) || ArePointsEqual(point, b, tolerance)) continue;
    if (!IsPointOnSegment(point, a, b, tolerance, t)) continue;
    // Keyed by the two vertices and not by the facet, so facets on both sides of an edge add to
    // one list and see the same points.
    std::vector<NiPoint3>& points = m_edgePoints[MakeEdgeKey(from, to)];
    // The same point usually arrives more than once, from the neighbouring facet or from another
    // pair, and is kept once within the tolerance.
    if (std::none_of(points.begin(), points.end(),
                     [&](const NiPoint3& known) { return ArePointsEqual(known, point, tolerance); })) {
      points.push_back(point);
    }
  }
}

// The order of a and b does not matter. Points come in the order they were found, not sorted along
// the edge; an edge without cuts gives an empty list.
const std::vector<NiPoint3>& QXHEMeshIntersections::GetEdgePoints(const QXHEVertex* a, const QXHEVertex* b) const {
  const auto found = m_edgePoints.find(MakeEdgeKey(a, b));
  return found != m_edgePoints.end() ? found->second : m_noPoints;
}

QXHEMeshIntersections::EdgeKey QXHEMeshIntersections::MakeEdgeKey(const QXHEVertex* a, const QXHEVertex* b) {
  const uintptr_t first = reinterpret_cast<uintptr_t>(a), second = reinterpret_cast<uintptr_t>(b);
  // Puts the smaller address first, so that both directions of an edge give the same key.
  return first < second ? EdgeKey(first, second) : EdgeKey(second, first);
}
