// The triangle grid of navmesh generation over small working meshes.

#include "Mondrel/Pathfinding/NavMeshGeneration_Util.h"

#include <gtest/gtest.h>

#include <limits>

#include "Mondrel/Pathfinding/NavGenMesh.h"
#include "Mondrel/Pathfinding/NavGenTriangle.h"
#include "Mondrel/Pathfinding/NavGenVertex.h"
#include "QRNShared/Pathfinding/NavGenStatus.h"

namespace {

// Checks the two-dimensional bucket grid that finds triangles near a place: its extent, the
// clamping of cell indices, the buckets a triangle is entered in and the cached query. Triangles
// come from the shared generation mesh, which the fixture empties around each test. A grid takes
// its extent from the mesh's vertices when created, so triangles made afterwards can lie outside
// it.
class NavGenTriangleGridTest : public testing::Test {
 protected:
  void SetUp() override {
    NavGenMesh::Get().Clear();
    NavGenMesh::Get().ResetCounters();
  }
  void TearDown() override {
    NavGenMesh::Get().Clear();
    NavGenMesh::Get().ResetCounters();
    NavGenStatus::Reset();
  }
  static NavGenTriangle* T(NiPoint3 a, NiPoint3 b, NiPoint3 c) {
    NavGenMesh& mesh = NavGenMesh::Get();
    return mesh.FindOrCreateTriangle(mesh.FindOrCreateVertex(a, mesh.nextVertexId, false),
                                     mesh.FindOrCreateVertex(b, mesh.nextVertexId, false),
                                     mesh.FindOrCreateVertex(c, mesh.nextVertexId, false), nullptr, 0);
  }
};

TEST_F(NavGenTriangleGridTest, ExtentIsTheVerticesWidenedByTen) {
  NavGenTriangleGrid grid;
  // With no vertices the extent is only the widening around zero, and -1 shows that no query range
  // is cached yet.
  ASSERT_TRUE(grid.Create(20, NavGenMesh::Get().vertices));
  EXPECT_EQ(grid.MinX, -10.0f);
  EXPECT_EQ(grid.MaxY, 10.0f);
  EXPECT_EQ(grid.LastMinX, -1);
  // All x equal: the widening still gives a usable extent.
  T({5, 0, 0}, {5, 100, 0}, {5, 50, 10});
  ASSERT_TRUE(grid.CreateFilled(20, NavGenMesh::Get().triangles, NavGenMesh::Get().vertices));
  EXPECT_EQ(grid.MinX, -5.0f);
  EXPECT_EQ(grid.MaxX, 15.0f);
  EXPECT_EQ(grid.MinY, -10.0f);
  EXPECT_EQ(grid.MaxY, 110.0f);
  int32_t i, j;
  // The cells measure 20 / 20 = 1 by 120 / 20 = 6, so (5, 50) gives (5 + 5) / 1 = 10 and (50 + 10)
  // / 6 = 10.
  grid.CellIndex(5, 50, i, j);
  EXPECT_EQ(i, 10);
  EXPECT_EQ(j, 10);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  grid.CellIndex(nan, 1e38f, i, j);
  EXPECT_EQ(i, 0);
  EXPECT_EQ(j, 19);
  EXPECT_EQ(grid.GetCell(5, 50).GetSize(), 1u);
}

TEST_F(NavGenTriangleGridTest, TrianglesGoToEveryBucketTheyReachAndQueriesUseTheCache) {
  T({0, 0, 0}, {200, 0, 0}, {0, 200, 0});
  NavGenTriangleGrid grid;
  ASSERT_TRUE(grid.Create(20, NavGenMesh::Get().vertices));  // extent -10 .. 210: buckets of 11
  // Made after the grid, so x = -500 lies outside and clamps to column 0, while x = 5 falls in
  // column 1 (15 / 11).
  NavGenTriangle* outside = T({-500, 100, 0}, {5, 100, 0}, {5, 105, 0});
  NavGenTriangle* small = T({100, 100, 0}, {101, 100, 0}, {100, 101, 0});
  grid.Insert(outside);
  grid.Insert(small);
  EXPECT_TRUE(grid.GetCell(-10, 100).Contains(outside));
  EXPECT_TRUE(grid.GetCell(-400, 103).Contains(outside));
  EXPECT_TRUE(grid.GetCell(5, 100).Contains(outside));
  EXPECT_FALSE(grid.GetCell(50, 100).Contains(outside));

  NavGenTriangleGrid::TriangleArray out;
  grid.Query(*outside, out, true);
  EXPECT_EQ(out.GetSize(), 1u);
  out.Add(small);  // a marker: a cached query leaves the list alone
  grid.Query(*outside, out, true);
  EXPECT_EQ(out.GetSize(), 2u);
  grid.Query(*outside, out, false);
  EXPECT_EQ(out.GetSize(), 1u);
  grid.Query(*small, out, true);  // a range outside the cached one: refilled
  ASSERT_EQ(out.GetSize(), 1u);
  EXPECT_EQ(out[0], small);

  grid.Insert(small);
  // Each line list names a triangle once, although one spans two buckets and the other was
  // inserted twice.
  grid.BuildLineLists();
  EXPECT_EQ(grid.GetRow(0, 100).GetSize(), 2u);
  EXPECT_EQ(grid.GetColumn(100, 0).GetSize(), 1u);
  // Refill reads the mesh's list, so the big triangle, not inserted until now, appears as well.
  grid.Refill(NavGenMesh::Get().triangles);
  EXPECT_EQ(grid.GetCell(100, 100).GetSize(), 2u);  // the big triangle's box and the small one
  grid.Destroy();
  EXPECT_EQ(grid.Cells, nullptr);
}

}  // namespace
