// The stair pass: collision geometry of stairs leaves separate flat steps
// whose open edges face each other across a small vertical gap. Pairs of
// such edges are stitched: a vertex moves onto the other edge (splitting its
// triangle) or merges with the other edge's end, so the steps become one
// walkable surface.

#include <cmath>
#include <cstdio>

#include "Mondrel/Pathfinding/NavGenMesh.h"
#include "Mondrel/Pathfinding/NavGenTriangle.h"
#include "Mondrel/Pathfinding/NavGenVertex.h"
#include "Mondrel/Pathfinding/NavMeshGenerator.h"
#include "QRNShared/Pathfinding/NavGenStatus.h"

namespace {

const NiPoint3 kUp(0.0f, 0.0f, 1.0f);

float LengthXY(const NiPoint3& v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// The closest point to q on the line through x and y (not clamped).
NiPoint3 ClosestOnLine(const NiPoint3& q, const NiPoint3& x, const NiPoint3& y) {
  const NiPoint3 direction = y - x;
  const float length = direction.SqrLength();
  if (length <= 0.0f) return x;
  return x + direction * ((q - x).Dot(direction) / length);
}

// The closest point to q on the segment s-e, and its distance.
NiPoint3 ClosestOnSegment(const NiPoint3& q, const NiPoint3& s, const NiPoint3& e) {
  const NiPoint3 direction = e - s;
  const float length = direction.SqrLength();
  if (length <= 0.0f) return s;
  float t = (q - s).Dot(direction) / length;
  t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
  return s + direction * t;
}

float SegmentDistance(const NiPoint3& q, const NiPoint3& s, const NiPoint3& e) {
  return (q - ClosestOnSegment(q, s, e)).Length();
}

// The edge's horizontal normal, turned to point into its own triangle.
NiPoint3 InwardNormal(const NavGenOutsideEdge& edge) {
  NiPoint3 normal = (edge.end->position - edge.start->position).Cross(kUp);
  NiPoint3 centroid;
  edge.triangle->Centroid(centroid);
  const NiPoint3 middle = (edge.start->position + edge.end->position) * 0.5f;
  if ((centroid - middle).Dot(normal) < 0.0f) normal = -normal;
  return normal;
}

// Moves a vertex; its triangles' normals and areas follow.
void MoveVertex(NavGenVertex* vertex, const NiPoint3& position) {
  vertex->position = position;
  for (NavGenTriangle* triangle : vertex->triangles) triangle->ComputeNormalAndArea();
}

// An end of the overlap, to be tested against the other edge.
struct StairEnd {
  NavGenVertex* point;
  const NavGenOutsideEdge* against;
};

bool SameConnection(const NavGenStairConnection& a, const NavGenStairConnection& b) {
  if (a.kind != b.kind) return false;
  if (a.kind != NavGenStairConnection::kMerge) {
    return a.vertex == b.vertex && a.triangle == b.triangle && a.edgeCode == b.edgeCode;
  }
  return (a.vertex == b.vertex && a.other == b.other) || (a.vertex == b.other && a.other == b.vertex);
}

// Carries out one kind-1 record and brings the later records on the same triangle up to date.
void PutVertexOntoEdge(QXTArray<NavGenStairConnection>& records, uint32_t index) {
  const NavGenStairConnection record = records[index];
  NavGenVertex* start = nullptr;
  NavGenVertex* end = nullptr;
  record.triangle->GetEdgeVertices(record.edgeCode, start, end);
  if (start == nullptr || end == nullptr) return;
  const NiPoint3 onEdge = ClosestOnSegment(record.vertex->position, start->position, end->position);
  QXTArray<NavGenTriangle*> pieces;
  NavMeshGenerator::SplitAtEdgeVertex(record.triangle, NavGenTriangle::OppositeCorner(record.edgeCode),
                                      record.edgeCode, record.vertex, pieces, false);
  MoveVertex(record.vertex, (record.vertex->position + onEdge) * 0.5f);
  const int thisEdge = int(record.edgeCode >> 2);
  for (uint32_t later = index + 1; later < records.GetSize(); ++later) {
    NavGenStairConnection& other = records[later];
    if (other.kind != NavGenStairConnection::kOntoEdge || other.triangle != record.triangle) continue;
    if (pieces.GetSize() < 2) {
      // The triangle went (its vertex was a corner): nothing left to put the vertex on.
      other.kind = NavGenStairConnection::kDone;
      continue;
    }
    const NiPoint3& q = record.vertex->position;
    const float h = SegmentDistance(other.vertex->position, start->position, q);
    const float r = SegmentDistance(other.vertex->position, q, end->position);
    const int laterEdge = int(other.edgeCode >> 2);
    if (r > h) {
      other.triangle = pieces[0];
      other.edgeCode = 1u << (((laterEdge - thisEdge + 4) % 3) + 1);
    } else {
      other.triangle = pieces[1];
      other.edgeCode = 1u << (((laterEdge - thisEdge + 5) % 3) + 1);
    }
  }
}

}  // namespace

bool NavMeshGenerator::TestStairEdgePair(const NavGenOutsideEdge& first, const NavGenOutsideEdge& second,
                                         float stepHeight, QXTArray<NavGenStairConnection>& out) {
  // 1. Two edges of one triangle are no stair.
  if (first.triangle == second.triangle) return false;
  // 2. The triangles lie on opposite sides of the gap.
  if (InwardNormal(first).Dot(InwardNormal(second)) >= 0.0f) return false;
  // 3. Pieces already joined along the straight walk between them are left alone.
  NiPoint3 firstCentroid;
  NiPoint3 secondCentroid;
  first.triangle->Centroid(firstCentroid);
  second.triangle->Centroid(secondCentroid);
  if (WalkReachesTriangle(first.triangle, firstCentroid, second.triangle, secondCentroid)) return false;
  // 4. The overlap's two ends along the first edge, each tested against the other edge.
  const NiPoint3& a1 = first.start->position;
  const NiPoint3 direction = first.end->position - a1;
  const float length = direction.SqrLength();
  const float ta = (second.start->position - a1).Dot(direction);
  const float tb = (second.end->position - a1).Dot(direction);
  const StairEnd a1End{first.start, &second};
  const StairEnd b1End{first.end, &second};
  const StairEnd a2End{second.start, &first};
  const StairEnd b2End{second.end, &first};
  StairEnd ends[2];
  if (ta < 0.0f) {
    if (tb > length) {
      ends[0] = a1End;
      ends[1] = b1End;
    } else if (tb < 0.0f) {
      return false;
    } else {
      ends[0] = a1End;
      ends[1] = b2End;
    }
  } else if (ta > length) {
    if (tb > length) return false;
    if (tb < 0.0f) {
      ends[0] = a1End;
      ends[1] = b1End;
    } else {
      ends[0] = b2End;
      ends[1] = b1End;
    }
  } else if (tb > length) {
    ends[0] = a2End;
    ends[1] = b1End;
  } else if (tb < 0.0f) {
    ends[0] = a1End;
    ends[1] = a2End;
  } else {
    ends[0] = a2End;
    ends[1] = b2End;
  }
  // 5. Each end lies within the step height of the other edge's line, at least as steep as 45 degrees.
  float rise[2];
  for (int k = 0; k < 2; ++k) {
    const NiPoint3& q = ends[k].point->position;
    const NiPoint3 d = q - ClosestOnLine(q, ends[k].against->start->position, ends[k].against->end->position);
    rise[k] = std::fabs(d.z);
    if (rise[k] > stepHeight || rise[k] < LengthXY(d)) return false;
  }
  // 6. A merge with a near end of the other edge, or a move onto it.
  for (int k = 0; k < 2; ++k) {
    NavGenVertex* q = ends[k].point;
    const NavGenOutsideEdge& other = *ends[k].against;
    if (q == other.start || q == other.end) continue;
    NavGenStairConnection record;
    record.vertex = q;
    if (LengthXY(q->position - other.start->position) < rise[k]) {
      record.kind = NavGenStairConnection::kMerge;
      record.other = other.start;
    } else if (LengthXY(q->position - other.end->position) < rise[k]) {
      record.kind = NavGenStairConnection::kMerge;
      record.other = other.end;
    } else {
      record.kind = NavGenStairConnection::kOntoEdge;
      record.triangle = other.triangle;
      record.edgeCode = other.edgeCode;
    }
    out.Add(record);
  }
  // 7.
  return true;
}

void NavMeshGenerator::ConnectStairs(float stepHeight, float /*maxXYThreshold*/, void* /*unused*/) {
  // 1. The open edges.
  QXTArray<NavGenOutsideEdge> edges;
  CollectOutsideEdges(edges);
  const int32_t edgeCount = int32_t(edges.GetSize());
  std::snprintf(NavGenStatus::GetTextBuffer(), NavGenStatus::kTextSize,
                "NavMeshGeneration: Building List of Potential Stair Edges on %d Outside Edges", edgeCount);
  NavGenStatus::Restart();
  // 2. Every unordered pair of edges running opposite ways.
  QXTArray<NavGenStairConnection> records;
  for (int32_t i = 0; i < edgeCount; ++i) {
    NavGenStatus::SetProgress(i, edgeCount);
    const NiPoint3 first = edges[uint32_t(i)].end->position - edges[uint32_t(i)].start->position;
    for (int32_t j = i + 1; j < edgeCount; ++j) {
      const NiPoint3 second = edges[uint32_t(j)].end->position - edges[uint32_t(j)].start->position;
      if (first.Dot(second) <= 0.0f) TestStairEdgePair(edges[uint32_t(i)], edges[uint32_t(j)], stepHeight, records);
    }
  }
  // 3. Each connection once.
  std::snprintf(NavGenStatus::GetTextBuffer(), NavGenStatus::kTextSize,
                "NavMeshGeneration: Removing Duplicate Potential Stair Edges on %d Edges", int32_t(records.GetSize()));
  NavGenStatus::Restart();
  for (uint32_t i = 0; i < records.GetSize(); ++i) {
    for (uint32_t j = i + 1; j < records.GetSize();) {
      if (SameConnection(records[i], records[j])) {
        records.RemoveRange(j, 1);
      } else {
        ++j;
      }
    }
  }
  // 4. Vertices onto edges now; merges are gathered for the last phase.
  const int32_t recordCount = int32_t(records.GetSize());
  std::snprintf(NavGenStatus::GetTextBuffer(), NavGenStatus::kTextSize,
                "NavMeshGeneration: Connecting Stairs on %d Edges", recordCount);
  NavGenStatus::Restart();
  QXTArray<NavGenVertex*> mergeFrom;
  QXTArray<NavGenVertex*> mergeInto;
  for (int32_t i = 0; i < recordCount; ++i) {
    NavGenStatus::SetProgress(i, recordCount);
    const NavGenStairConnection& record = records[uint32_t(i)];
    if (record.kind == NavGenStairConnection::kMerge) {
      mergeFrom.Add(record.vertex);
      mergeInto.Add(record.other);
    } else if (record.kind == NavGenStairConnection::kOntoEdge) {
      PutVertexOntoEdge(records, uint32_t(i));
    }
  }
  // 5. Merges in order, each at the midpoint of its two vertices.
  for (uint32_t i = 0; i < mergeFrom.GetSize(); ++i) {
    NavGenStatus::Tick();
    NavGenVertex* from = mergeFrom[i];
    NavGenVertex* into = mergeInto[i];
    if (from == into) continue;
    for (uint32_t later = i + 1; later < mergeFrom.GetSize(); ++later) {
      if (mergeFrom[later] == from) mergeFrom[later] = into;
      if (mergeInto[later] == from) mergeInto[later] = into;
    }
    const NiPoint3 middle = (from->position + into->position) * 0.5f;
    CollapseVertex(from, into);
    MoveVertex(into, middle);
  }
}
