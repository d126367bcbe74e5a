#include "QXMain/QXHalfEdgeMesh/QXHEMeshBooleanCommon.h"

#include "QXCore/QXAssert.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/QXHalfEdgeMesh/QXHEMesh.h"
#include "QXMain/QXHalfEdgeMesh/QXHEMeshDebugger.h"
#include "QXMain/QXHalfEdgeMesh/QXHEMeshIntersections.h"
#include "QXMain/QXHalfEdgeMesh/QXHEMeshUtils.h"
#include "QXMain/QXHalfEdgeMesh/QXHEProfile.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr float kMinimumEdgeLength = 0.000001f;
const uint32_t kFacetTagTag = QXHEAttributeBase::MakeTag("tag");
const uint32_t kIntersectedTag = QXHEAttributeBase::MakeTag("isct");

void ReportFailure(QXHEMesh& result, const char* text) {
  if (result.GetDebugger() != nullptr) result.GetDebugger()->OnFailure();
  LogMessage("%s", text);
}

// The facet's half-edges in facet order; false without a full ring.
bool GetFacetEdges(const QXHEFacet& facet, const QXHEHalfEdge* edges[3]) {
  const QXHEHalfEdge* e = facet.edge;
  if (e == nullptr || e->next == nullptr || e->next->next == nullptr) return false;
  edges[0] = e;
  edges[1] = e->next;
  edges[2] = e->next->next;
  return true;
}

int GetFacetTag(const QXHEFacet& facet) {
  return facet.attributes.Has(kFacetTagTag) ? facet.attributes.GetInt("tag") : 0;
}

// Gives a facet just made in result its source's tag and checks its corners.
void FinishFacet(QXHEMesh& result, QXHEFacet* made, int tag) {
  QXHEMeshBooleanCommon::Debug_AssertVertsHaveSameAttributes(made);
  if (tag != 0) result.SetFacetTag(made, tag);
}

void Reverse(QXHEBooleanSegment& s) {
  std::swap(s.p0, s.p1);
  std::swap(s.onEdge0, s.onEdge1);
  std::swap(s.edge0, s.edge1);
}

QXHEVertex* FindOrCopyVertex(QXHEMesh& result, const QXHEVertex& source, float eps) {
  if (QXHEVertex* found = result.FindVertexAt(source.GetPosition(), eps)) return found;
  return result.CopyVertex(source);
}

// The first result vertex at point, else a new one there: a copy of the
// facet's corner when point is one, so that a corner keeps its own
// attributes. Either way its missing attributes are interpolated from the
// facet's corners.
QXHEVertex* FindOrCreateVertexAt(QXHEMesh& result, const NiPoint3& point, const QXHEFacet& facet, float eps) {
  QXHEVertex* vertex = result.FindVertexAt(point, eps);
  const QXHEHalfEdge* e = facet.edge;
  for (int i = 0; i < 3 && vertex == nullptr && e != nullptr; ++i, e = e->next) {
    if (ArePointsEqual(e->origin->GetPosition(), point, eps)) vertex = result.CopyVertex(*e->origin);
  }
  if (vertex == nullptr) vertex = result.AddVertex(point);
  result.InterpolateAttributes(&facet, vertex);
  return vertex;
}

// Whether p equals its projection onto the line through one of the facet's
// sides, tested side by side in facet order; that side when it does.
const QXHEHalfEdge* FindSideThrough(const QXHEHalfEdge* const edges[3], const NiPoint3& p, float eps) {
  for (int i = 0; i < 3; ++i) {
    const NiPoint3 a = edges[i]->origin->GetPosition();
    const NiPoint3 b = edges[(i + 1) % 3]->origin->GetPosition();
    if (ArePointsEqual(QXHEMeshUtils::ClosestPointOnLine(a, b, p), p, eps)) return edges[i];
  }
  return nullptr;
}

// The crossing segment of an intersection record on its own facet; false
// when the record gives none.
bool MakeCrossingSegment(const QXHEIntersectionRecord& record, float eps, QXHEBooleanSegment& s) {
  if (record.coplanar) {
    LogMessage("FAILURE: Facets are coplanar, which is not yet handled.");
    return false;
  }
  NiPoint3 other[3];
  const QXHEHalfEdge* edges[3];
  if (!QXHEMesh::GetFacetCorners(*record.otherFacet, other) || !GetFacetEdges(*record.facet, edges)) return false;
  s = QXHEBooleanSegment();
  s.p0 = record.point0;
  s.p1 = record.point1;
  s.direction = (other[1] - other[0]).Cross(other[2] - other[0]);
  s.direction.Unitize();
  s.edge0 = FindSideThrough(edges, s.p0, eps);
  s.edge1 = FindSideThrough(edges, s.p1, eps);
  s.onEdge0 = s.edge0 != nullptr ? 1 : 0;
  s.onEdge1 = s.edge1 != nullptr ? 1 : 0;
  s.internal = 1;
  return true;
}

constexpr size_t kNone = static_cast<size_t>(-1);

// The first unused segment of the first class that has one: one end on a
// side; both ends on two different sides; no end on a side (reported);
// otherwise segment 0.
size_t PickStartSegment(const QXHEBooleanSegmentList& segments) {
  if (segments.empty()) return kNone;
  for (const QXHEBooleanSegment& s : segments) {
    if (!s.used && s.onEdge0 != s.onEdge1) return static_cast<size_t>(&s - segments.data());
  }
  for (const QXHEBooleanSegment& s : segments) {
    if (!s.used && s.onEdge0 && s.onEdge1 && s.edge0 != s.edge1) return static_cast<size_t>(&s - segments.data());
  }
  for (const QXHEBooleanSegment& s : segments) {
    if (!s.used && !s.onEdge0 && !s.onEdge1) {
      LogMessage("Penetration or isolated segment; not handled yet.");
      return static_cast<size_t>(&s - segments.data());
    }
  }
  return 0;
}

// Turns q so that the loop that follows runs along the side pieces on the
// remaining side of the other facet.
void OrientStartSegment(const QXHEBooleanSegmentList& segments, QXHEBooleanSegment& q, float eps) {
  if (q.oriented) return;
  for (const QXHEBooleanSegment& r : segments) {
    if (!r.oriented || r.internal) continue;
    const bool atStart = ArePointsEqual(r.p0, q.p0, eps);
    if (!atStart && !ArePointsEqual(r.p0, q.p1, eps)) continue;
    const float t = (r.p1 - r.p0).Dot(q.direction);
    if (atStart ? t > 0.0f : t <= 0.0f) Reverse(q);
    q.oriented = 1;
    return;
  }
}

// The unused segment that continues current at its end: a crossing before
// any side piece; none when two crossings meet there.
size_t PickNextSegment(const QXHEBooleanSegmentList& segments, const QXHEBooleanSegment& current, float eps) {
  if (!current.oriented) return kNone;
  size_t internal = kNone;
  size_t side = kNone;
  for (size_t i = 0; i < segments.size(); ++i) {
    const QXHEBooleanSegment& s = segments[i];
    if (s.used || &s == &current) continue;
    const bool forwards = ArePointsEqual(s.p0, current.p1, eps);
    const bool backwards = !forwards && ArePointsEqual(s.p1, current.p1, eps);
    if (!forwards && !backwards) continue;
    if (s.internal) {
      QX_ASSERT(!(s.oriented && backwards), nullptr);
      if (internal != kNone) {
        ReportWarning(WarningCategory::Default,
                      "QXHEMeshBooleanCommon::PickNextSegment: ERROR: Cannot pick between candidates for "
                      "non-internal edge loop.");
        return kNone;
      }
      internal = i;
    } else if (forwards) {
      side = i;
    }
  }
  return internal != kNone ? internal : side;
}

void OrientNextSegment(QXHEBooleanSegment& next, const QXHEBooleanSegment& current, float eps) {
  const bool meetsStart = ArePointsEqual(current.p1, next.p0, eps);
  const bool meetsEnd = ArePointsEqual(current.p1, next.p1, eps);
  if (meetsEnd && !meetsStart) Reverse(next);
  if (meetsStart || meetsEnd) next.oriented = current.oriented;
}

// The signed distance of p from the plane through origin with unit normal.
float PlaneDistance(const NiPoint3& normal, const NiPoint3& origin, const NiPoint3& p) {
  return normal.Dot(p) - normal.Dot(origin);
}

}  // namespace

namespace QXHEMeshBooleanCommon {

void AddSegmentUnique(QXHEBooleanSegmentList& segments, const QXHEBooleanSegment& s, float eps) {
  // With a tolerance of exactly 0 no piece is recorded: no facet is cut, and
  // the result holds the outside facets that meet nothing.
  if (eps <= 0.0f) return;
  for (QXHEBooleanSegment& known : segments) {
    const bool same = (ArePointsEqual(known.p0, s.p0, eps) && ArePointsEqual(known.p1, s.p1, eps)) ||
                      (ArePointsEqual(known.p0, s.p1, eps) && ArePointsEqual(known.p1, s.p0, eps));
    if (!same) continue;
    if (known.internal && !s.internal) known = s;
    return;
  }
  segments.push_back(s);
}

void AddFacetBoundarySegments(QXHEBooleanSegmentList& segments, const QXHEFacet& facet, float eps) {
  const QXHEHalfEdge* edges[3];
  if (!GetFacetEdges(facet, edges)) return;
  const NiPoint3 normal = QXHEMeshUtils::FacetNormal(&facet);
  const size_t crossings = segments.size();
  std::vector<std::pair<float, NiPoint3>> points;
  for (int i = 0; i < 3; ++i) {
    const NiPoint3 p = edges[i]->origin->GetPosition();
    const NiPoint3 q = edges[(i + 1) % 3]->origin->GetPosition();
    std::vector<NiPoint3> collected = {p, q};
    for (size_t k = 0; k < crossings; ++k) {
      for (const NiPoint3& end : {segments[k].p0, segments[k].p1}) {
        if (QXHEMeshUtils::PointOnSegment(p, q, end, eps)) collected.push_back(end);
      }
    }
    points.clear();
    for (size_t k = 0; k < collected.size(); ++k) {
      if (k + 1 < collected.size() && ArePointsEqual(collected[k], collected[k + 1], eps)) continue;
      points.push_back({QXHEMeshUtils::ProjectParameter(p, q, collected[k]), collected[k]});
    }
    std::stable_sort(points.begin(), points.end(),
                     [](const auto& left, const auto& right) { return left.first < right.first; });
    NiPoint3 along = q - p;
    if (along.Length() < kMinimumEdgeLength) {
      along = NiPoint3();
    } else {
      along.Unitize();
    }
    QXHEBooleanSegment piece;
    piece.direction = along.Cross(-normal);
    piece.onEdge0 = piece.onEdge1 = 1;
    piece.edge0 = piece.edge1 = edges[i];
    piece.oriented = 1;
    for (size_t k = 1; k < points.size(); ++k) {
      piece.p0 = points[k - 1].second;
      piece.p1 = points[k].second;
      AddSegmentUnique(segments, piece, eps);
    }
  }
  segments.erase(std::remove_if(segments.begin(), segments.end(),
                                [eps](const QXHEBooleanSegment& s) { return ArePointsEqual(s.p0, s.p1, eps); }),
                 segments.end());
}

bool BuildLoop(QXHEBooleanSegmentList& segments, QXHEBooleanSegmentList& loop, float eps) {
  QX_ASSERT(loop.empty(), nullptr);
  const size_t start = PickStartSegment(segments);
  if (start == kNone) return false;
  OrientStartSegment(segments, segments[start], eps);
  segments[start].used = 1;
  loop.push_back(segments[start]);
  for (;;) {
    const size_t next = PickNextSegment(segments, loop.back(), eps);
    if (next == kNone) return false;
    OrientNextSegment(segments[next], loop.back(), eps);
    segments[next].used = 1;
    loop.push_back(segments[next]);
    if (ArePointsEqual(loop.front().p0, loop.back().p1, eps)) return true;
  }
}

namespace {

// The loop's corners are its segments' starts; i - 1 and i + 1 wrap.
struct Ear {
  size_t previous, corner, next;
};

Ear EarAt(const QXHEBooleanSegmentList& loop, size_t i) {
  const size_t n = loop.size();
  return {(i + n - 1) % n, i, (i + 1) % n};
}

// The turn at corner i goes to the loop's outer side.
bool IsReflex(const QXHEBooleanSegmentList& loop, size_t i, float eps) {
  const Ear ear = EarAt(loop, i);
  const NiPoint3& d = loop[ear.previous].direction;
  return (loop[ear.next].p0 - loop[i].p0).Dot(d) < -eps;
}

// No other corner lies within the ear: on the inner side of the two
// segments meeting at corner i and on corner i's side of the chord.
bool IsEar(const QXHEBooleanSegmentList& loop, size_t i, const NiPoint3& normal, float eps) {
  if (loop.size() == 3) return true;
  const Ear ear = EarAt(loop, i);
  const NiPoint3& previous = loop[ear.previous].p0;
  const NiPoint3& corner = loop[i].p0;
  const NiPoint3& next = loop[ear.next].p0;
  NiPoint3 chordNormal = (next - previous).Cross((previous + normal) - previous);
  chordNormal.Unitize();
  if (PlaneDistance(chordNormal, previous, corner) < 0.0f) chordNormal = -chordNormal;
  for (const QXHEBooleanSegment& other : loop) {
    const NiPoint3& p = other.p0;
    if (p == previous || p == corner || p == next) continue;
    if (PlaneDistance(loop[i].direction, corner, p) > -eps &&
        PlaneDistance(loop[ear.previous].direction, previous, p) > -eps &&
        PlaneDistance(chordNormal, previous, p) > -eps) {
      return false;
    }
  }
  return true;
}

// The ear that is not reflex with the smallest angle; kNone without one.
size_t PickEar(const QXHEBooleanSegmentList& loop, const NiPoint3& normal, float eps) {
  size_t best = kNone;
  float bestAngle = 0.0f;
  for (size_t i = 0; i < loop.size(); ++i) {
    if (IsReflex(loop, i, eps) || !IsEar(loop, i, normal, eps)) continue;
    const Ear ear = EarAt(loop, i);
    NiPoint3 toPrevious = loop[ear.previous].p0 - loop[i].p0;
    NiPoint3 toNext = loop[ear.next].p0 - loop[i].p0;
    toPrevious.Unitize();
    toNext.Unitize();
    const float angle = std::acos(std::clamp(toPrevious.Dot(toNext), -1.0f, 1.0f));
    if (best == kNone || angle < bestAngle) {
      best = i;
      bestAngle = angle;
    }
  }
  return best;
}

// Cuts corner i off: the segment before it runs on to the next corner.
void ClipEar(QXHEBooleanSegmentList& loop, size_t i) {
  QX_ASSERT(i < loop.size(), nullptr);
  if (loop.size() <= 2 || i >= loop.size()) {
    loop.clear();
    return;
  }
  const Ear ear = EarAt(loop, i);
  const NiPoint3 corner = loop[i].p0;
  const NiPoint3 next = loop[ear.next].p0;
  QXHEBooleanSegment& before = loop[ear.previous];
  NiPoint3 n = (next - corner).Cross(next - before.p0);
  n.Unitize();
  before.direction = (next - before.p0).Cross(n);
  before.direction.Unitize();
  before.p1 = next;
  loop.erase(loop.begin() + static_cast<std::ptrdiff_t>(i));
}

}  // namespace

uint32_t TriangulateLoop(QXHEMesh& result, QXHEBooleanSegmentList& loop, const QXHEFacet& facet, float eps,
                         const char* refusedText) {
  const int tag = GetFacetTag(facet);
  if (loop.empty() || !ArePointsEqual(loop.front().p0, loop.back().p1, eps)) {
    ReportFailure(result, "FAILURE: Segment loop is incomplete; no triangulation performed.  Segments:");
    for (const QXHEBooleanSegment& s : loop) {
      LogMessage("  ( %f, %f, %f )%s - ( %f, %f, %f )%s", s.p0.x, s.p0.y, s.p0.z, s.onEdge0 ? "[E]" : "", s.p1.x,
                 s.p1.y, s.p1.z, s.onEdge1 ? "[E]" : "");
    }
    LogMessage("(end)\n");
  } else {
    const NiPoint3 normal = QXHEMeshUtils::FacetNormal(&facet);
    uint32_t made = 0;
    while (loop.size() > 2) {
      const size_t i = PickEar(loop, normal, eps);
      if (i == kNone) {
        loop.clear();
        break;
      }
      const Ear ear = EarAt(loop, i);
      const NiPoint3 corners[3] = {loop[ear.previous].p0, loop[i].p0, loop[ear.next].p0};
      // The ear's corners may each lie up to eps off the facet's plane, which
      // tilts its normal by more than eps: only a normal that is zero or
      // turned away from the facet's is a wrong winding.
      if (QXHEMeshUtils::TriangleNormal(corners[0], corners[1], corners[2], nullptr).Dot(normal) <= 0.0f) {
        LogMessage("New facet has bad winding.");
      } else {
        QXHEVertex* vertices[3];
        for (int k = 0; k < 3; ++k) vertices[k] = FindOrCreateVertexAt(result, corners[k], facet, eps);
        QXHEFacet* added = result.AddFacet(vertices[0], vertices[1], vertices[2], false);
        if (added == nullptr) {
          LogMessage("%s", refusedText);
        } else {
          FinishFacet(result, added, tag);
          ++made;
        }
      }
      ClipEar(loop, i);
    }
    if (made > 0) return made;
  }
  ReportFailure(result, "FAILURE: No facets created from a segment loop.");
  return 0;
}

}  // namespace QXHEMeshBooleanCommon

namespace {

// Where a neighbour's crossing ends on a side shared with facet, facet's
// side is split there too, so that the two meet without a gap: the split
// points enter segments as crossings of no length, which the side pieces
// then replace.
void AddNeighbourSplitPoints(QXHEBooleanSegmentList& segments, const QXHEFacet& facet,
                             const QXHEMeshIntersections& intersections) {
  const QXHEHalfEdge* edges[3];
  if (!GetFacetEdges(facet, edges)) return;
  for (int i = 0; i < 3; ++i) {
    for (const NiPoint3& p : intersections.GetEdgePoints(edges[i]->origin, edges[(i + 1) % 3]->origin)) {
      QXHEBooleanSegment split;
      split.p0 = split.p1 = p;
      segments.push_back(split);
    }
  }
}

// Moves out of loop, one at a time, the closed stretches that start and end
// at a point the loop passes twice (two kept pieces touching at a point of
// a side give one loop through that point twice), until loop is simple.
// Each stretch is triangulated on its own.
uint32_t TriangulateSimpleLoops(QXHEMesh& result, QXHEBooleanSegmentList& loop, const QXHEFacet& facet, float eps) {
  uint32_t made = 0;
  for (size_t j = 1; j < loop.size(); ++j) {
    for (size_t i = 0; i < j; ++i) {
      if (!ArePointsEqual(loop[i].p0, loop[j].p0, eps)) continue;
      QXHEBooleanSegmentList stretch(loop.begin() + static_cast<std::ptrdiff_t>(i),
                                     loop.begin() + static_cast<std::ptrdiff_t>(j));
      loop.erase(loop.begin() + static_cast<std::ptrdiff_t>(i), loop.begin() + static_cast<std::ptrdiff_t>(j));
      made += QXHEMeshBooleanCommon::TriangulateLoop(result, stretch, facet, eps, "Failed to add segment loop facet.");
      j = i;
      break;
    }
  }
  return made + QXHEMeshBooleanCommon::TriangulateLoop(result, loop, facet, eps, "Failed to add segment loop facet.");
}

// Cuts facet along the crossings in segments and adds the loops on the
// remaining side to result. Returns the facets added.
uint32_t TriangulateFacet(QXHEMesh& result, const QXHEFacet& facet, QXHEBooleanSegmentList& segments,
                          const QXHEMeshIntersections& intersections, float eps) {
  AddNeighbourSplitPoints(segments, facet, intersections);
  QXHEMeshBooleanCommon::AddFacetBoundarySegments(segments, facet, eps);
  QXHEBooleanSegmentList loop;
  uint32_t made = 0;
  bool first = true;
  while (QXHEMeshBooleanCommon::BuildLoop(segments, loop, eps)) {
    first = false;
    made += TriangulateSimpleLoops(result, loop, facet, eps);
    loop.clear();
  }
  if (first) ReportFailure(result, "FAILURE: No loops created from intersecting facets.");
  return made;
}

}  // namespace

uint32_t SplitIntersectingFacets(const QXHEMesh& mesh, QXHEMesh& result, QXHEMeshIntersections& intersections,
                                 float eps) {
  QXHEProfile::BeginEvent("splitint");
  intersections.SortBy(&mesh);
  uint32_t added = 0;
  if (intersections.GetFirst() == &mesh) {
    const std::vector<QXHEIntersectionRecord>& records = intersections.GetRecords();
    QXHEBooleanSegmentList segments;
    for (size_t i = 0; i < records.size(); ++i) {
      QXHEBooleanSegment s;
      if (MakeCrossingSegment(records[i], eps, s)) segments.push_back(s);
      if (i + 1 < records.size() && records[i + 1].facet == records[i].facet) continue;
      added += TriangulateFacet(result, *records[i].facet, segments, intersections, eps);
      segments.clear();
    }
  }
  QXHEProfile::EndEvent("splitint", "Split intersecting facets");
  return added;
}

bool IsPointInside(const QXHEVertex& vertex, const QXHEMesh& other, const QXHEMeshIntersections& intersections,
                   float eps, const NiPoint3* referencePoint) {
  const NiPoint3 origin = vertex.GetPosition();
  NiPoint3 direction;
  if (referencePoint != nullptr) {
    direction = *referencePoint - origin;
  } else if (vertex.edge != nullptr && vertex.edge->facet != nullptr) {
    NiPoint3 c[3];
    if (QXHEMesh::GetFacetCorners(*vertex.edge->facet, c)) direction = (c[2] - c[0]).Cross(c[1] - c[0]);
  }
  if (direction.Unitize() == 0.0f) return false;
  // A ray through a side or corner of other may be counted by both facets
  // there or by neither; it is tilted a little and shot again.
  const NiPoint3 tilts[] = {{0.0f, 0.0f, 0.0f}, {0.0137f, 0.0291f, -0.0213f}, {-0.0311f, 0.0173f, 0.0257f},
                            {0.0229f, -0.0347f, 0.0119f}};
  uint32_t hits = 0;
  for (const NiPoint3& tilt : tilts) {
    NiPoint3 tilted = direction + tilt;
    tilted.Unitize();
    bool grazing = false;
    hits = intersections.CountRayHits(&other, origin, tilted, eps, &grazing);
    if (!grazing) break;
  }
  return (hits & 1) != 0;
}

uint32_t AddOutsideFacets(const QXHEMesh& mesh, const QXHEMesh& other, QXHEMesh& result,
                          const QXHEMeshIntersections& intersections, float eps, const NiPoint3* referencePoint) {
  QXHEProfile::BeginEvent("addout");
  uint32_t added = 0;
  for (const QXHEFacet* facet : mesh.GetFacets()) {
    if (facet->attributes.Has(kIntersectedTag)) continue;  // cut by SplitIntersectingFacets
    const QXHEHalfEdge* edges[3];
    if (!GetFacetEdges(*facet, edges)) continue;
    bool allInside = true;
    for (const QXHEHalfEdge* e : edges) {
      if (!IsPointInside(*e->origin, other, intersections, eps, referencePoint)) {
        allInside = false;
        break;
      }
    }
    if (allInside) continue;
    QXHEBooleanSegmentList pieces;
    AddNeighbourSplitPoints(pieces, *facet, intersections);
    if (pieces.empty()) {
      QXHEVertex* copies[3];
      for (int i = 0; i < 3; ++i) copies[i] = FindOrCopyVertex(result, *edges[i]->origin, eps);
      QXHEFacet* copy = result.AddFacet(copies[0], copies[1], copies[2], false);
      if (copy == nullptr) {
        LogMessage("Failed to add outside facet.");
      } else {
        FinishFacet(result, copy, GetFacetTag(*facet));
        ++added;
      }
      continue;
    }
    QXHEMeshBooleanCommon::AddFacetBoundarySegments(pieces, *facet, eps);
    added += QXHEMeshBooleanCommon::TriangulateLoop(result, pieces, *facet, eps, "Failed to add outside facet.");
  }
  QXHEProfile::EndEvent("addout", "Added outside facets.");
  return added;
}

namespace {

// A negative tolerance (or one that is not a number) makes every comparison
// impossible. A tolerance of 0 records no pieces (AddSegmentUnique), so
// nothing is cut, but the facets that meet nothing are still sorted into
// outside (copied) and inside.
bool IsToleranceUsable(float eps) {
  if (eps >= 0.0f && std::isfinite(eps)) return true;
  QX_REPORT("QXHEMeshBooleanCommon: The tolerance must be 0 or above.");
  return false;
}

}  // namespace

QXHEMesh* ClipToOutside(const QXHEMesh& a, const QXHEMesh& b, float eps, const NiPoint3* referencePoint) {
  auto* result = new QXHEMesh(a.GetHeapSize());
  if (!IsToleranceUsable(eps)) return result;
  QXHEMeshIntersections intersections(a, b, eps);
  SplitIntersectingFacets(a, *result, intersections, eps);
  AddOutsideFacets(a, b, *result, intersections, eps, referencePoint);
  return result;
}

void Union(QXHEMesh& result, const QXHEMesh& a, const QXHEMesh& b, float eps, const NiPoint3* referencePointA,
           const NiPoint3* referencePointB) {
  if (!IsToleranceUsable(eps)) return;
  QXHEMeshIntersections intersections(a, b, eps);
  SplitIntersectingFacets(a, result, intersections, eps);
  AddOutsideFacets(a, b, result, intersections, eps, referencePointA);
  SplitIntersectingFacets(b, result, intersections, eps);
  AddOutsideFacets(b, a, result, intersections, eps, referencePointB);
}
