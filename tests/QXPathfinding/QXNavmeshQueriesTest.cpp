/*
 * Checks the read-side queries of a navmesh: which triangle lies under or nearest a point, the
 * surface height there, and what lies across an edge inside a mesh or through a portal to another
 * one. PortalWorld links two meshes in both directions and registers their infos in a map, so that
 * a portal's navmesh ID can lead to the mesh behind it. The cases then ask about good links, spoil
 * the portals to check the exact reports, and finally cut the links. A PathingReportCapture set up
 * first in each test makes sure that only the expected reports appear.
 */
#include <gtest/gtest.h>

#include "NavmeshTestSupport.h"
#include "QXPathfinding/FindTriangleForLocationFilter.h"
#include "QXPathfinding/QXFastNavmeshEdgeHandle.h"
#include "QXPathfinding/QXFastNavmeshEdgeLocation.h"
#include "QXPathfinding/QXFastNavmeshInfoEdgeHandle.h"

namespace {

// Stands for both "no triangle found" and an edge link that leads nowhere.
constexpr uint16_t kNone = 0xFFFF;

// A 3 x 3 navmesh (ID 1, in cell 5) whose triangle 4 leads through its right
// edge into triangle 1 of a one-square navmesh (ID 2) beside it.
struct PortalWorld {
  // Runs after the members are built, so both meshes and infos exist by now.
  PortalWorld() {
    left.BuildQuadGrid(3);
    right.BuildQuadGrid(1, 100.0f, 0.0f, 300.0f);
    auto* cell = new TestPathingCell;
    cell->m_id = 5;
    left.SetPathingCell(cell);
    // The portal is set from both sides: triangle 4, edge 1 of navmesh 1 and triangle 1, edge 2 of
    // navmesh 2 name each other. An edge lookup fails if the far side does not point back.
    left.SetPortal(4, 1, 2, 1);
    right.SetPortal(1, 2, 1, 4);
    QXNavmeshInfo* infos[] = {&leftInfo, &rightInfo};
    TestNavmesh* meshes[] = {&left, &right};
    for (int i = 0; i < 2; ++i) {
      // The world's own reference: counted pointers never free its members.
      ++*meshes[i]->GetRefCountWord();
      infos[i]->m_navmeshID = meshes[i]->GetNavmeshID();
      infos[i]->m_navmesh = meshes[i];
      meshes[i]->SetNavmeshInfo(infos[i]);
      map.Add(*infos[i]);
    }
  }
  // The info links are cleared while the world's extra reference on each mesh still stands, and
  // only then is that reference given back. The meshes are members, so no count may reach zero and
  // delete them.
  ~PortalWorld() {
    leftInfo.m_navmesh = nullptr;
    rightInfo.m_navmesh = nullptr;
    --*left.GetRefCountWord();
    --*right.GetRefCountWord();
  }
  // Declared first, so it is built before the map, meshes and infos and destroyed after them.
  TestPathing pathing;
  TestNavmeshInfoMap map;
  TestNavmesh left{1};
  TestNavmesh right{2};
  QXNavmeshInfo leftInfo;
  QXNavmeshInfo rightInfo;
};

TEST(QXNavmeshQueries, TrianglesUnderPointsFollowTheFiltersAndTheFallbacks) {
  PathingReportCapture capture;
  PortalWorld world;
  struct Case {
    const char* name;
    NiPoint3 point;
    // The result of the plain lookup under the point, kNone if it fails. The closest-triangle
    // lookup still answers in those cases, with its inside flag false.
    uint16_t found;
    uint16_t closest;
    bool inside;
  } const cases[] = {
      {"on the shared diagonal: the first listed", {50, 50, 5}, 0, 0, true},
      {"over the upper triangle", {25, 75, 0}, 1, 1, true},
      {"50 below is within 64", {25, 75, -50}, 1, 1, true},
      {"70 below", {25, 75, -70}, kNone, 1, false},
      {"200 above: the nearest centroid", {25, 75, 200}, kNone, 1, false},
      {"outside the grid: the nearest centroid of all", {-500, -500, 0}, kNone, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(world.left.FindTriangleDefault(c.point), c.found);
    EXPECT_EQ(world.left.HasTriangleAt(c.point), c.found != kNone);
    // Both outputs start with values the call must not leave behind, so an output it never writes
    // fails the checks.
    uint16_t triangle = 77;
    bool inside = !c.inside;
    ASSERT_TRUE(world.left.FindClosestTriangle(c.point, world.pathing.GetDefaultFilter(), triangle, inside));
    EXPECT_EQ(triangle, c.closest);
    EXPECT_EQ(inside, c.inside);
  }
  float height = 0;
  // The surface is at z = 0, 30 below the point: within reach for limits of 50, out of reach for
  // limits of 10.
  EXPECT_TRUE(world.left.FindSurfaceHeight({25, 75, 30}, 50, 50, height));
  EXPECT_EQ(height, 0.0f);
  EXPECT_FALSE(world.left.FindSurfaceHeight({25, 75, 30}, 10, 10, height));
  NiPoint3 centre;
  world.left.GetTriangleCircumcenterXY(0, centre);
  // A right triangle has its circumcentre at the middle of its longest side, here the diagonal
  // from (0, 0) to (100, 100).
  EXPECT_EQ(centre, NiPoint3(50, 50, 0));
  EXPECT_TRUE(capture.m_reports.empty());
}

TEST(QXNavmeshQueries, StackedWaterAndFlatTrianglesAnswerAsTheirFiltersSay) {
  PathingReportCapture capture;
  TestPathing pathing;
  TestNavmesh mesh(9);
  // Gives vertices 0 to 2 at z = 0 and 3 to 5 at z = 20, two equal triangles one above the other.
  for (float z : {0.0f, 20.0f}) {
    mesh.AddVertex({0, 0, z});
    mesh.AddVertex({100, 0, z});
    mesh.AddVertex({0, 100, z});
  }
  mesh.AddVertex({200, 0, 0});
  QXNavmeshTriangle low, high, flat;
  low.vertices[0] = 0; low.vertices[1] = 1; low.vertices[2] = 2;
  low.flags = QXNavmeshTriangle::kWater;
  high.vertices[0] = 3; high.vertices[1] = 4; high.vertices[2] = 5;
  // Vertices 0, 1 and 6 all lie on y = 0, so this triangle has no area; the height query and the
  // exit step below both have to cope with that.
  flat.vertices[0] = 0; flat.vertices[1] = 1; flat.vertices[2] = 6;
  mesh.AddTriangle(low);
  mesh.AddTriangle(high);
  mesh.AddTriangle(flat);
  mesh.BuildGrid();
  // 30 above the first listed and 10 above the second: the search stops at the first.
  EXPECT_EQ(mesh.FindTriangleDefault({10, 10, 30}), 0);
  float height = 0;
  EXPECT_TRUE(mesh.GetHeightOnTriangle(1, {10, 10, 0}, height));
  EXPECT_EQ(height, 20.0f);
  EXPECT_FALSE(mesh.GetHeightOnTriangle(2, {10, 0, 0}, height));
  // Triangle 0 is water at z = 0. With both values at 10 a point 5 above it passes and one 15
  // above fails, while below the surface 60 still passes and 70 does not, so the two directions
  // have different limits.
  FindTriangleForLocationFilterGroundHeight ground(10.0f);
  ground.m_depthLimit = 10.0f;
  struct Case {
    float z;
    bool accepted;
  } const cases[] = {{5, true}, {15, false}, {-60, true}, {-70, false}};
  for (const Case& c : cases) {
    float difference;
    EXPECT_EQ(mesh.IsPointOverTriangle(0, {10, 10, c.z}, ground, difference), c.accepted) << c.z;
  }
  // The collinear triangle keeps the start on its edge lines after the nudge.
  QXFastNavmeshEdgeLocation location{&mesh, 2, -1, {}};
  // The call moves start as well as reading it. The centroid is at x = (0 + 100 + 200) / 3 = 100,
  // also on y = 0, so a move from 50 to 50.5 heads towards it without leaving the line of the
  // edges.
  NiPoint3 start(50, 0, 0);
  bool endOnEdge = false;
  mesh.FindExitEdgeStep(location, start, {50, 100, 0}, endOnEdge);
  EXPECT_EQ(start, NiPoint3(50.5f, 0, 0));
  EXPECT_EQ(capture.Count("Possible degenerate triangle detected: Navmesh (00000009), Triangle 2"), 1);
}

TEST(QXNavmeshQueries, EdgesAcrossReachInteriorNeighboursAndPortalPartners) {
  PathingReportCapture capture;
  PortalWorld world;
  QXNavmesh* navmesh = nullptr;
  uint16_t other = 0;
  int32_t edge = -1;
  // Edge 1 of triangle 0 is the right side of the first square, x = 100. Across it lies the upper
  // triangle of the next square, 3, whose left side is its edge 2.
  ASSERT_TRUE(world.left.GetMatchingEdge(0, 1, navmesh, other, edge));
  EXPECT_EQ(navmesh, &world.left);
  EXPECT_EQ(other, 3);
  EXPECT_EQ(edge, 2);
  // Edge 0 runs along the bottom border of the grid, where there is neither neighbour nor portal,
  // so the lookup fails without a report.
  EXPECT_FALSE(world.left.GetMatchingEdge(0, 0, navmesh, other, edge));
  QXTSmartPointer<QXNavmesh> held;
  ASSERT_TRUE(world.left.GetMatchingEdge(4, 1, held, other, edge));
  EXPECT_EQ(held.Get(), &world.right);
  EXPECT_EQ(other, 1);
  EXPECT_EQ(edge, 2);
  QXFastNavmeshInfoEdgeHandle byInfo;
  ASSERT_TRUE(QXNavmesh::GetMatchingEdge(QXFastNavmeshInfoEdgeHandle{&world.leftInfo, 4, 1}, byInfo));
  EXPECT_EQ(byInfo.info, &world.rightInfo);
  EXPECT_EQ(byInfo.triangle, 1);
  QXFastNavmeshEdgeHandle handle;
  // A handle without a navmesh is refused with a report, the only one this test allows.
  EXPECT_FALSE(QXNavmesh::GetMatchingEdge(QXFastNavmeshEdgeHandle{nullptr, 0, 0}, handle));
  EXPECT_EQ(capture.Count("QXNavmesh::GetMatchingTri() - We're trying to get matching edge for edge with no navmesh"),
            1);
  ASSERT_TRUE(world.left.GetMatchingTri(4, 1, navmesh, other));
  EXPECT_EQ(navmesh, &world.right);
  EXPECT_EQ(other, 1);
  NiPoint2 crossing;
  EXPECT_EQ(world.left.FindExitEdgeXY(0, -1, {75, 25}, {150, 25}, crossing), 1);
  EXPECT_EQ(crossing, NiPoint2(100, 25));
  // Coming in across that edge is no exit.
  EXPECT_EQ(world.left.FindExitEdgeXY(0, -1, {150, 25}, {75, 25}, crossing), -1);
  uint16_t triangle = 0;
  // The nearest border is the bottom of the second square, 50 away: edge 0 of triangle 2.
  EXPECT_TRUE(world.left.FindNearestOpenEdge({150, -50, 0}, 100, triangle, edge, false));
  EXPECT_EQ(triangle, 2);
  EXPECT_EQ(edge, 0);
  // The portal edge beside the point is not open.
  EXPECT_TRUE(world.left.FindNearestOpenEdge({350, 50, 0}, 100, triangle, edge, true));
  EXPECT_EQ(triangle, 4);
  EXPECT_EQ(edge, 0);
  TestNavmesh empty;
  EXPECT_FALSE(empty.FindNearestOpenEdge({0, 0, 0}, 100, triangle, edge, false));
  EXPECT_EQ(capture.m_reports.size(), 1u);
}

TEST(QXNavmeshQueries, BrokenPortalsAreReportedAndAnswerNothing) {
  PathingReportCapture capture;
  // In each row tri is the report expected from GetMatchingTri, null where that call succeeds, and
  // edge is the one from GetMatchingEdge.
  struct Case {
    const char* name;
    uint32_t navmeshID;
    uint16_t triangle;
    uint16_t backTriangle;
    const char* tri;
    const char* edge;
  } const cases[] = {
      {"unknown navmesh", 0x77, 1, 4,
       "Bad portal navmesh ID in navmesh 0x00000001, Tri 4, Edge 1 in Cell TestCell5 to invalid navmesh ID 00000077, "
       "Tri 1, the cell needs to be refinalized",
       "QXNavmesh::GetMatchingEdge() for (Navmesh 0x00000001, Tri 4, Edge 1) - Could not find matching navmesh info "
       "for navmesh ID 00000077"},
      {"bad triangle", 2, 9, 4,
       "Bad portal triangle index in navmesh 0x00000001, Tri 4, Edge 1 in Cell TestCell5 to Navmesh 0x00000002, Tri 9, "
       "the cell needs to be refinalized",
       "QXNavmesh::GetMatchingEdge() for (Navmesh 0x00000001, Tri 4, Edge 1) - Bad matching triangle index: Navmesh "
       "0x00000002, Tri 9"},
      {"partner points elsewhere", 2, 1, 5, nullptr,
       "QXNavmesh::GetMatchingEdge() for (Navmesh 0x00000001, Tri 4, Edge 1) - Navmesh 0x00000002, Tri 1, Edge "
       "mismatch, portals are:\n\t2: Navmesh 0x00000001, Tri 5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PortalWorld world;
    world.left.SetPortal(4, 1, c.navmeshID, c.triangle);
    world.right.SetPortal(1, 2, 1, c.backTriangle);
    // Drops anything reported while the world was set up, so the counts below belong to the two
    // lookups alone.
    capture.m_reports.clear();
    QXNavmesh* navmesh = nullptr;
    uint16_t other = 0;
    int32_t edge = -1;
    // GetMatchingTri checks that the navmesh and the triangle index exist but not that the partner
    // points back, so the last row passes here and fails only in GetMatchingEdge.
    EXPECT_EQ(world.left.GetMatchingTri(4, 1, navmesh, other), c.tri == nullptr);
    EXPECT_FALSE(world.left.GetMatchingEdge(4, 1, navmesh, other, edge));
    if (c.tri != nullptr) {
      EXPECT_EQ(capture.Count(c.tri), 1);
    }
    EXPECT_EQ(capture.Count(c.edge), 1);
    // Two reports for two failing calls: GetMatchingEdge adds its own text and does not repeat the
    // one from GetMatchingTri.
    EXPECT_EQ(capture.m_reports.size(), c.tri != nullptr ? 2u : 1u);
  }
}

TEST(QXNavmeshQueries, DisconnectingMakesBothSidesBoundaries) {
  PathingReportCapture capture;
  PortalWorld world;
  // An interior link is stored in both triangles, so cutting it from one side must clear edge 1 of
  // triangle 0 and edge 2 of triangle 3.
  world.left.DisconnectEdge(0, 1);
  EXPECT_EQ(world.left.GetTriangle(0)->edgeLinks[1], kNone);
  EXPECT_EQ(world.left.GetTriangle(3)->edgeLinks[2], kNone);
  // The same call on a portal edge reaches into the other navmesh: flags, links and extra info
  // entries have to go on both sides, or one mesh would still lead to the other.
  world.left.DisconnectEdge(4, 1);
  for (const QXNavmeshTriangle* side : {world.left.GetTriangle(4), world.right.GetTriangle(1)}) {
    EXPECT_EQ(side->flags & QXNavmeshTriangle::kExtraInfoFlags, 0u);
  }
  EXPECT_EQ(world.left.GetTriangle(4)->edgeLinks[1], kNone);
  EXPECT_EQ(world.right.GetTriangle(1)->edgeLinks[2], kNone);
  EXPECT_EQ(world.left.GetEdgeExtraInfoCount() + world.right.GetEdgeExtraInfoCount(), 0u);
  EXPECT_EQ(world.left.GetTriangle(3)->edgeLinks[0], 2) << "other links stay";
  EXPECT_TRUE(capture.m_reports.empty());
}

}  // namespace
