#include "QXPathfinding/QXNavmeshGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "NavmeshTestSupport.h"
#include "QXCore/AssertionCapture.h"

namespace {

bool Lists(const QXNavmeshGrid& grid, int32_t ix, int32_t iy, uint16_t triangle) {
  return grid.GetCellAt(ix, iy)->Contains(triangle);
}

TEST(QXNavmeshGrid, CellsPerSideGrowWithTheTriangleCount) {
  const uint32_t counts[] = {16, 17, 49, 50, 500, 600};
  const int32_t sides[] = {1, 2, 2, 3, 12, 12};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(QXNavmeshGrid::GetCellsPerSideFor(counts[i]), sides[i]) << counts[i];
}

TEST(QXNavmeshGrid, PointsOnTheMaximumAreInsideAndBeyondOnlyClamped) {
  QXNavmeshGrid grid;
  EXPECT_FALSE(grid.IsValid());
  grid.SetBounds({0, 0, 0}, {300, 300, 10}, 100);
  ASSERT_EQ(grid.GetCellsPerSide(), 4);
  EXPECT_EQ(grid.GetCell({300, 10, 0}), grid.GetCellAt(3, 0));
  EXPECT_EQ(grid.GetCell({300.5f, 10, 0}), nullptr);
  int32_t ix, iy;
  grid.GetCellCoordinates({900, -50, 0}, ix, iy);
  EXPECT_EQ(ix, 3);
  EXPECT_EQ(iy, 0);
  EXPECT_EQ(grid.GetCellCorner(1, 2), NiPoint3(75, 150, 0));
  EXPECT_EQ(grid.GetCellByIndex(16), nullptr);
  // SetBounds again frees the earlier cells itself.
  grid.GetCellAt(0, 0)->Add(3);
  grid.SetBounds({0, 0, 0}, {300, 300, 10}, 10);
  EXPECT_TRUE(grid.GetCellAt(0, 0)->IsEmpty());
  // A zero-width extent and a coordinate that is not a number give column 0.
  grid.SetBounds({5, 0, 0}, {5, 300, 0}, 100);
  grid.GetCellCoordinates({5, 299, 0}, ix, iy);
  EXPECT_EQ(ix, 0);
  EXPECT_EQ(iy, 3);
  grid.GetCellCoordinates({std::nanf(""), INFINITY, 0}, ix, iy);
  EXPECT_EQ(ix, 0);
  EXPECT_EQ(iy, 0);
  grid.Clear();
  EXPECT_FALSE(grid.IsValid());
}

TEST(QXNavmeshGrid, BuildListsTrianglesBySideCrossingsAndLowCorners) {
  // 20 triangles give 2 x 2 cells over 0..400.
  TestNavmesh mesh;
  mesh.BuildQuadStrip(10, 40.0f);
  // A long thin triangle across cell (1, 0) without a vertex in it.
  const uint16_t p = mesh.AddVertex({150, 20, 0});
  const uint16_t q = mesh.AddVertex({205, 390, 0});
  const uint16_t r = mesh.AddVertex({215, 399, 0});
  QXNavmeshTriangle thin;
  thin.vertices[0] = p; thin.vertices[1] = q; thin.vertices[2] = r;
  mesh.AddTriangle(thin);
  mesh.BuildGrid();
  const QXNavmeshGrid& grid = mesh.GetGrid();
  ASSERT_EQ(grid.GetCellsPerSide(), 2);
  EXPECT_TRUE(Lists(grid, 0, 0, 0));
  EXPECT_FALSE(Lists(grid, 1, 0, 0));
  EXPECT_TRUE(Lists(grid, 1, 1, 20));
  EXPECT_TRUE(Lists(grid, 0, 1, 20));
  EXPECT_FALSE(Lists(grid, 1, 0, 20));

  // A big triangle over a whole cell is listed through a corner only when
  // it lies within 180 units above the grid's lowest point.
  for (float height : {150.0f, 250.0f}) {
    TestNavmesh big;
    big.AddVertex({0, 0, 0});
    big.AddVertex({1000, 0, 0});
    big.AddVertex({0, 1000, 0});
    big.AddVertex({-2000, -2000, height});
    big.AddVertex({3000, -2000, height});
    big.AddVertex({-2000, 3000, height});
    for (uint16_t i = 0; i < 101; ++i) {
      QXNavmeshTriangle t;
      t.vertices[0] = 0; t.vertices[1] = 1; t.vertices[2] = 2;
      if (i == 100) { t.vertices[0] = 3; t.vertices[1] = 4; t.vertices[2] = 5; }
      big.AddTriangle(t);
    }
    big.BuildGrid();
    // Cell (1, 1) of the 4 x 4 grid over -2000..3000 holds no vertex of the
    // big triangle and no side crosses it.
    ASSERT_EQ(big.GetGrid().GetCellsPerSide(), 4);
    EXPECT_EQ(Lists(big.GetGrid(), 1, 1, 100), height < 180.0f) << height;
    EXPECT_TRUE(Lists(big.GetGrid(), 0, 0, 100));
  }
}

TEST(QXNavmeshGrid, CollectGivesEachTriangleOnceAndInvalidGridsAreReported) {
  AssertionCapture capture;
  TestNavmesh mesh;
  QXTArray<uint16_t> found;
  mesh.CollectGridTriangles({0, 0, 0}, {1, 1, 0}, found);
  mesh.AddTrianglesToGrid(0, 0);
  mesh.RemoveTrianglesFromGrid(0, 0);
  EXPECT_EQ(capture.Count("Invalid Navmesh Grid"), 1);
  EXPECT_EQ(capture.Count("Can't add triangles to an invalid grid, make sure you set the bounds first"), 1);
  EXPECT_EQ(capture.Count("Can't remove triangles from invalid grid, Make sure you set bounds first"), 1);
  mesh.BuildQuadStrip(30, 10.0f);
  mesh.BuildGrid();
  mesh.CollectGridTriangles({0, 0, 0}, {300, 10, 0}, found);
  std::set<uint16_t> unique(found.begin(), found.end());
  EXPECT_EQ(found.GetSize(), 60u);
  EXPECT_EQ(unique.size(), 60u);
  // Removing and adding again puts a triangle back in the same cells.
  mesh.RemoveTrianglesFromGrid(0, 59);
  for (int32_t i = 0; i < mesh.GetGrid().GetCellCount(); ++i) EXPECT_TRUE(mesh.GetGrid().GetCellByIndex(i)->IsEmpty());
  mesh.AddTrianglesToGrid(0, 59);
  found.Clear(false);
  mesh.CollectGridTriangles({0, 0, 0}, {300, 10, 0}, found);
  EXPECT_EQ(found.GetSize(), 60u);
}

}  // namespace
