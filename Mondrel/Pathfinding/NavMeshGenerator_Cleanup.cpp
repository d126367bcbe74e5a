// Cleanup passes: slivers off the outside, steep and unwalkable faces,
// triangles outside the cell or under its landscape, and orphan vertices.

#include <cmath>
#include <cstdio>

#include "Mondrel/Pathfinding/NavGenMesh.h"
#include "Mondrel/Pathfinding/NavGenTriangle.h"
#include "Mondrel/Pathfinding/NavGenVertex.h"
#include "Mondrel/Pathfinding/NavMeshGenerator.h"
#include "QRNShared/Pathfinding/NavGenStatus.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QXCore/QXMathConstants.h"
#include "QXPathfinding/QXNavmeshMath.h"

namespace {

// Trims the mesh that NavGenMesh::Get() shares between these passes, either by removing triangles
// or by setting flags on them for later use. Most removals happen in two steps: a walk over the
// list collects what must go, then a second loop removes it, so the list does not change under the
// walk. RemoveSmallOutsideTriangles removes as it walks and repairs its iterator instead. Removing
// triangles can strand vertices, so RemoveUnwalkableTriangles and DeleteTriangles finish with
// RemoveOrphanVertices, while the small-triangle and outside passes leave that to a separate call.
constexpr float kBorderMargin = 2.0f;

}  // namespace

// Builds a bit code: 1 for the maximum y side, 2 for minimum y, 4 for minimum x, 8 for maximum x.
// A corner of the cell carries two bits, such as 9 = 1 + 8. The margin is inclusive, and a vertex
// beyond the bounds counts as on the border too.
bool NavMeshGenerator::ClassifyBorderVertex(const NavGenVertex& vertex, uint32_t& code) const {
  const float x = vertex.position.x;
  const float y = vertex.position.y;
  const bool maxX = BoundsMax.x <= x + kBorderMargin;
  const bool minX = BoundsMin.x >= x - kBorderMargin;
  if (BoundsMax.y <= y + kBorderMargin) {
    code = maxX ? 9 : (minX ? 5 : 1);
  } else if (BoundsMin.y >= y - kBorderMargin) {
    code = maxX ? 10 : (minX ? 6 : 2);
  } else {
    code = maxX ? 8 : (minX ? 4 : 0);
  }
  return code != 0;
}

bool NavMeshGenerator::TriangleOnCellBorder(const NavGenTriangle& triangle) const {
  uint32_t a = 0, b = 0, c = 0;
  const int onBorder = int(ClassifyBorderVertex(*triangle.vertexA, a)) + int(ClassifyBorderVertex(*triangle.vertexB, b)) +
                       int(ClassifyBorderVertex(*triangle.vertexC, c));
  if (onBorder < 2) return false;
  // Two corners must share a side, not merely both be on the border: codes 9 and 8 share bit 8,
  // but 1 and 8 share nothing, as that edge cuts across the cell's corner.
  return (a & b) != 0 || (a & c) != 0 || (b & c) != 0;
}

// Looser than TriangleOnCellBorder: a single corner within the margin of a side, or past it, is
// enough.
bool NavMeshGenerator::TriangleNearCellBorder(const NavGenTriangle& triangle) const {
  const NavGenVertex* corners[3] = {triangle.vertexA, triangle.vertexB, triangle.vertexC};
  for (const NavGenVertex* corner : corners) {
    const NiPoint3& p = corner->position;
    if (BoundsMax.y <= p.y + kBorderMargin || BoundsMin.y >= p.y - kBorderMargin ||
        BoundsMax.x <= p.x + kBorderMargin || BoundsMin.x >= p.x - kBorderMargin) {
      return true;
    }
  }
  return false;
}

void NavMeshGenerator::RemoveSmallOutsideTriangles(float maxArea) {
  NavGenMesh& mesh = NavGenMesh::Get();
  std::snprintf(NavGenStatus::GetTextBuffer(), NavGenStatus::kTextSize,
                "NavMeshGeneration: Removing small outside triangles on %u triangles", mesh.triangles.GetCount());
  NavGenStatus::Restart();
  bool removed = true;
  // Removing a triangle can open a side of its neighbour, so the walk repeats until a whole pass
  // removes nothing.
  while (removed) {
    removed = false;
    uint32_t walked = 0;
    for (auto it = mesh.triangles.begin(); it != mesh.triangles.end();) {
      NavGenTriangle* triangle = *it;
      ++it;  // the next one before this one may go
      if (++walked % 50 == 0) NavGenStatus::Tick();
      if (triangle->area > maxArea || TriangleOnCellBorder(*triangle)) continue;
      const int open = int(triangle->CountNeighbours(NGE_AB) == 0) + int(triangle->CountNeighbours(NGE_BC) == 0) +
                       int(triangle->CountNeighbours(NGE_CA) == 0);
      // Two or three sides without a neighbour make a triangle a loose tip; with one open side it
      // is ordinary outline and stays.
      if (open < 2) continue;
      // Must be asked before Remove, since afterwards the list begins with another triangle.
      const bool head = triangle == *mesh.triangles.begin();
      NavGenTriangle::Remove(triangle);
      removed = true;
      // Removing the head moves the next item into the inline node.
      if (head) it = mesh.triangles.begin();
    }
  }
}

// Returns removed triangles plus removed orphan vertices, not triangles alone. Locked triangles
// stay whatever their slope or flags, and a zero flagMask leaves slope as the only test.
uint32_t NavMeshGenerator::RemoveUnwalkableTriangles(float maxAngleDegrees, uint16_t flagMask) {
  NavGenMesh& mesh = NavGenMesh::Get();
  const int32_t total = int32_t(mesh.triangles.GetCount());
  std::snprintf(NavGenStatus::GetTextBuffer(), NavGenStatus::kTextSize,
                "NavMeshGeneration: Removing Unwalkable triangles on %d triangles", total);
  NavGenStatus::Restart();
  const float limit = maxAngleDegrees * QXMath::kPi / 180.0f;
  QXTArray<NavGenTriangle*> doomed;
  int32_t index = 0;
  for (NavGenTriangle* triangle : mesh.triangles) {
    NavGenStatus::SetProgress(index++, total);
    if (triangle->locked != 0) continue;
    if (NavGenTriangle::Slope(triangle->normal) > limit || (triangle->flags & flagMask) != 0) doomed.Add(triangle);
  }
  const uint32_t removed = doomed.GetSize();
  for (NavGenTriangle* triangle : doomed) NavGenTriangle::Remove(triangle);
  return removed + RemoveOrphanVertices();
}

// Flags slopes strictly inside a band around vertical: 30 degrees gives 60 to 120, compared in
// radians. The flag is only set here, so marks from an earlier call remain.
void NavMeshGenerator::MarkSteepTriangles(const QXTArray<NavGenTriangle*>& triangles, float angleDegrees) {
  const float low = (90.0f - angleDegrees) * QXMath::kPi / 180.0f;
  const float high = (90.0f + angleDegrees) * QXMath::kPi / 180.0f;
  for (NavGenTriangle* triangle : triangles) {
    const float slope = NavGenTriangle::Slope(triangle->normal);
    if (low < slope && slope < high) triangle->flags |= NavGenTriangle::NGT_STEEP;
  }
}

uint32_t NavMeshGenerator::MarkSlivers(float maxRatio) {
  uint32_t marked = 0;
  for (NavGenTriangle* triangle : NavGenMesh::Get().triangles) {
    if ((triangle->flags & NavGenTriangle::NGT_DEGENERATE) != 0) continue;
    NavGenStatus::Tick();
    const NavGenVertex* corners[3] = {triangle->vertexA, triangle->vertexB, triangle->vertexC};
    float smallest = maxRatio;
    bool found = false;
    for (int k = 0; k < 3; ++k) {
      const NiPoint3& p = corners[k]->position;
      const NiPoint3& q = corners[(k + 1) % 3]->position;
      const NiPoint3& r = corners[(k + 2) % 3]->position;
      const float span = (r - q).Length();
      // A zero-length side would divide by zero below; written this way, the test skips a NaN
      // length as well.
      if (!(span > 0.0f)) continue;
      const float ratio = QXNavmeshMath::DistanceToSegment(p, q, r, nullptr, nullptr) / span;
      if (!(ratio < maxRatio)) continue;
      NiPoint3 u = q - p;
      NiPoint3 w = r - p;
      u.Unitize();
      w.Unitize();
      // The corner must also lie between the side's ends, nearly straight at over about 179
      // degrees. A corner 0.2 off the middle of a side 100 long gives ratio 0.002 and cosine about
      // -0.99997, so it passes if maxRatio is above 0.002.
      if (u.Dot(w) < -0.9999f && (!found || ratio < smallest)) {
        smallest = ratio;
        found = true;
      }
    }
    if (found) {
      triangle->flags |= NavGenTriangle::NGT_SLIVER;
      ++marked;
    }
  }
  return marked;
}

uint32_t NavMeshGenerator::RemoveOutsideTriangles(const NiPoint3& minXY, const NiPoint3& maxXY, bool testLand) {
  QRNObjectLAND* land = Cell != nullptr ? Cell->GetOrCreateLand() : nullptr;
  NavGenMesh& mesh = NavGenMesh::Get();
  QXTArray<NavGenTriangle*> doomed;
  for (NavGenTriangle* triangle : mesh.triangles) {
    NavGenStatus::Tick();
    const NiPoint3 corners[3] = {triangle->vertexA->position, triangle->vertexB->position, triangle->vertexC->position};
    bool outside = false;
    for (const NiPoint3& p : corners) {
      // One corner beyond the rectangle condemns the whole triangle; a corner exactly on its edge
      // is still inside.
      if (p.x < minXY.x || p.x > maxXY.x || p.y < minXY.y || p.y > maxXY.y) outside = true;
    }
    if (!outside && testLand && land != nullptr) {
      // The landscape test starts from the opposite assumption: the triangle goes only if all
      // three samples lie below the ground, and one sample at or above it, or without a height,
      // keeps it.
      outside = true;
      for (int k = 0; k < 3 && outside; ++k) {
        // The weights sum to 1 and pull each sample inward from its corner: x values 0, 16 and 16
        // give 2 for the first.
        const NiPoint3 sample = corners[k] * 0.875f + corners[(k + 1) % 3] * 0.0625f + corners[(k + 2) % 3] * 0.0625f;
        float height = 0.0f;
        if (!land->GetHeightAt(sample.x, sample.y, height) || !(height > sample.z)) outside = false;
      }
    }
    if (outside) doomed.Add(triangle);
  }
  for (NavGenTriangle* triangle : doomed) NavGenTriangle::Remove(triangle);
  return doomed.GetSize();
}

uint32_t NavMeshGenerator::RemoveOrphanVertices() {
  NavGenMesh& mesh = NavGenMesh::Get();
  QXTArray<NavGenVertex*> orphans;
  for (NavGenVertex* vertex : mesh.vertices) {
    NavGenStatus::Tick();
    if (vertex->neighbours.IsEmpty()) orphans.Add(vertex);
  }
  for (NavGenVertex* vertex : orphans) {
    // Unlinked before it is freed, so the mesh's list does not keep a pointer to a freed vertex.
    vertex->Unlink();
    NavGenVertex::Free(vertex);
  }
  return orphans.GetSize();
}

// Null entries are skipped, but a triangle listed twice would be passed to Remove twice. The
// result counts the orphan vertices removed, not the triangles.
uint32_t NavMeshGenerator::DeleteTriangles(QXTArray<NavGenTriangle*>& triangles) {
  for (NavGenTriangle* triangle : triangles) {
    if (triangle != nullptr) NavGenTriangle::Remove(triangle);
  }
  // The caller's array comes back empty, so it holds no pointers to removed triangles.
  triangles.Clear(true);
  return RemoveOrphanVertices();
}

// Empties only the raw arrays; the triangles and vertices in NavGenMesh are not touched.
void NavMeshGenerator::FreeRawArrays() {
  RawVertices.Clear(true);
  RawTriangles.Clear(true);
}
