// QXNavmesh's grid operations.

#include <algorithm>
#include <cfloat>

#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXPathfinding/FindTriangleForLocationFilter.h"
#include "QXPathfinding/QXNavmesh.h"
#include "QXPathfinding/QXNavmeshMath.h"

namespace {

// A cell corner counts only where the triangle lies at most this far above the grid's lowest point.
constexpr float kCornerDepthLimit = 180.0f;

}  // namespace

// Turns the triangle's bounding box into an inclusive range of cells. The heights are left 0
// because the cell lookup reads only x and y. On false the four outputs are not set, so callers
// must skip the triangle.
bool QXNavmesh::GetTriangleCellRange(uint32_t triangle, int32_t& minX, int32_t& minY, int32_t& maxX,
                                     int32_t& maxY) const {
  NiPoint3 v[3];
  if (!GetTriangleVertices(triangle, v[0], v[1], v[2])) return false;
  const NiPoint3 low{std::min({v[0].x, v[1].x, v[2].x}), std::min({v[0].y, v[1].y, v[2].y}), 0.0f};
  const NiPoint3 high{std::max({v[0].x, v[1].x, v[2].x}), std::max({v[0].y, v[1].y, v[2].y}), 0.0f};
  m_grid.GetCellCoordinates(low, minX, minY);
  m_grid.GetCellCoordinates(high, maxX, maxY);
  return true;
}

// Lists each triangle of first to last, last included, in every cell of its bounding box, without
// the finer test BuildGrid makes, so a triangle may stand in cells it only comes near. The bounds
// are not widened: a triangle beyond them is clamped into the border cells. Nothing checks whether
// a triangle is already listed.
void QXNavmesh::AddTrianglesToGrid(uint32_t first, uint32_t last) {
  if (m_grid.GetCellsPerSide() == 0) {
    QX_ASSERT_FILE(QX_NAVMESH_FILE, false,
                   "Can't add triangles to an invalid grid, make sure you set the bounds first");
    return;
  }
  for (uint32_t t = first; t <= last && t < kNone; ++t) {
    int32_t minX, minY, maxX, maxY;
    if (!GetTriangleCellRange(t, minX, minY, maxX, maxY)) continue;
    for (int32_t iy = minY; iy <= maxY; ++iy) {
      for (int32_t ix = minX; ix <= maxX; ++ix) m_grid.GetCellAt(ix, iy)->Add(uint16_t(t));
    }
  }
}

// Works out the cells again from the current vertices, so it must run before those vertices move
// and while the grid still has the bounds the triangles were added with. Otherwise entries stay
// behind in cells outside the new range.
void QXNavmesh::RemoveTrianglesFromGrid(uint32_t first, uint32_t last) {
  if (m_grid.GetCellsPerSide() == 0) {
    QX_ASSERT_FILE(QX_NAVMESH_FILE, false, "Can't remove triangles from invalid grid, Make sure you set bounds first");
    return;
  }
  for (uint32_t t = first; t <= last && t < kNone; ++t) {
    int32_t minX, minY, maxX, maxY;
    if (!GetTriangleCellRange(t, minX, minY, maxX, maxY)) continue;
    for (int32_t iy = minY; iy <= maxY; ++iy) {
      for (int32_t ix = minX; ix <= maxX; ++ix) {
        QXNavmeshGrid::Cell& cell = *m_grid.GetCellAt(ix, iy);
        const uint32_t at = cell.Find(uint16_t(t), 0);
        // A miss is normal: BuildGrid leaves a triangle out of cells of its box that it does not
        // touch. RemoveFast fills the gap from the end, so a cell's list does not stay in index
        // order.
        if (at != QXTArrayBase::kInvalidIndex) cell.RemoveFast(at, 1);
      }
    }
  }
}

// Tests whether the triangle's footprint meets one cell, starting with plain index comparisons.
// The later steps cover the cases with no vertex in the cell: a cell lying under the triangle, and
// an edge passing through. cellX and cellY must be the grid coordinates of the same v.
bool QXNavmesh::IsTriangleInCell(uint32_t triangle, int32_t ix, int32_t iy, const NiPoint3 v[3],
                                 const int32_t cellX[3], const int32_t cellY[3]) const {
  // 1. The cell of a vertex.
  for (int k = 0; k < 3; ++k) {
    if (cellX[k] == ix && cellY[k] == iy) return true;
  }
  // Listed around the outline, so that each corner and the next form a side for step 4, and
  // corners 0 and 2 are the low and high ends for step 2.
  const NiPoint3 corners[4] = {m_grid.GetCellCorner(ix, iy), m_grid.GetCellCorner(ix + 1, iy),
                               m_grid.GetCellCorner(ix + 1, iy + 1), m_grid.GetCellCorner(ix, iy + 1)};
  // 2. A vertex inside the closed cell.
  for (int k = 0; k < 3; ++k) {
    // Catches vertices on a shared border. With cells 10 wide, a vertex at offset 10 has index 1,
    // yet it also touches cell 0, whose closed range ends at 10.
    if (v[k].x >= corners[0].x && v[k].x <= corners[2].x && v[k].y >= corners[0].y && v[k].y <= corners[2].y) {
      return true;
    }
  }
  // 3. A corner under the triangle, no more than the limit below its surface.
  const FindTriangleForLocationFilterCheckDeltaZ filter(FLT_MAX, kCornerDepthLimit);
  const NiPoint3 cornerOrder[4] = {corners[0], corners[1], corners[3], corners[2]};
  for (const NiPoint3& corner : cornerOrder) {
    float difference;
    if (IsPointOverTriangle(triangle, corner, filter, difference)) return true;
  }
  // 4. A side of the cell (bottom, right, top, left) crossing an edge.
  for (int side = 0; side < 4; ++side) {
    for (int edge = 0; edge < 3; ++edge) {
      if (QXNavmeshMath::SegmentsCrossXY(corners[side], corners[(side + 1) % 4], v[edge], v[(edge + 1) % 3])) {
        return true;
      }
    }
  }
  return false;
}

// Discards the old grid and builds it anew from all triangles. They are added in rising order, so
// each cell's list starts out sorted by index.
void QXNavmesh::BuildGrid() {
  MemoryContextTracker scope(kMemoryContext, true, QX_NAVMESH_FILE, __LINE__);
  // 1. Start from an empty grid; without triangles it stays invalid.
  m_grid.Clear();
  if (m_triangles.IsEmpty()) return;
  // 2. Bounds over the navmesh.
  NiPoint3 minimum;
  NiPoint3 maximum;
  // The grid was cleared above, so a failure here leaves it invalid as well.
  if (!GetBounds(minimum, maximum)) return;
  m_grid.SetBounds(minimum, maximum, m_triangles.GetSize());
  // 3. Each triangle into the cells its footprint touches.
  for (uint32_t t = 0; t < m_triangles.GetSize(); ++t) {
    if (t >= kNone) {
      QX_ASSERT_FILE(QX_NAVMESH_FILE, false, "Invalid triangle index");
      break;
    }
    NiPoint3 v[3];
    if (!GetTriangleVertices(t, v[0], v[1], v[2])) continue;
    int32_t cellX[3];
    int32_t cellY[3];
    for (int k = 0; k < 3; ++k) m_grid.GetCellCoordinates(v[k], cellX[k], cellY[k]);
    const int32_t minX = std::min({cellX[0], cellX[1], cellX[2]});
    const int32_t maxX = std::max({cellX[0], cellX[1], cellX[2]});
    const int32_t minY = std::min({cellY[0], cellY[1], cellY[2]});
    const int32_t maxY = std::max({cellY[0], cellY[1], cellY[2]});
    // A box within a single cell needs no overlap tests.
    if (minX == maxX && minY == maxY) {
      m_grid.GetCellAt(minX, minY)->Add(uint16_t(t));
      continue;
    }
    for (int32_t ix = minX; ix <= maxX; ++ix) {
      for (int32_t iy = minY; iy <= maxY; ++iy) {
        // The box alone covers too much: a thin triangle running diagonally from cell (0, 0) to
        // cell (2, 2) has a box of 9 cells but may never touch (2, 0) or (0, 2).
        if (IsTriangleInCell(t, ix, iy, v, cellX, cellY)) m_grid.GetCellAt(ix, iy)->Add(uint16_t(t));
      }
    }
  }
}

// Appends the triangles listed in the cells between a and b. a must be the low corner and b the
// high one in both x and y, since the loops only count upwards and a reversed pair of cells yields
// nothing. Points outside the grid are clamped to border cells. The results are candidates that
// share a cell with the box, not triangles proven to touch it.
void QXNavmesh::CollectGridTriangles(const NiPoint3& a, const NiPoint3& b, QXTArray<uint16_t>& out) const {
  if (m_grid.GetCellsPerSide() == 0) {
    QX_ASSERT_FILE(QX_NAVMESH_FILE, false, "Invalid Navmesh Grid");
    return;
  }
  int32_t minX, minY, maxX, maxY;
  m_grid.GetCellCoordinates(a, minX, minY);
  m_grid.GetCellCoordinates(b, maxX, maxY);
  const uint32_t start = out.GetSize();
  for (int32_t iy = minY; iy <= maxY; ++iy) {
    for (int32_t ix = minX; ix <= maxX; ++ix) {
      for (uint16_t t : *m_grid.GetCellAt(ix, iy)) out.Add(t);
    }
  }
  if (out.GetSize() - start < 2) return;
  // Sorting only the part added here puts repeats side by side and leaves what the caller already
  // had in out alone.
  std::sort(out.GetData() + start, out.GetData() + out.GetSize());
  // From the top down: a repeat takes the last element, which is larger than
  // everything still below it, so every index stays once.
  for (uint32_t i = out.GetSize() - 1; i > start; --i) {
    // Sorted 3, 5, 5, 7: at i = 2 the second 5 is replaced by the 7, leaving 3, 5, 7. The result
    // need not stay sorted: 3, 3, 5, 7 ends as 3, 7, 5.
    if (out.GetData()[i] == out.GetData()[i - 1]) out.RemoveFast(i, 1);
  }
}
