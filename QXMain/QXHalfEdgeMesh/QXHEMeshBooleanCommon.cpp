#include "QXMain/QXHalfEdgeMesh/QXHEMeshBooleanCommon.h"

#include "QXMain/MessageHandler.h"
#include "QXMain/QXHalfEdgeMesh/QXHEMesh.h"
#include "QXMain/QXHalfEdgeMesh/QXHEMeshDebugger.h"
#include "QXMain/QXHalfEdgeMesh/QXHEMeshIntersections.h"
#include "QXMain/QXHalfEdgeMesh/QXHEMeshUtils.h"
#include "QXMain/QXHalfEdgeMesh/QXHEProfile.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

// A cut facet becomes a planar graph: its three sides, split where crossing
// segments end on them, and the crossing segments themselves. The graph's
// faces are found by walking each directed edge's left turn; a face is kept
// when the crossing edge on its border has it on the side the other mesh's
// facet faces, and is ear-clipped into the result with the facet's winding.

namespace {

void ReportFailure(QXHEMesh& result, const char* text) {
  if (result.GetDebugger() != nullptr) result.GetDebugger()->OnFailure();
  LogMessage("%s", text);
}

// A crossing segment of the facet being cut; keepSide is the unit normal of
// the other mesh's facet, pointing to the side that stays.
struct CutSegment {
  NiPoint3 p0, p1;
  NiPoint3 keepSide;
};

struct CutEdge {
  size_t from, to;
  bool internal;  // a crossing, not a piece of a side
  NiPoint3 keepSide;
};

struct Flat {
  float u, v;
};

float Cross2(const Flat& a, const Flat& b, const Flat& c) { return (b.u - a.u) * (c.v - a.v) - (b.v - a.v) * (c.u - a.u); }

float Distance2(const Flat& a, const Flat& b) { return std::sqrt((b.u - a.u) * (b.u - a.u) + (b.v - a.v) * (b.v - a.v)); }

// The new vertex at point in the facet of corners: its attributes other than
// the position are interpolated from the corners that all carry them.
QXHEVertex* FindOrCreateVertexAt(QXHEMesh& result, const NiPoint3& point, QXHEVertex* const corners[3],
                                 float tolerance) {
  if (QXHEVertex* found = result.FindVertexAt(point, tolerance)) return found;
  QXHEVertex* vertex = result.AddVertex(point);
  const NiPoint3 a = corners[0]->GetPosition(), b = corners[1]->GetPosition(), c = corners[2]->GetPosition();
  const NiPoint3 normal = (b - a).Cross(c - a);
  const float area = normal.Dot(normal);
  if (area <= 0.0f) return vertex;
  const float weights[3] = {(b - point).Cross(c - point).Dot(normal) / area,
                            (c - point).Cross(a - point).Dot(normal) / area,
                            (a - point).Cross(b - point).Dot(normal) / area};
  const uint32_t positionTag = QXHEAttributeBase::MakeTag("pos");
  for (const auto& entry : corners[0]->attributes) {
    if (entry.first == positionTag) continue;
    const auto* first = dynamic_cast<const QXHEAttribute<NiPoint3>*>(entry.second);
    const auto* second = dynamic_cast<const QXHEAttribute<NiPoint3>*>(corners[1]->attributes.Get(entry.first));
    const auto* third = dynamic_cast<const QXHEAttribute<NiPoint3>*>(corners[2]->attributes.Get(entry.first));
    if (first == nullptr || second == nullptr || third == nullptr) continue;
    vertex->attributes.Set(entry.first, QXHEAttribute<NiPoint3>::Create(&result, first->value * weights[0] +
                                                                                    second->value * weights[1] +
                                                                                    third->value * weights[2]));
  }
  return vertex;
}

QXHEVertex* FindOrCopyVertex(QXHEMesh& result, const QXHEVertex& source, float tolerance) {
  const NiPoint3 position = source.GetPosition();
  if (QXHEVertex* found = result.FindVertexAt(position, tolerance)) return found;
  return result.CopyVertex(source);
}

// Ear-clips the counter-clockwise polygon into triangles. A corner is an ear
// when it lies more than tolerance off the chord of its neighbours and no
// other corner lies inside or on the ear. False when corners are left over.
bool ClipEars(std::vector<size_t> polygon, const std::vector<Flat>& flat, float tolerance,
              std::vector<size_t>& triangles) {
  auto isEar = [&](size_t i) {
    const size_t n = polygon.size();
    const size_t previous = polygon[(i + n - 1) % n], corner = polygon[i], next = polygon[(i + 1) % n];
    const Flat& a = flat[previous];
    const Flat& b = flat[corner];
    const Flat& c = flat[next];
    const float chord = Distance2(a, c);
    if (chord <= 0.0f || Cross2(a, b, c) <= tolerance * chord) return false;
    const float sideAB = Distance2(a, b), sideBC = Distance2(b, c);
    for (size_t k : polygon) {
      if (k == previous || k == corner || k == next) continue;
      const Flat& p = flat[k];
      if (Distance2(p, a) <= tolerance || Distance2(p, b) <= tolerance || Distance2(p, c) <= tolerance) continue;
      if (Cross2(a, b, p) > -tolerance * sideAB && Cross2(b, c, p) > -tolerance * sideBC &&
          Cross2(c, a, p) > -tolerance * chord) {
        return false;
      }
    }
    return true;
  };
  while (polygon.size() >= 3) {
    size_t ear = polygon.size();
    for (size_t i = 0; i < polygon.size() && ear == polygon.size(); ++i) {
      if (isEar(i)) ear = i;
    }
    if (ear == polygon.size()) return false;
    const size_t n = polygon.size();
    triangles.push_back(polygon[(ear + n - 1) % n]);
    triangles.push_back(polygon[ear]);
    triangles.push_back(polygon[(ear + 1) % n]);
    if (n == 3) return true;
    polygon.erase(polygon.begin() + static_cast<std::ptrdiff_t>(ear));
  }
  return false;
}

// The points of one facet: its corners first (indices 0 to 2), then the
// points added, each kept once; with plane coordinates in which the facet's
// normal is the counter-clockwise turn.
class FacetPoints {
 public:
  FacetPoints(const QXHEFacet& facet, float tolerance) : m_tolerance(tolerance) {
    const QXHEHalfEdge* e = facet.edge;
    for (int i = 0; i < 3; ++i, e = e->next) {
      m_corners[i] = e->origin;
      m_points.push_back(e->origin->GetPosition());
    }
    m_normal = (m_points[1] - m_points[0]).Cross(m_points[2] - m_points[0]);
    m_normal.Unitize();
  }
  // False for a facet without area.
  bool HasArea() const { return m_normal != NiPoint3(); }
  const NiPoint3& GetNormal() const { return m_normal; }
  const std::vector<NiPoint3>& GetPoints() const { return m_points; }

  size_t Add(const NiPoint3& p) {
    for (size_t i = 0; i < m_points.size(); ++i) {
      if (ArePointsEqual(m_points[i], p, m_tolerance)) return i;
    }
    m_points.push_back(p);
    return m_points.size() - 1;
  }
  // Adds the points that the intersections put on the facet's sides.
  void AddEdgePoints(const QXHEMeshIntersections& intersections) {
    for (int i = 0; i < 3; ++i) {
      for (const NiPoint3& p : intersections.GetEdgePoints(m_corners[i], m_corners[(i + 1) % 3])) Add(p);
    }
  }
  // The points on the segment between points from and to, in order from
  // from, both ends included.
  std::vector<size_t> GetSide(size_t from, size_t to) const {
    std::vector<std::pair<float, size_t>> along = {{0.0f, from}, {1.0f, to}};
    for (size_t k = 0; k < m_points.size(); ++k) {
      float t = 0.0f;
      if (k != from && k != to && IsPointOnSegment(m_points[k], m_points[from], m_points[to], m_tolerance, t)) {
        along.push_back({t, k});
      }
    }
    std::sort(along.begin(), along.end());
    std::vector<size_t> side;
    for (const auto& [t, k] : along) {
      if (side.empty() || side.back() != k) side.push_back(k);
    }
    return side;
  }
  std::vector<Flat> Flatten() const {
    NiPoint3 axisU = m_points[1] - m_points[0];
    axisU.Unitize();
    const NiPoint3 axisV = m_normal.Cross(axisU);
    std::vector<Flat> flat;
    for (const NiPoint3& p : m_points) flat.push_back({(p - m_points[0]).Dot(axisU), (p - m_points[0]).Dot(axisV)});
    return flat;
  }
  // Ear-clips the counter-clockwise polygon of point indices and adds its
  // triangles to result: corners as copies, other points as new vertices.
  // A polygon that cannot be clipped whole adds nothing. refusedText is
  // logged for each triangle the result refuses. Returns the facets added.
  uint32_t AddPolygon(QXHEMesh& result, const std::vector<size_t>& polygon, const std::vector<Flat>& flat,
                      const char* refusedText) const {
    std::vector<size_t> triangles;
    if (!ClipEars(polygon, flat, m_tolerance, triangles)) return 0;
    uint32_t added = 0;
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
      QXHEVertex* vertices[3];
      for (size_t k = 0; k < 3; ++k) {
        const size_t index = triangles[i + k];
        vertices[k] = index < 3 ? FindOrCopyVertex(result, *m_corners[index], m_tolerance)
                                : FindOrCreateVertexAt(result, m_points[index], m_corners, m_tolerance);
      }
      QXHEFacet* facet = result.AddFacet(vertices[0], vertices[1], vertices[2], false);
      if (facet == nullptr) {
        LogMessage("%s", refusedText);
      } else {
        QXHEMeshBooleanCommon::Debug_AssertVertsHaveSameAttributes(facet);
        ++added;
      }
    }
    return added;
  }

 private:
  float m_tolerance;
  QXHEVertex* m_corners[3] = {};
  std::vector<NiPoint3> m_points;
  NiPoint3 m_normal;
};

// Cuts facet along segments (at least one) and adds its kept pieces to
// result. Returns the facets added.
uint32_t CutFacet(const QXHEFacet& facet, const std::vector<CutSegment>& segments,
                  const QXHEMeshIntersections& intersections, QXHEMesh& result, float tolerance) {
  FacetPoints facetPoints(facet, tolerance);
  if (!facetPoints.HasArea()) {
    ReportFailure(result, "FAILURE: No loops created from intersecting facets.");
    return 0;
  }
  const NiPoint3& normal = facetPoints.GetNormal();
  struct Crossing {
    size_t from, to;
    NiPoint3 keepSide;
  };
  std::vector<Crossing> crossings;
  for (const CutSegment& segment : segments) {
    const size_t from = facetPoints.Add(segment.p0), to = facetPoints.Add(segment.p1);
    if (from != to) crossings.push_back({from, to, segment.keepSide});
  }
  facetPoints.AddEdgePoints(intersections);
  const std::vector<NiPoint3>& points = facetPoints.GetPoints();

  // The graph's edges: the sides first, so that a crossing lying on a side
  // becomes that side's piece; every edge is split at the points on it.
  std::vector<CutEdge> edges;
  auto addPath = [&edges](const std::vector<size_t>& path, bool internal, const NiPoint3& keepSide) {
    for (size_t i = 1; i < path.size(); ++i) {
      const size_t from = path[i - 1], to = path[i];
      const bool known = std::any_of(edges.begin(), edges.end(), [&](const CutEdge& edge) {
        return (edge.from == from && edge.to == to) || (edge.from == to && edge.to == from);
      });
      if (!known) edges.push_back({from, to, internal, keepSide});
    }
  };
  for (size_t i = 0; i < 3; ++i) addPath(facetPoints.GetSide(i, (i + 1) % 3), false, NiPoint3());
  for (const Crossing& crossing : crossings) {
    addPath(facetPoints.GetSide(crossing.from, crossing.to), true, crossing.keepSide);
  }
  // Crossings that all lie on the facet's sides only touch it: the facet
  // stays whole and is kept when it lies on the side the other facet faces.
  const bool touchedOnly = std::none_of(edges.begin(), edges.end(), [](const CutEdge& edge) { return edge.internal; });
  const NiPoint3 centre = (points[0] + points[1] + points[2]) / 3.0f;
  const bool keepTouched = (centre - segments[0].p0).Dot(segments[0].keepSide) > 0.0f;

  // Crossings that end inside the facet without meeting another edge
  // cannot bound a piece; they are dropped.
  bool dangling = false;
  for (bool removed = true; removed;) {
    removed = false;
    std::vector<int> degree(points.size(), 0);
    for (const CutEdge& edge : edges) {
      ++degree[edge.from];
      ++degree[edge.to];
    }
    for (size_t i = 0; i < edges.size(); ++i) {
      if (edges[i].internal && (degree[edges[i].from] < 2 || degree[edges[i].to] < 2)) {
        edges.erase(edges.begin() + static_cast<std::ptrdiff_t>(i));
        removed = dangling = true;
        break;
      }
    }
  }
  if (dangling) {
    LogMessage("Penetration or isolated segment; not handled yet.");
    if (std::none_of(edges.begin(), edges.end(), [](const CutEdge& edge) { return edge.internal; })) {
      ReportFailure(result, "FAILURE: No loops created from intersecting facets.");
      return 0;
    }
  }

  // The directed edges leaving each point sorted by angle in the facet's
  // plane. Directed edge 2k runs edge k forwards, 2k + 1 backwards.
  const std::vector<Flat> flat = facetPoints.Flatten();
  const size_t halfCount = edges.size() * 2;
  auto origin = [&](size_t h) { return (h & 1) == 0 ? edges[h / 2].from : edges[h / 2].to; };
  auto target = [&](size_t h) { return (h & 1) == 0 ? edges[h / 2].to : edges[h / 2].from; };
  std::vector<std::vector<size_t>> leaving(points.size());
  for (size_t h = 0; h < halfCount; ++h) leaving[origin(h)].push_back(h);
  std::vector<size_t> ringPosition(halfCount, 0);
  for (std::vector<size_t>& ring : leaving) {
    auto angle = [&](size_t h) {
      const Flat& a = flat[origin(h)];
      const Flat& b = flat[target(h)];
      return std::atan2(b.v - a.v, b.u - a.u);
    };
    std::sort(ring.begin(), ring.end(), [&](size_t l, size_t r) { return angle(l) < angle(r); });
    for (size_t i = 0; i < ring.size(); ++i) ringPosition[ring[i]] = i;
  }
  // The edge after h around the face on h's left: at h's target, the edge
  // just clockwise of the way back.
  auto nextOnLeft = [&](size_t h) {
    const std::vector<size_t>& ring = leaving[target(h)];
    const size_t back = ringPosition[h ^ 1];
    return ring[(back + ring.size() - 1) % ring.size()];
  };

  // Walk the faces. Each connected part of the graph has one outer face
  // (negative area); a second one means a cut loop floating inside.
  std::vector<uint8_t> visited(halfCount, 0);
  std::vector<std::vector<size_t>> kept;
  int outerFaces = 0;
  for (size_t start = 0; start < halfCount; ++start) {
    if (visited[start]) continue;
    std::vector<size_t> face;
    size_t h = start;
    do {
      visited[h] = 1;
      face.push_back(h);
      h = nextOnLeft(h);
    } while (h != start && face.size() <= halfCount);
    if (h != start) {
      ReportFailure(result, "FAILURE: No loops created from intersecting facets.");
      return 0;
    }
    float area = 0.0f;
    for (size_t side : face) {
      const Flat& a = flat[origin(side)];
      const Flat& b = flat[target(side)];
      area += a.u * b.v - b.u * a.v;
    }
    if (area < 0.0f) {
      ++outerFaces;
      continue;
    }
    bool keep = touchedOnly && keepTouched;
    for (size_t side : face) {
      const CutEdge& edge = edges[side / 2];
      if (!edge.internal) continue;
      const NiPoint3 left = normal.Cross(points[target(side)] - points[origin(side)]);
      keep = left.Dot(edge.keepSide) > 0.0f;
      break;
    }
    if (keep) {
      std::vector<size_t> polygon;
      for (size_t corner : face) polygon.push_back(origin(corner));
      kept.push_back(std::move(polygon));
    }
  }
  if (outerFaces > 1) {
    ReportFailure(result, "Penetration or isolated segment; not handled yet.");
    return 0;
  }

  // Triangulate the kept pieces into the result.
  uint32_t added = 0;
  for (const std::vector<size_t>& polygon : kept) {
    const uint32_t made = facetPoints.AddPolygon(result, polygon, flat, "Failed to add segment loop facet.");
    if (made == 0) ReportFailure(result, "FAILURE: No facets created from a segment loop.");
    added += made;
  }
  return added;
}

}  // namespace

uint32_t SplitIntersectingFacets(const QXHEMesh& mesh, QXHEMesh& result, QXHEMeshIntersections& intersections,
                                 float tolerance) {
  QXHEProfile::BeginEvent("splitint");
  intersections.SortBy(&mesh);
  if (intersections.GetFirst() != &mesh) {
    QXHEProfile::EndEvent("splitint", "Split intersecting facets");
    return 0;
  }
  const std::vector<QXHEIntersectionRecord>& records = intersections.GetRecords();
  uint32_t added = 0;
  std::vector<CutSegment> segments;
  for (size_t i = 0; i < records.size(); ++i) {
    const QXHEIntersectionRecord& record = records[i];
    if (record.coplanar) {
      ReportFailure(result, "FAILURE: Facets are coplanar, which is not yet handled.");
    } else {
      NiPoint3 other[3];
      if (QXHEMesh::GetFacetCorners(*record.otherFacet, other)) {
        NiPoint3 keepSide = (other[1] - other[0]).Cross(other[2] - other[0]);
        keepSide.Unitize();
        segments.push_back({record.point0, record.point1, keepSide});
      }
    }
    const bool last = i + 1 == records.size() || records[i + 1].facet != record.facet;
    if (!last) continue;
    if (!segments.empty()) added += CutFacet(*record.facet, segments, intersections, result, tolerance);
    segments.clear();
  }
  QXHEProfile::EndEvent("splitint", "Split intersecting facets");
  return added;
}

namespace {

// Crossings (Moeller-Trumbore) of the ray from origin along the unit
// direction with other's facets at or beyond the start. ambiguous is set when
// a hit lies on a facet's side or corner, where neighbouring facets may
// count it twice or not at all.
uint32_t CountCrossings(const NiPoint3& origin, const NiPoint3& direction, const QXHEMesh& other, float tolerance,
                        bool& ambiguous) {
  constexpr float kEdgeBand = 1e-4f;  // in barycentric units
  ambiguous = false;
  uint32_t crossings = 0;
  for (const QXHEFacet* facet : other.GetFacets()) {
    NiPoint3 t[3];
    if (!QXHEMesh::GetFacetCorners(*facet, t)) continue;
    const NiPoint3 edge1 = t[1] - t[0], edge2 = t[2] - t[0];
    const NiPoint3 p = direction.Cross(edge2);
    const float determinant = edge1.Dot(p);
    if (determinant > -tolerance && determinant < tolerance) continue;
    const float inverse = 1.0f / determinant;
    const NiPoint3 offset = origin - t[0];
    const float u = offset.Dot(p) * inverse;
    if (u < -kEdgeBand || u > 1.0f + kEdgeBand) continue;
    const NiPoint3 q = offset.Cross(edge1);
    const float v = direction.Dot(q) * inverse;
    if (v < -kEdgeBand || u + v > 1.0f + kEdgeBand) continue;
    if (edge2.Dot(q) * inverse < 0.0f) continue;
    if (u < kEdgeBand || v < kEdgeBand || u + v > 1.0f - kEdgeBand) {
      ambiguous = true;
      return 0;
    }
    ++crossings;
  }
  return crossings;
}

}  // namespace

bool IsPointInside(const QXHEVertex& vertex, const QXHEMesh& other, float tolerance, const NiPoint3* referencePoint) {
  const NiPoint3 origin = vertex.GetPosition();
  NiPoint3 direction;
  if (referencePoint != nullptr) {
    direction = *referencePoint - origin;
  } else if (vertex.edge != nullptr && vertex.edge->facet != nullptr) {
    NiPoint3 corners[3];
    if (QXHEMesh::GetFacetCorners(*vertex.edge->facet, corners)) direction = (corners[2] - corners[0]).Cross(corners[1] - corners[0]);
  }
  if (direction.Unitize() == 0.0f) return false;
  // A ray through a side or corner of other is tilted a little and shot
  // again, so that every crossing is counted once.
  const NiPoint3 tilts[] = {{0.0f, 0.0f, 0.0f}, {0.0137f, 0.0291f, -0.0213f}, {-0.0311f, 0.0173f, 0.0257f},
                            {0.0229f, -0.0347f, 0.0119f}};
  uint32_t crossings = 0;
  for (const NiPoint3& tilt : tilts) {
    NiPoint3 tilted = direction + tilt;
    tilted.Unitize();
    bool ambiguous = false;
    crossings = CountCrossings(origin, tilted, other, tolerance, ambiguous);
    if (!ambiguous) break;
  }
  return (crossings & 1) != 0;
}

uint32_t AddOutsideFacets(const QXHEMesh& mesh, const QXHEMesh& other, QXHEMesh& result,
                          const QXHEMeshIntersections& intersections, float tolerance,
                          const NiPoint3* referencePoint) {
  QXHEProfile::BeginEvent("addout");
  uint32_t added = 0;
  for (const QXHEFacet* listed : mesh.GetFacets()) {
    const QXHEFacet& facet = *listed;
    if (intersections.IsIntersected(&facet)) continue;  // cut by SplitIntersectingFacets
    const QXHEHalfEdge* e = facet.edge;
    if (e == nullptr || e->next == nullptr || e->next->next == nullptr) continue;
    const QXHEVertex* corners[3] = {e->origin, e->next->origin, e->next->next->origin};
    bool allInside = true;
    for (const QXHEVertex* corner : corners) {
      if (!IsPointInside(*corner, other, tolerance, referencePoint)) {
        allInside = false;
        break;
      }
    }
    if (allInside) continue;
    // Where a neighbour was cut at a point of a shared side, the side is
    // split there too, so the two meet without a gap.
    FacetPoints facetPoints(facet, tolerance);
    facetPoints.AddEdgePoints(intersections);
    if (facetPoints.GetPoints().size() == 3) {
      QXHEVertex* copies[3];
      for (int i = 0; i < 3; ++i) copies[i] = FindOrCopyVertex(result, *corners[i], tolerance);
      QXHEFacet* copy = result.AddFacet(copies[0], copies[1], copies[2], false);
      if (copy == nullptr) {
        LogMessage("Failed to add outside facet.");
      } else {
        QXHEMeshBooleanCommon::Debug_AssertVertsHaveSameAttributes(copy);
        ++added;
      }
      continue;
    }
    std::vector<size_t> polygon;
    for (size_t i = 0; i < 3; ++i) {
      const std::vector<size_t> side = facetPoints.GetSide(i, (i + 1) % 3);
      polygon.insert(polygon.end(), side.begin(), side.end() - 1);
    }
    const uint32_t made = facetPoints.AddPolygon(result, polygon, facetPoints.Flatten(), "Failed to add outside facet.");
    if (made == 0) ReportFailure(result, "FAILURE: No facets created from a segment loop.");
    added += made;
  }
  QXHEProfile::EndEvent("addout", "Added outside facets.");
  return added;
}

namespace {

// A tolerance of 0 or less would make every comparison exact or impossible.
bool IsToleranceUsable(float tolerance) {
  if (tolerance > 0.0f) return true;
  QX_REPORT("QXHEMeshBooleanCommon: The tolerance must be above 0.");
  return false;
}

}  // namespace

QXHEMesh* ClipToOutside(const QXHEMesh& a, const QXHEMesh& b, float tolerance, const NiPoint3* referencePoint) {
  auto* result = new QXHEMesh(a.GetHeapSize());
  if (!IsToleranceUsable(tolerance)) return result;
  QXHEMeshIntersections intersections(a, b, tolerance);
  SplitIntersectingFacets(a, *result, intersections, tolerance);
  AddOutsideFacets(a, b, *result, intersections, tolerance, referencePoint);
  return result;
}

void Union(QXHEMesh& result, const QXHEMesh& a, const QXHEMesh& b, float tolerance, const NiPoint3* referencePointA,
           const NiPoint3* referencePointB) {
  if (!IsToleranceUsable(tolerance)) return;
  QXHEMeshIntersections intersections(a, b, tolerance);
  SplitIntersectingFacets(a, result, intersections, tolerance);
  AddOutsideFacets(a, b, result, intersections, tolerance, referencePointA);
  SplitIntersectingFacets(b, result, intersections, tolerance);
  AddOutsideFacets(b, a, result, intersections, tolerance, referencePointB);
}
