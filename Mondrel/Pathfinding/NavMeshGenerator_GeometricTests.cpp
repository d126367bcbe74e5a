// The small tests and builders the geometry passes share.

#include <cmath>

#include "Mondrel/Pathfinding/NavGenMesh.h"
#include "Mondrel/Pathfinding/NavGenParams.h"
#include "Mondrel/Pathfinding/NavGenTriangle.h"
#include "Mondrel/Pathfinding/NavGenVertex.h"
#include "Mondrel/Pathfinding/NavMeshGeneration_Util.h"
#include "Mondrel/Pathfinding/NavMeshGenerator.h"
#include "QXPathfinding/QXNavmeshMath.h"

// Classifies points against a triangle's corners and edges, probes vertically for other triangles,
// picks the edge a step leaves by, and builds the walls that clip a cell. SnapToEdgeEnd and
// ClassifyPoint share one result scheme, 1 for an edge and 2 for a corner, with the matching code
// passed out. IsCovered relies on AnyTriangleAbove, which takes its candidates from one grid cell
// and runs VerticalSegmentHitsTriangle on them, so the grid has to be filled first. The tests only
// read their triangles, while AddCellWallTriangles adds vertices and triangles to the shared
// NavGenMesh.
int NavGenTriangle::SnapToEdgeEnd(uint32_t edgeCode, const NiPoint3& point, uint32_t& code) const {
  NavGenVertex* first = nullptr;
  NavGenVertex* second = nullptr;
  uint32_t firstCorner;
  uint32_t secondCorner;
  switch (edgeCode) {
    case NGE_AB: firstCorner = NGC_A; secondCorner = NGC_B; break;
    case NGE_BC: firstCorner = NGC_B; secondCorner = NGC_C; break;
    case NGE_CA: firstCorner = NGC_C; secondCorner = NGC_A; break;
    // An unknown edge code leaves the caller's code untouched, so the output is meaningful only
    // for a positive result.
    default: return -1;
  }
  GetEdgeVertices(edgeCode, first, second);
  const float snap = NavGenParams::Get().SnapDistance;
  const float r = snap * snap;
  const float d1 = (point - first->position).SqrLength();
  const float d2 = (point - second->position).SqrLength();
  // Both sides are squared, which spares the square roots. With a snap distance of 4 the limit is
  // 16, so a point 3 from an end (9) snaps and one exactly 4 away does not.
  if (d1 < r || d2 < r) {
    code = d1 < d2 ? firstCorner : secondCorner;
    return 2;
  }
  code = edgeCode;
  return 1;
}

// Works in two stages: the nearest edge within the snap distance is chosen first, then that edge's
// nearer end replaces it if it is close enough too. The result is 0 when no edge is near;
// edgeDistances is filled in either case, in the order AB, BC, CA.
int NavGenTriangle::ClassifyPoint(const NiPoint3& point, uint32_t& code, float edgeDistances[3]) const {
  const NiPoint3& a = vertexA->position;
  const NiPoint3& b = vertexB->position;
  const NiPoint3& c = vertexC->position;
  const float dAB = QXNavmeshMath::DistanceToSegment(point, a, b, nullptr, nullptr);
  const float dBC = QXNavmeshMath::DistanceToSegment(point, b, c, nullptr, nullptr);
  const float dCA = QXNavmeshMath::DistanceToSegment(point, c, a, nullptr, nullptr);
  edgeDistances[0] = dAB;
  edgeDistances[1] = dBC;
  edgeDistances[2] = dCA;
  code = 0;
  const float snap = NavGenParams::Get().SnapDistance;
  // The strict tests pass a tie between AB and BC on to BC. That does no harm near B, where both
  // distances can equal the distance to B, because either edge then resolves to corner B below.
  if (dBC > dAB && dAB < dCA) {
    if (dAB < snap) code = NGE_AB;
  } else if (dBC < dCA) {
    if (dBC < snap) code = NGE_BC;
  } else if (dCA < snap) {
    code = NGE_CA;
  }
  const float r = snap * snap;
  const float toA = (point - a).SqrLength();
  const float toB = (point - b).SqrLength();
  const float toC = (point - c).SqrLength();
  if (code == NGE_AB) {
    if (toB > toA) {
      if (toA < r) code = NGC_A;
    } else if (toB < r) {
      code = NGC_B;
    }
  } else if (code == NGE_BC) {
    if (toB < toC) {
      if (toB < r) code = NGC_B;
    } else if (toC < r) {
      code = NGC_C;
    }
  } else if (code == NGE_CA) {
    if (toA > toC) {
      if (toC < r) code = NGC_C;
    } else if (toA < r) {
      code = NGC_A;
    }
  }
  switch (code) {
    case NGE_AB:
    case NGE_BC:
    case NGE_CA: return 1;
    case NGC_A:
    case NGC_B:
    case NGC_C: return 2;
    default: return 0;
  }
}

// Raising the bar with each longer edge leaves the longest one over the threshold, and equal
// lengths keep the earlier edge. A threshold of 100 with lengths 90, 150 and 150 gives the second
// edge and 150. If none exceeds the threshold the result is 0 and length is -1.
uint32_t NavGenTriangle::LongestEdgeOver(float threshold, float& length) const {
  const float lengths[3] = {(vertexB->position - vertexA->position).Length(),
                            (vertexC->position - vertexB->position).Length(),
                            (vertexA->position - vertexC->position).Length()};
  uint32_t result = 0;
  length = -1.0f;
  float best = threshold;
  for (int edge = 0; edge < 3; ++edge) {
    if (lengths[edge] > best) {
      best = lengths[edge];
      result = EdgeCode(edge);
      length = lengths[edge];
    }
  }
  return result;
}

void NavGenTriangle::Centroid(NiPoint3& out) const {
  out = (vertexA->position + vertexB->position + vertexC->position) * 0.33333f;
}

// Intersects the segment from point to point plus reach in z with the triangle's plane, then
// checks that the hit lies within the triangle. A negative reach probes downwards.
bool NavMeshGenerator::VerticalSegmentHitsTriangle(const NiPoint3& point, const NavGenTriangle& triangle,
                                                   float reach) {
  const NiPoint3& a = triangle.vertexA->position;
  const NiPoint3 u = triangle.vertexB->position - a;
  const NiPoint3 v = triangle.vertexC->position - a;
  const NiPoint3 n = u.Cross(v);
  // A triangle without area has no plane. Rejecting it here also keeps the later denominator,
  // which is minus the squared length of n, from being zero.
  if (n == NiPoint3()) return false;
  const NiPoint3 d(0.0f, 0.0f, reach);
  const float den = n.Dot(d);
  const float num = -n.Dot(point - a);
  if (std::fabs(den) < 1e-7f) return num == 0.0f;
  // The fraction of reach at which the plane is met. A level triangle at height 10 over a point at
  // height 4 with reach 12 gives 6 / 12 = 0.5; anything outside 0 to 1 lies behind the point or
  // past the reach.
  const float t = num / den;
  if (t < 0.0f || t > 1.0f) return false;
  const NiPoint3 w = point + d * t - a;
  const float uu = u.Dot(u);
  const float uv = u.Dot(v);
  const float vv = v.Dot(v);
  const float wu = w.Dot(u);
  const float wv = w.Dot(v);
  const float denominator = uv * uv - uu * vv;
  // s and t2 are the hit's coordinates along AB and AC. The hit is inside when neither is negative
  // and their sum is at most 1, so 0.5 and 0.6 fall beyond BC.
  const float s = (uv * wv - vv * wu) / denominator;
  if (!(s >= 0.0f && s <= 1.0f)) return false;
  const float t2 = (uv * wu - uu * wv) / denominator;
  return t2 >= 0.0f && s + t2 <= 1.0f;
}

bool NavMeshGenerator::AnyTriangleAbove(const NavGenTriangle* exclude, const NiPoint3& point, float reach,
                                        const NavGenTriangleGrid& grid) {
  if (grid.Cells == nullptr) return false;
  for (NavGenTriangle* candidate : grid.GetCell(point.x, point.y)) {
    // The excluded triangle is normally the one the point was sampled from; it would otherwise be
    // hit at distance zero and count as its own cover.
    if (candidate != exclude && VerticalSegmentHitsTriangle(point, *candidate, reach)) return true;
  }
  return false;
}

// Takes four samples, the centre and each corner drawn inwards by inset, and needs a triangle over
// all of them. Different triangles may cover different samples. The inset keeps a corner sample
// from resting exactly on an edge shared with a neighbour.
bool NavMeshGenerator::IsCovered(const NavGenTriangle& triangle, float reach, float inset,
                                 const NavGenTriangleGrid& grid) {
  const NiPoint3 centre =
      (triangle.vertexA->position + triangle.vertexB->position + triangle.vertexC->position) * (1.0f / 3.0f);
  const NavGenVertex* corners[3] = {triangle.vertexA, triangle.vertexB, triangle.vertexC};
  for (const NavGenVertex* corner : corners) {
    NiPoint3 toCentre = centre - corner->position;
    const float length = toCentre.Length();
    if (length > 1e-6f) {
      toCentre = toCentre / length;
    } else {
      toCentre = NiPoint3();
    }
    // A corner closer to the centre than inset uses the centre itself, since the full inset would
    // overshoot to the other side.
    const NiPoint3 sample = length < inset ? centre : corner->position + toCentre * inset;
    if (!AnyTriangleAbove(&triangle, sample, reach, grid)) return false;
  }
  return AnyTriangleAbove(&triangle, centre, reach, grid);
}

uint32_t NavMeshGenerator::FindExitEdge(const NavGenTriangle& triangle, uint32_t entryEdge, const NiPoint3& point,
                                        const NiPoint3& step) {
  const NiPoint3 end = point + step;
  const uint32_t codes[3] = {NGE_AB, NGE_BC, NGE_CA};
  uint32_t candidate = 0;
  NiPoint3 candidatePoint;
  // Starting at the point itself gives an entry distance of zero when the step does not cross the
  // entry edge.
  NiPoint3 entryPoint = point;
  for (uint32_t code : codes) {
    NavGenVertex* first = nullptr;
    NavGenVertex* second = nullptr;
    triangle.GetEdgeVertices(code, first, second);
    NiPoint3 crossing;
    if (!QXNavmeshMath::SegmentCrossPointInclusive(point, end, first->position, second->position, crossing)) continue;
    if (code == entryEdge) {
      entryPoint = crossing;
    } else {
      candidate = code;
      candidatePoint = crossing;
    }
  }
  if (candidate == 0 || entryEdge == 0) return candidate;
  const float toCandidate = std::hypot(candidatePoint.x - point.x, candidatePoint.y - point.y);
  const float toEntry = std::hypot(entryPoint.x - point.x, entryPoint.y - point.y);
  // Leaving must happen strictly further along than entering. A step through a corner crosses both
  // edges at the same place, so it reports no exit.
  return toCandidate > toEntry ? candidate : 0;
}

// Adds at most one record per triangle, for its longest edge over the threshold, and appends to
// whatever out already holds. The result counts only the records that were stored.
uint32_t NavMeshGenerator::CollectLongEdges(const QXSimpleList<NavGenTriangle*>& triangles,
                                            QXTArray<NavGenLongEdge>& out, float threshold) {
  uint32_t added = 0;
  for (NavGenTriangle* triangle : triangles) {
    float length = 0.0f;
    const uint32_t edge = triangle->LongestEdgeOver(threshold, length);
    if (edge == 0) continue;
    NavGenLongEdge record;
    record.triangle = triangle;
    record.length = length;
    record.triangleId = triangle->id;
    record.edgeCode = edge;
    if (out.Add(record) != QXTArray<NavGenLongEdge>::kInvalidIndex) ++added;
  }
  return added;
}

bool NavMeshGenerator::TraceVertexChain(float maxDistance, NavGenVertex* start, NavGenVertex* end,
                                        NavGenVertex* current, QXTArray<NavGenVertex*>& visited) {
  for (NavGenVertex* neighbour : current->neighbours) {
    if (neighbour == end) return true;
    // Neighbours link back to each other, so skipping the recorded vertices is what keeps the
    // recursion from circling.
    if (visited.Contains(neighbour)) continue;
    bool inside = true;
    const float distance =
        QXNavmeshMath::DistanceToSegment(neighbour->position, start->position, end->position, &inside, nullptr);
    if (distance < maxDistance && inside) {
      visited.Add(neighbour);
      TraceVertexChain(maxDistance, start, end, neighbour, visited);
      return true;
    }
  }
  return false;
}

void NavMeshGenerator::AddCellWallTriangles(QXTArray<NavGenTriangle*>& out) const {
  if (Cell == nullptr || IsInterior) return;
  NavGenMesh& mesh = NavGenMesh::Get();
  NavGenVertex* corners[8];
  for (int k = 0; k < 8; ++k) {
    const NiPoint3 position((k & 1) != 0 ? BoundsMax.x : BoundsMin.x, (k & 2) != 0 ? BoundsMax.y : BoundsMin.y,
                            (k & 4) != 0 ? BoundsMax.z : BoundsMin.z);
    corners[k] = mesh.FindOrCreateVertex(position, mesh.nextVertexId, false);
    // Nothing has been added to out yet, so a failed corner yields no walls rather than a partial
    // box.
    if (corners[k] == nullptr) return;
  }
  // Corner k: bit 0 max x, bit 1 max y, bit 2 top. Sides: min x, max x, max y, min y.
  const int sides[4][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {2, 3, 7, 6}, {0, 4, 5, 1}};
  for (const auto& side : sides) {
    // Each side is split along the diagonal from its first to its third corner: 0, 2, 6, 4 becomes
    // 0, 2, 6 and 0, 6, 4. Four sides give up to eight triangles, with no top or bottom.
    const int halves[2][3] = {{side[0], side[1], side[2]}, {side[0], side[2], side[3]}};
    for (const auto& half : halves) {
      NavGenTriangle* wall = mesh.CreateLooseTriangle(corners[half[0]], corners[half[1]], corners[half[2]],
                                                      NavGenTriangle::NGT_CUTTER, nullptr);
      if (wall != nullptr) out.Add(wall);
    }
  }
}
