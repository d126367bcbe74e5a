// The geometric tests the generation passes share, over small meshes built here.

#include "Mondrel/Pathfinding/NavMeshGenerator.h"

#include <gtest/gtest.h>

#include "Mondrel/Pathfinding/NavGenMesh.h"
#include "Mondrel/Pathfinding/NavGenParams.h"
#include "Mondrel/Pathfinding/NavGenTriangle.h"
#include "Mondrel/Pathfinding/NavGenVertex.h"
#include "Mondrel/Pathfinding/NavMeshGeneration_Util.h"
#include "NavGenMeshChecker.h"
#include "QRNShared/Pathfinding/NavGenStatus.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"

namespace {

// Checks the distance, hit and edge tests of NavGenTriangle and NavMeshGenerator against answers
// worked out by hand on small triangles. The triangles live in the shared NavGenMesh, so the
// fixture empties it and pins the snap distance around each test. V and T go through the mesh's
// find-or-create calls, so corners given at the same position share one vertex. A grid built over
// the mesh is a snapshot that a test refills after adding triangles, and loose triangles are
// released by the test that asked for them.
class NavMeshGeneratorGeometryTest : public testing::Test {
 protected:
  void SetUp() override {
    // The old value is kept for TearDown because the parameters are global. The expected codes
    // depend on 2.5: at 3.5 the inside point (3, 3) would lie near all three edges.
    m_savedSnap = NavGenParams::Get().SnapDistance;
    NavGenParams::Get().SnapDistance = 2.5f;
    NavGenMesh::Get().Clear();
    NavGenMesh::Get().ResetCounters();
  }
  void TearDown() override {
    NavGenMesh::Get().Clear();
    NavGenMesh::Get().ResetCounters();
    NavGenParams::Get().SnapDistance = m_savedSnap;
    NavGenStatus::Reset();
  }
  static NavGenVertex* V(float x, float y, float z = 0.0f) {
    NavGenMesh& mesh = NavGenMesh::Get();
    return mesh.FindOrCreateVertex({x, y, z}, mesh.nextVertexId, false);
  }
  static NavGenTriangle* T(NiPoint3 a, NiPoint3 b, NiPoint3 c) {
    return NavGenMesh::Get().FindOrCreateTriangle(V(a.x, a.y, a.z), V(b.x, b.y, b.z), V(c.x, c.y, c.z), nullptr, 0);
  }
  // A roof patch of about 2 x 2 units at height 5 over the point.
  static NavGenTriangle* Roof(float x, float y) { return T({x - 1, y - 1, 5}, {x + 1, y - 1, 5}, {x, y + 1, 5}); }

  float m_savedSnap = 2.5f;
};

TEST_F(NavMeshGeneratorGeometryTest, PointsSnapToEdgesAndCorners) {
  NavGenTriangle* triangle = T({0, 0, 0}, {10, 0, 0}, {0, 10, 0});
  struct Case {
    NiPoint3 point;
    uint32_t code;
    int result;
  };
  // A result of 1 names an edge, 2 a corner and 0 neither. (5, 1) is 1 from AB but 2.83 from BC,
  // so it is on AB alone. (9, 0.5) is 0.5 from AB and 0.35 from BC, which makes it their common
  // corner B. (5, 5.5) lies 0.35 outside BC and still snaps to it.
  const Case cases[] = {{{5, 1, 0}, NGE_AB, 1}, {{1, 0, 0}, NGC_A, 2}, {{9, 0.5f, 0}, NGC_B, 2},
                        {{5, 5.5f, 0}, NGE_BC, 1}, {{0.5f, 9, 0}, NGC_C, 2}, {{3, 3, 0}, 0, 0}};
  for (const Case& item : cases) {
    // Starting from 99 proves that the code is written, as 0, even for a point near no edge.
    uint32_t code = 99;
    float distances[3] = {};
    EXPECT_EQ(triangle->ClassifyPoint(item.point, code, distances), item.result) << item.point.x << "," << item.point.y;
    EXPECT_EQ(code, item.code) << item.point.x << "," << item.point.y;
  }
  uint32_t code = 0;
  // (5, 1) is about 5.1 from both A and B, so the edge itself is kept. (1, 0) is within 2.5 of A
  // and becomes that corner. 7 is no edge code and gives -1.
  EXPECT_EQ(triangle->SnapToEdgeEnd(NGE_AB, {5, 1, 0}, code), 1);
  EXPECT_EQ(code, uint32_t(NGE_AB));
  EXPECT_EQ(triangle->SnapToEdgeEnd(NGE_AB, {1, 0, 0}, code), 2);
  EXPECT_EQ(code, uint32_t(NGC_A));
  EXPECT_EQ(triangle->SnapToEdgeEnd(NGE_CA, {0, 9, 0}, code), 2);
  EXPECT_EQ(code, uint32_t(NGC_C));
  EXPECT_EQ(triangle->SnapToEdgeEnd(7, {0, 9, 0}, code), -1);
}

TEST_F(NavMeshGeneratorGeometryTest, VerticalSegmentsHitTrianglesEdgesIncluded) {
  NavGenTriangle* triangle = T({0, 0, 0}, {10, 0, 0}, {0, 10, 0});
  struct Case {
    NiPoint3 point;
    float reach;
    bool hit;
  };
  // The reach is signed: from z = 5, -10 runs down to -5 and crosses the triangle at 0, while -4
  // stops at 1. A reach of 0 hits just when the point already lies on the triangle.
  const Case cases[] = {{{2, 2, 5}, -10, true}, {{5, 0, 5}, -10, true},  {{2, 2, 5}, 10, false},
                        {{2, 2, -3}, 10, true}, {{11, 5, 5}, -10, false}, {{5, 1, 0}, 0, true},
                        {{5, 1, 1}, 0, false},  {{2, 2, 5}, -4, false}};
  for (const Case& item : cases) {
    EXPECT_EQ(NavMeshGenerator::VerticalSegmentHitsTriangle(item.point, *triangle, item.reach), item.hit)
        << item.point.x << "," << item.point.y << "," << item.point.z << " reach " << item.reach;
  }
}

TEST_F(NavMeshGeneratorGeometryTest, ATriangleIsCoveredOnlyWhenAllFourSamplesAre) {
  NavGenTriangle* floor = T({0, 0, 0}, {10, 0, 0}, {0, 10, 0});
  // The inset corner samples for an inset of 1.
  Roof(0.707f, 0.707f);
  // Each corner sample is the corner moved 1 unit toward the centroid: from (10, 0) the direction
  // is (-0.894, 0.447), which gives (9.106, 0.447).
  Roof(9.106f, 0.447f);
  Roof(0.447f, 9.106f);
  NavGenTriangleGrid grid;
  ASSERT_TRUE(grid.CreateFilled(20, NavGenMesh::Get().triangles, NavGenMesh::Get().vertices));
  EXPECT_FALSE(NavMeshGenerator::IsCovered(*floor, 10, 1, grid));  // the centroid is open
  Roof(3.333f, 3.333f);
  // The grid was filled before the fourth roof existed and has to take it in before the next
  // query.
  grid.Refill(NavGenMesh::Get().triangles);
  EXPECT_TRUE(NavMeshGenerator::IsCovered(*floor, 10, 1, grid));
  EXPECT_FALSE(NavMeshGenerator::IsCovered(*floor, 4, 1, grid));  // out of reach
  EXPECT_TRUE(CheckNavGenMesh());
}

TEST_F(NavMeshGeneratorGeometryTest, LongEdgesCentroidAndExitEdges) {
  NavGenTriangle* triangle = T({0, 0, 0}, {3, 0, 0}, {0, 4, 0});
  float length = 0;
  EXPECT_EQ(triangle->LongestEdgeOver(3.5f, length), uint32_t(NGE_BC));
  EXPECT_EQ(length, 5.0f);
  // The limit is strict: the longest edge measures exactly 5, so nothing is over it and the length
  // becomes -1.
  EXPECT_EQ(triangle->LongestEdgeOver(5.0f, length), 0u);
  EXPECT_EQ(length, -1.0f);
  T({0, 0, 10}, {1, 0, 10}, {0, 1, 10});
  QXTArray<NavGenLongEdge> records;
  // The small triangle's longest edge is about 1.41, so it leaves no record.
  EXPECT_EQ(NavMeshGenerator::CollectLongEdges(NavGenMesh::Get().triangles, records, 3.5f), 1u);
  ASSERT_EQ(records.GetSize(), 1u);
  EXPECT_EQ(records[0].triangle, triangle);
  EXPECT_EQ(records[0].triangleId, triangle->id);
  EXPECT_EQ(records[0].edgeCode, uint32_t(NGE_BC));
  NiPoint3 centre;
  triangle->Centroid(centre);
  // The centroid is the corner sum times 0.33333, not a division by 3, so x is about 0.99999
  // rather than 1.
  EXPECT_EQ(centre, NiPoint3(3.0f * 0.33333f, 4.0f * 0.33333f, 0.0f));

  NavGenTriangle* walk = T({0, 0, 0}, {10, 0, 0}, {0, 10, 0});
  EXPECT_EQ(NavMeshGenerator::FindExitEdge(*walk, 0, {2, 2, 0}, {10, 0, 0}), uint32_t(NGE_BC));
  // The path from x = -1 to 11 crosses CA at x = 0 and BC at x = 8. CA is passed as the edge of
  // entry, so it does not count as the exit.
  EXPECT_EQ(NavMeshGenerator::FindExitEdge(*walk, NGE_CA, {-1, 2, 0}, {12, 0, 0}), uint32_t(NGE_BC));
  EXPECT_EQ(NavMeshGenerator::FindExitEdge(*walk, 0, {2, 2, 0}, {1, 0, 0}), 0u);
}

TEST_F(NavMeshGeneratorGeometryTest, ChainsFollowNearlyCollinearVertices) {
  NavGenVertex* line[4] = {V(0, 0), V(10, 0.5f), V(20, 0), V(30, 0)};
  for (int k = 0; k < 3; ++k) {
    NavGenMesh::Get().FindOrCreateTriangle(line[k], line[k + 1], V(float(10 * k + 5), 20), nullptr, 0);
  }
  QXTArray<NavGenVertex*> visited;
  // line[1] lies 0.5 off the straight line, inside a tolerance of 1 and outside 0.25. The two ends
  // are not put in the visited list.
  EXPECT_TRUE(NavMeshGenerator::TraceVertexChain(1.0f, line[0], line[3], line[0], visited));
  ASSERT_EQ(visited.GetSize(), 2u);
  EXPECT_EQ(visited[0], line[1]);
  EXPECT_EQ(visited[1], line[2]);
  visited.Clear(false);
  EXPECT_FALSE(NavMeshGenerator::TraceVertexChain(0.25f, line[0], line[3], line[0], visited));
}

TEST_F(NavMeshGeneratorGeometryTest, AnExteriorCellGetsEightWallCutters) {
  QRNObjectCELL cell;
  cell.SetInterior(false);
  cell.SetGridCoordinates(0, 0);
  NavMeshGenerator generator(&cell);
  QXTArray<NavGenTriangle*> walls;
  generator.AddCellWallTriangles(walls);
  ASSERT_EQ(walls.GetSize(), 8u);
  // Four cell corners at two heights make the 8 vertices, and two triangles on each of the four
  // sides share them.
  EXPECT_EQ(NavGenMesh::Get().vertices.GetCount(), 8u);
  EXPECT_TRUE(NavGenMesh::Get().triangles.IsEmpty());
  for (NavGenTriangle* wall : walls) {
    EXPECT_EQ(wall->flags & NavGenTriangle::NGT_CUTTER, NavGenTriangle::NGT_CUTTER);
    EXPECT_EQ(wall->normal.z, 0.0f);
    EXPECT_NEAR(wall->area, 0.5f * 4096.0f * (generator.BoundsMax.z - generator.BoundsMin.z), 1e5f);
  }
  for (NavGenTriangle* wall : walls) {
    // The walls are not in the mesh's triangle list, so the test takes them off their vertices and
    // then frees them.
    wall->Unlink();
    NavGenTriangle::Free(wall);
  }
  QRNObjectCELL room;
  room.SetInterior(true);
  NavMeshGenerator inside(&room);
  walls.Clear(false);
  inside.AddCellWallTriangles(walls);
  EXPECT_EQ(walls.GetSize(), 0u);
}

}  // namespace
