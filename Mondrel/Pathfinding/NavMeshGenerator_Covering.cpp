// Imported geometry cuts the working mesh: the triangles that end up under
// it (covered at four samples, or enclosed along both plan axes) go. And the
// seams of exterior cells: wide-weld vertices are stitched into the mesh
// beside them.

#include <cmath>

#include "Mondrel/Pathfinding/NavGenMesh.h"
#include "Mondrel/Pathfinding/NavGenParams.h"
#include "Mondrel/Pathfinding/NavGenTriangle.h"
#include "Mondrel/Pathfinding/NavGenVertex.h"
#include "Mondrel/Pathfinding/NavMeshGeneration_Util.h"
#include "Mondrel/Pathfinding/NavMeshGenerator.h"
#include "QRNShared/Pathfinding/NavGenStatus.h"

namespace {

// Cuts the working mesh with cutter triangles, drops what ends up under them, and sews wide-weld
// vertices into neighbouring edges. Cover is judged in plan view: the cutters are binned in a
// grid, and a tested triangle's samples look only at the cell they fall in. A triangle that fails
// this cover test can still go through the grid's row and column lists. The passes work on the one
// NavGenMesh and share the generator's CuttingTriangles, which they delete or clear once the
// cutting is done.
constexpr uint32_t kContainedReserve = 512;
// Keeps a cutter that lies level with the sample from counting as cover: equal heights give a
// difference of 0, which is below the margin.
constexpr float kCoverMargin = 0.00001f;
constexpr float kCutterSteepAngle = 42.5f;
constexpr int32_t kCutGridSize = 20;
constexpr float kStitchSkirtDepth = 512.0f;
constexpr float kStitchCoverReach = 512.0f;
constexpr float kStitchCoverInset = 25.0f;

// Whether cutter lies above the sample in plan view by at least the margin.
bool CoversSample(const NavGenTriangle& cutter, const NavGenTriangle& tested, const NiPoint3& sample) {
  // A triangle is not covered by a cutter made from it or from the same source. The kNoOrigin
  // check comes first because two triangles without an origin would otherwise match each other.
  if (cutter.originId != NavGenTriangle::kNoOrigin &&
      (cutter.originId == tested.originId || cutter.originId == tested.id)) {
    return false;
  }
  const NiPoint3& a = cutter.vertexA->position;
  const NiPoint3& b = cutter.vertexB->position;
  const NiPoint3& c = cutter.vertexC->position;
  // Twice the signed plan area. Its sign cancels in u and v, so either winding works; a cutter
  // that is vertical in plan gives 0 and is skipped before the division.
  const float area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
  if (area == 0.0f) return false;
  // Barycentric weights of a and b. With a (0,0), b (4,0), c (0,4) and the sample at (1,1), area
  // is 16, u is 0.5, v is 0.25 and w is 0.25. Corner heights 8, 12 and 12 then put the cutter at
  // 10, which covers a sample at height 9.
  const float u = ((b.x - sample.x) * (c.y - sample.y) - (c.x - sample.x) * (b.y - sample.y)) / area;
  const float v = ((c.x - sample.x) * (a.y - sample.y) - (a.x - sample.x) * (c.y - sample.y)) / area;
  const float w = 1.0f - u - v;
  if (u < 0.0f || v < 0.0f || w < 0.0f) return false;
  const float height = u * a.z + v * b.z + w * c.z;
  return height - sample.z >= kCoverMargin;
}

// One covering cutter is enough for a sample, and different samples of a triangle may be covered
// by different cutters.
bool SampleCovered(const NavGenTriangle& tested, const NiPoint3& sample, const NavGenTriangleGrid& grid) {
  for (const NavGenTriangle* cutter : grid.GetCell(sample.x, sample.y)) {
    if (cutter != nullptr && CoversSample(*cutter, tested, sample)) return true;
  }
  return false;
}

bool IsContained(const NavGenTriangle& triangle, const NavGenTriangleGrid& grid) {
  // 1. Cover at the centroid and near each corner, in order.
  NiPoint3 samples[4];
  // The centroid also chooses the grid row and column for the enclosure test below.
  triangle.Centroid(samples[0]);
  const NiPoint3 corners[3] = {triangle.vertexA->position, triangle.vertexB->position, triangle.vertexC->position};
  for (int k = 0; k < 3; ++k) {
    // The weights add up to 1, so the sample stays inside the triangle, just off its corner. For
    // corners (16,0), (0,0) and (0,16) the first one is (14,1).
    samples[k + 1] = corners[k] * 0.875f + corners[(k + 1) % 3] * 0.0625f + corners[(k + 2) % 3] * 0.0625f;
  }
  bool covered = true;
  for (const NiPoint3& sample : samples) {
    if (!SampleCovered(triangle, sample, grid)) {
      covered = false;
      break;
    }
  }
  if (covered) return true;
  // 2. Enclosure of every corner along x in the row and along y in the column.
  const NavGenTriangleGrid::TriangleArray& row = grid.GetRow(samples[0].x, samples[0].y);
  const NavGenTriangleGrid::TriangleArray& column = grid.GetColumn(samples[0].x, samples[0].y);
  for (const NiPoint3& corner : corners) {
    if (!NavMeshGenerator::IsPointEnclosedAlongAxis(corner, 0, row)) return false;
    if (!NavMeshGenerator::IsPointEnclosedAlongAxis(corner, 1, column)) return false;
  }
  return true;
}

// Point-to-segment distance and the closest point.
float SegmentDistance(const NiPoint3& p, const NiPoint3& s, const NiPoint3& e, NiPoint3& closest) {
  const NiPoint3 d = e - s;
  const float length = d.SqrLength();
  // t is the position along the segment, clamped to its ends; a segment of zero length yields its
  // start. For s (0,0,0), e (10,0,0) and p (12,3,0), t is 1.2, clamped to 1, so the closest point
  // is e.
  float t = length > 0.0f ? (p - s).Dot(d) / length : 0.0f;
  t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
  closest = s + d * t;
  return (p - closest).Length();
}

// Loose cutter copies of triangles, skipping ones already copied.
void AddCutterCopies(const QXSimpleList<NavGenTriangle*>& triangles, QXTArray<NavGenTriangle*>& copies) {
  for (NavGenTriangle* triangle : triangles) {
    // Two wide-weld vertices of one triangle both list it; without this check it would cut twice.
    if (NavMeshGenerator::FindSameTriangle(copies, triangle, 0) >= 0) continue;
    NavGenTriangle* copy = NavGenMesh::Get().CreateLooseTriangle(triangle->vertexA, triangle->vertexB,
                                                                 triangle->vertexC, NavGenTriangle::NGT_CUTTER, nullptr);
    if (copy != nullptr) copies.Add(copy);
  }
}

}  // namespace

// Tests all triangles before removing any, since removal would change the list being walked.
// Returns how many were found contained.
uint32_t NavMeshGenerator::RemoveContainedTriangles(const NavGenTriangleGrid& grid) {
  NavGenMesh& mesh = NavGenMesh::Get();
  QXTArray<NavGenTriangle*> contained(kContainedReserve);
  const int32_t total = int32_t(mesh.triangles.GetCount());
  int32_t index = 0;
  for (NavGenTriangle* triangle : mesh.triangles) {
    NavGenStatus::SetProgress(index++, total);
    if (IsContained(*triangle, grid)) contained.Add(triangle);
  }
  for (NavGenTriangle* triangle : contained) NavGenTriangle::Remove(triangle);
  return contained.GetSize();
}

// Does nothing without raw triangles. The cutters must outlive the containment pass, because the
// grid hands out pointers to them; they are deleted last. If the grid cannot be filled, the mesh
// stays cut but nothing is removed.
void NavMeshGenerator::CutByRawTriangles() {
  if (RawTriangles.IsEmpty()) return;
  AddCuttingTriangles(CuttingTriangles, RawVertices, RawTriangles);
  MarkSteepTriangles(CuttingTriangles, kCutterSteepAngle);
  IntersectTriangles(CuttingTriangles, false, nullptr);
  NavGenTriangleGrid grid;
  if (grid.CreateFilled(kCutGridSize, CuttingTriangles, NavGenMesh::Get().vertices)) {
    grid.BuildLineLists();
    RemoveContainedTriangles(grid);
  }
  DeleteTriangles(CuttingTriangles);
}

void NavMeshGenerator::StitchWideWeldVertices() {
  NavGenMesh& mesh = NavGenMesh::Get();
  const float reach = 10.0f * NavGenParams::Get().WieldVertexDistance;
  // 1.
  QXTArray<NavGenVertex*> wide;
  for (NavGenVertex* vertex : mesh.vertices) {
    if ((vertex->flags & NavGenVertex::NGV_WIDE_WELD) != 0) wide.Add(vertex);
  }
  // 2. Each moves onto every edge it nearly touches, splitting the triangle there.
  QXTArray<NavGenTriangle*> splits;
  for (NavGenVertex* vertex : wide) {
    // Splitting changes mesh.triangles, so the walk runs over a snapshot. It is taken anew for
    // each vertex and so includes the pieces made for earlier ones.
    QXTArray<NavGenTriangle*> walk;
    for (NavGenTriangle* triangle : mesh.triangles) walk.Add(triangle);
    for (NavGenTriangle* triangle : walk) {
      if (!mesh.Lists(triangle, triangle->id) || triangle->HasVertex(vertex)) continue;
      for (int edge = 0; edge < 3; ++edge) {
        const uint32_t code = NavGenTriangle::EdgeCode(edge);
        NavGenVertex* first = nullptr;
        NavGenVertex* second = nullptr;
        triangle->GetEdgeVertices(code, first, second);
        NiPoint3 closest;
        if (SegmentDistance(vertex->position, first->position, second->position, closest) >= reach) continue;
        vertex->position = closest;
        // The vertex has just moved, so the triangles that use it hold stale normals and areas
        // until recomputed.
        for (NavGenTriangle* own : vertex->triangles) own->ComputeNormalAndArea();
        SplitAtEdgeVertex(triangle, NavGenTriangle::OppositeCorner(code), code, vertex, splits, false);
        // At most one edge per triangle is split for a given vertex; the remaining edge codes
        // belong to the triangle as it was before the split.
        break;
      }
    }
  }
  // 3. The stitched vertices' triangles cut the mesh.
  QXTArray<NavGenTriangle*> copies;
  for (NavGenVertex* vertex : wide) AddCutterCopies(vertex->triangles, copies);
  IntersectTriangles(copies, false, &splits);
  DeleteTriangles(copies);
  // 4. And the pieces of those cuts that are still there.
  QXSimpleList<NavGenTriangle*> pieces;
  for (NavGenTriangle* triangle : splits) {
    if (mesh.Lists(triangle, triangle->id)) pieces.PushFront(triangle);
  }
  QXTArray<NavGenTriangle*> pieceCopies;
  AddCutterCopies(pieces, pieceCopies);
  IntersectTriangles(pieceCopies, false, nullptr);
  DeleteTriangles(pieceCopies);
  // 5.
  RemoveUnwalkableTriangles(90.0f, 32);
  mesh.ClassifyBoundaries();
  // The skirts are built after ClassifyBoundaries, in the same order as in RemoveOverlaps.
  CreateOverlapSkirts(kStitchSkirtDepth, CuttingTriangles);
  IntersectTriangles(CuttingTriangles, true, nullptr);
  CuttingTriangles.Clear(false);
  RepairTJunctions(NavGenParams::Get().HalfWeldDistance);
  RemoveCoveredTriangles(kStitchCoverReach, kStitchCoverInset, nullptr);
}
