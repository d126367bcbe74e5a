/*
 * Checks how closed doors and obstacle boxes change a quad-grid navmesh, and how completely those
 * changes are undone. A closed door flags the triangles it touches, whereas ApplyObstacle disables
 * the covered triangles, appends new ones at the end of the mesh and adds a record of the cut.
 * RemoveObstacle then drops the newest record, withdraws an older one in place, or lifts the later
 * cuts and applies them again. The mesh cases compare flags, counts and record order around these
 * calls, and a PathingReportCapture made before them collects what they report. A separate case
 * needs no mesh and checks the box containment test alone.
 */
#include "QXPathfinding/QXNavmeshObstacle.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "PathingTestWorld.h"
#include "QXPathfinding/QXNavmeshObstacleCutRecord.h"
#include "QXPathfinding/QXNavmeshObstacleCutter.h"

namespace {

// 4 x 4 squares of 100; square (i, j) holds triangles 2 (4 j + i) and 2 (4 j + i) + 1.
struct ObstacleWorld : PathingTestWorld {
  // The base class is complete before member initializers run, which is why Add can be called here
  // and the grid is ready before a test body starts.
  ObstacleWorld() : mesh(Add(1, [](TestNavmesh& m) { m.BuildQuadGrid(4); })) {}
  // Returns indices in ascending order, so a test can compare the result with a literal list. It
  // also walks triangles appended by cuts, and since one shared bit is enough, a multi-bit mask
  // such as kDepthMask works too.
  std::vector<uint16_t> Flagged(uint32_t flag) const {
    std::vector<uint16_t> out;
    for (uint16_t t = 0; t < mesh.GetTriangleCount(); ++t) {
      if ((mesh.GetTriangle(t)->flags & flag) != 0) out.push_back(t);
    }
    return out;
  }
  TestNavmesh& mesh;
};

QXTSmartPointer<QXPathingDoor> MakeDoor(uint32_t id) {
  auto* door = new TestPathingDoor;
  door->m_id = id;
  return QXTSmartPointer<QXPathingDoor>(door);
}

// A door 4 thick standing across the line x = 200 from y = 110 to 190.
QXTSmartPointer<QXNavmeshObstacle> DoorBox() { return MakeObstacleBox({200, 150, 0}, {-2, -40, 0}, {2, 40, 100}); }

// The slab spans x 198 to 202. Left of x = 200 it lies in square (1, 1), below the diagonal, which
// is triangle 2 (4 + 1) = 10. Right of the line it lies in square (2, 1), above the diagonal,
// which is 2 (4 + 2) + 1 = 13. Triangles 11 and 12 of the same squares stay unflagged.
TEST(QXNavmesh, ADoorSlabOverAnEdgeMarksTheTrianglesOnBothSides) {
  PathingReportCapture capture;
  ObstacleWorld world;
  const auto door = MakeDoor(7);
  const auto box = DoorBox();
  world.mesh.AddClosedDoor(door, box.Get());
  // The same door is added a second time on purpose: the lookup on triangle 13 must still list it
  // once.
  world.mesh.AddClosedDoor(door, box.Get());
  EXPECT_EQ(world.Flagged(QXNavmeshTriangle::kClosedDoor), (std::vector<uint16_t>{10, 13}));
  EXPECT_EQ(world.mesh.GetClosedDoorCount(), 2u);
  QXTArray<QXTSmartPointer<QXPathingDoor>> doors;
  EXPECT_TRUE(world.mesh.GetClosedDoorsOnTriangle(13, doors));
  ASSERT_EQ(doors.GetSize(), 1u);
  EXPECT_EQ(doors.GetAt(0).Get(), door.Get());
  EXPECT_FALSE(world.mesh.GetClosedDoorsOnTriangle(12, doors));
  // A null obstacle still returns true; the only sign of it is the single report checked below.
  EXPECT_TRUE(world.mesh.AddClosedDoor(door, nullptr));
  EXPECT_EQ(capture.m_reports, (std::vector<std::string>{"QXNavmesh::AddClosedDoor() - no obstacle data?"}));
}

TEST(QXNavmesh, OpeningADoorKeepsTheFlagWhereAnotherDoorStays) {
  ObstacleWorld world;
  const auto first = MakeDoor(1), second = MakeDoor(2);
  // The box is a temporary whose pointer is released at the end of this statement. Removal later
  // passes the door alone, so it cannot depend on the caller keeping the box.
  world.mesh.AddClosedDoor(first, DoorBox().Get());
  // The second door covers only the left side's triangle 10.
  world.mesh.AddClosedDoor(second, MakeObstacleBox({150, 150, 0}, {-2, -40, 0}, {2, 40, 100}).Get());
  const std::vector<uint16_t> both = world.Flagged(QXNavmeshTriangle::kClosedDoor);
  EXPECT_TRUE(std::find(both.begin(), both.end(), 13) != both.end());
  // A different object with the same id as the first door: removal has to match on the id, not on
  // the pointer.
  auto same = MakeDoor(1);
  world.mesh.RemoveClosedDoor(*same);
  const std::vector<uint16_t> left = world.Flagged(QXNavmeshTriangle::kClosedDoor);
  // Triangle 10 keeps its flag because the second door still stands there, while 13 had only the
  // first door and is cleared.
  EXPECT_TRUE(std::find(left.begin(), left.end(), 10) != left.end());
  EXPECT_TRUE(std::find(left.begin(), left.end(), 13) == left.end());
  world.mesh.RemoveClosedDoor(*second);
  EXPECT_TRUE(world.Flagged(QXNavmeshTriangle::kClosedDoor).empty());
  EXPECT_EQ(world.mesh.GetClosedDoorCount(), 0u);
}

// The grid lies at z = 0, so the bottom of the box is also its height above the ground. At 100
// triangles are still collected and at 129 none are, which puts the cutoff between the two.
TEST(QXNavmesh, TrianglesFarBelowAnObstacleAreNotCollected) {
  ObstacleWorld world;
  for (const float bottom : {100.0f, 129.0f}) {
    QXTArray<uint16_t> triangles;
    world.mesh.CollectTrianglesUnderObstacle(*MakeObstacleBox({150, 150, bottom}, {-30, -30, 0}, {30, 30, 50}),
                                             NiPoint3(0, 0, 0), triangles);
    EXPECT_EQ(triangles.IsEmpty(), bottom > 128.0f) << bottom;
  }
}

TEST(QXNavmesh, ObstaclesComeOffNewestFirstOrTakeTheLaterOnesWithThem) {
  PathingReportCapture capture;
  ObstacleWorld world;
  QXNavmeshObstacleScratch scratch;
  // Taken before the first cut. The old triangle count, 32 here, doubles as the index of the first
  // triangle that a cut appends.
  const uint32_t vertices = world.mesh.GetVertexCount(), triangles = world.mesh.GetTriangleCount();
  const auto first = MakeObstacleBox({50, 50, 0}, {-10, -10, 0}, {10, 10, 50});
  const auto second = MakeObstacleBox({350, 350, 0}, {-10, -10, 0}, {10, 10, 50});
  const auto third = MakeObstacleBox({350, 50, 0}, {-10, -10, 0}, {10, 10, 50});
  // Spans x 355 to 375 and y 345 to 365, so it overlaps the second box (340 to 360 both ways) and
  // has to cut into triangles which that box added.
  const auto over = MakeObstacleBox({365, 355, 0}, {-10, -10, 0}, {10, 10, 50});
  // Sits over a grid square in XY but 5000 above it, so it finds nothing to cover.
  const auto away = MakeObstacleBox({50, 350, 5000}, {-10, -10, 0}, {10, 10, 50});
  ASSERT_TRUE(world.mesh.ApplyObstacle(*first, scratch));
  const std::vector<uint16_t> firstTriangles = world.Flagged(QXNavmeshTriangle::kDisabled);
  ASSERT_FALSE(firstTriangles.empty());
  // Reads the first appended triangle, index 32: a single cut leaves it at depth 1.
  EXPECT_EQ(QXNavmeshObstacleCutter::GetDepth(world.mesh.GetTriangle(triangles)->flags), 1u);
  // One that covers nothing is not cut.
  EXPECT_FALSE(world.mesh.ApplyObstacle(*away, scratch));
  world.mesh.ApplyObstacle(*second, scratch);
  world.mesh.ApplyObstacle(*third, scratch);
  ASSERT_EQ(world.mesh.GetObstacleCount(), 3u);
  // The newest goes at once.
  EXPECT_TRUE(world.mesh.RemoveObstacle(*third, scratch));
  EXPECT_EQ(world.mesh.FindObstacle(*third), -1);
  EXPECT_EQ(world.mesh.GetObstacleCount(), 2u);
  // One that no later cut went into is only withdrawn.
  EXPECT_TRUE(world.mesh.RemoveObstacle(*first, scratch));
  // The count stays at 2 because the withdrawn record keeps its place below the second obstacle's;
  // only its kind changes, and its triangles are enabled again.
  ASSERT_EQ(world.mesh.GetObstacleCount(), 2u);
  EXPECT_EQ(world.mesh.GetObstacle(0)->kind, QXNavmeshObstacleCutRecord::kWithdrawn);
  const std::vector<uint16_t> disabled = world.Flagged(QXNavmeshTriangle::kDisabled);
  for (uint16_t t : firstTriangles) EXPECT_TRUE(std::find(disabled.begin(), disabled.end(), t) == disabled.end());
  // One that a later cut went into takes it out and has it cut in again; the withdrawn one below leaves too.
  ASSERT_TRUE(world.mesh.ApplyObstacle(*over, scratch));
  EXPECT_TRUE(world.mesh.RemoveObstacle(*second, scratch));
  // Before the removal the records were first (withdrawn), second and over. Taking out the second
  // lifts over as well, the withdrawn record at the bottom then goes too, and over returns as the
  // only one, at index 0.
  ASSERT_EQ(world.mesh.GetObstacleCount(), 1u);
  EXPECT_EQ(world.mesh.GetObstacle(0)->key.Get(), over.Get());
  EXPECT_EQ(world.mesh.GetObstacle(0)->kind, QXNavmeshObstacleCutRecord::kApplied);
  world.mesh.RemoveAllObstacles();
  EXPECT_EQ(world.mesh.GetObstacleCount(), 0u);
  // Counts equal to those at the start show that the appended vertices and triangles were dropped,
  // not merely disabled.
  EXPECT_EQ(world.mesh.GetVertexCount(), vertices);
  EXPECT_EQ(world.mesh.GetTriangleCount(), triangles);
  EXPECT_TRUE(world.Flagged(QXNavmeshTriangle::kDisabled).empty());
  EXPECT_TRUE(world.Flagged(QXNavmeshObstacleCutter::kDepthMask).empty());
  EXPECT_TRUE(capture.m_reports.empty());
}

// Stresses the path that lifts and reapplies later cuts: taking out the oldest of 121 boxes leaves
// 120 to be cut in again, without a single report.
TEST(QXNavmesh, RemovingAnOldObstacleUnderManyLaterOnesReappliesThemAll) {
  PathingReportCapture capture;
  PathingTestWorld world;
  TestNavmesh& mesh = world.Add(1, [](TestNavmesh& m) { m.BuildQuadGrid(12); });
  const uint32_t vertices = mesh.GetVertexCount(), triangles = mesh.GetTriangleCount();
  QXNavmeshObstacleScratch scratch;
  // One box across the diagonal of each of the first 121 squares; each cuts into its neighbours' edges.
  std::vector<QXTSmartPointer<QXNavmeshObstacle>> boxes;
  // k runs along rows of 12, so 121 boxes fill ten rows and the first square of the eleventh: k =
  // 120 gives column 0, row 10.
  for (int k = 0; k < 121; ++k) {
    boxes.push_back(MakeObstacleBox({100.0f * float(k % 12) + 50, 100.0f * float(k / 12) + 50, 0}, {-10, -10, 0},
                                    {10, 10, 50}));
    ASSERT_TRUE(mesh.ApplyObstacle(*boxes.back(), scratch)) << k;
  }
  mesh.RemoveObstacle(*boxes[0], scratch);
  EXPECT_EQ(mesh.GetObstacleCount(), 120u);
  EXPECT_EQ(mesh.FindObstacle(*boxes[0]), -1);
  // They are cut in again from the newest down.
  EXPECT_EQ(mesh.GetObstacle(0)->key.Get(), boxes[120].Get());
  // Record 0 holds box 120 and record 1 holds box 119, so record 119 holds box 120 - 119 = 1.
  EXPECT_EQ(mesh.GetObstacle(119)->key.Get(), boxes[1].Get());
  mesh.RemoveAllObstacles();
  EXPECT_EQ(mesh.GetVertexCount(), vertices);
  EXPECT_EQ(mesh.GetTriangleCount(), triangles);
  for (uint32_t t = 0; t < triangles; ++t) EXPECT_EQ(mesh.GetTriangle(t)->flags, 0u) << t;
  EXPECT_TRUE(capture.m_reports.empty());
}

// The enabled triangles of the mesh whose XY outline holds the point (a
// point on an edge counts for neither side).
uint32_t EnabledTrianglesOver(const QXNavmesh& mesh, float x, float y) {
  uint32_t count = 0;
  for (uint32_t t = 0; t < mesh.GetTriangleCount(); ++t) {
    const QXNavmeshTriangle& triangle = *mesh.GetTriangle(t);
    if ((triangle.flags & QXNavmeshTriangle::kDisabled) != 0) continue;
    float sides[3];
    for (uint32_t e = 0; e < 3; ++e) {
      const NiPoint3& a = *mesh.GetVertex(triangle.vertices[e]);
      const NiPoint3& b = *mesh.GetVertex(triangle.vertices[(e + 1) % 3]);
      // The cross product of the edge and the vector to the point: its sign tells the side and
      // zero means on the line. For (0, 0), (100, 0), (100, 100) and the point (75, 25) the three
      // values are 2500, 2500 and 5000, so the point is inside.
      sides[e] = (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
    }
    // Both sign patterns are accepted, so the count does not depend on the winding of a triangle.
    const bool left = sides[0] > 0 && sides[1] > 0 && sides[2] > 0;
    const bool right = sides[0] < 0 && sides[1] < 0 && sides[2] < 0;
    if (left || right) ++count;
  }
  return count;
}

TEST(QXNavmesh, RemovingAnObstacleThatALaterOneCutIntoLeavesTheLaterOneCut) {
  PathingReportCapture capture;
  // One square: the first box covers both its triangles and has no neighbour
  // to bound it, so nothing marks its own triangles with a depth; the second
  // box cuts only into the triangles the first one added.
  PathingTestWorld world;
  TestNavmesh& mesh = world.Add(1, [](TestNavmesh& m) { m.BuildQuadGrid(1); });
  QXNavmeshObstacleScratch scratch;
  const auto first = MakeObstacleBox({50, 50, 0}, {-10, -10, 0}, {10, 10, 50});
  // Spans x 70 to 80, clear of the first box, which ends at x = 60. It can therefore only meet the
  // triangles that fill the space around the first box.
  const auto second = MakeObstacleBox({75, 50, 0}, {-5, -5, 0}, {5, 5, 50});
  ASSERT_TRUE(mesh.ApplyObstacle(*first, scratch));
  ASSERT_TRUE(mesh.GetObstacle(0)->boundsTriangles.IsEmpty());
  // Depth 0 although the obstacle is applied: with no bounding triangles there is none to read a
  // depth from, so the removal below must find the later cut some other way.
  EXPECT_EQ(mesh.GetObstacleDepth(*mesh.GetObstacle(0)), 0u);
  ASSERT_TRUE(mesh.ApplyObstacle(*second, scratch));
  EXPECT_EQ(EnabledTrianglesOver(mesh, 75, 50), 0u);
  // The point (47, 52) is inside the first box but off the square's diagonal. The box centre (50,
  // 50) would lie on that edge once the square is restored and would count for neither triangle.
  EXPECT_EQ(EnabledTrianglesOver(mesh, 47, 52), 0u);
  EXPECT_TRUE(mesh.RemoveObstacle(*first, scratch));
  // The first box's ground is open again; the second's stays cut out, and
  // every other point lies on one triangle only.
  EXPECT_EQ(EnabledTrianglesOver(mesh, 47, 52), 1u);
  EXPECT_EQ(EnabledTrianglesOver(mesh, 75, 50), 0u);
  for (const auto& [x, y] : {std::pair{30.0f, 20.0f}, std::pair{90.0f, 80.0f}, std::pair{65.0f, 30.0f}}) {
    EXPECT_EQ(EnabledTrianglesOver(mesh, x, y), 1u) << x << " " << y;
  }
  ASSERT_EQ(mesh.GetObstacleCount(), 1u);
  EXPECT_EQ(mesh.GetObstacle(0)->key.Get(), second.Get());
  mesh.RemoveAllObstacles();
  // Two triangles are the whole of the original one-square grid.
  EXPECT_EQ(mesh.GetTriangleCount(), 2u);
  EXPECT_TRUE(capture.m_reports.empty());
}

TEST(QXNavmeshObstacle, ContainsPointsWithinItsRotatedBoxAndHeightTolerances) {
  auto box = MakeObstacleBox({100, 100, 0}, {-10, -20, 0}, {10, 20, 30});
  // A quarter turn about z: local x runs along world y.
  const float turn[3][3] = {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}};
  // With this matrix an offset (15, 5) becomes local (5, -15), inside the half sizes 10 and 20,
  // while (5, 15) becomes local (15, -5) and is out in x.
  std::copy(&turn[0][0], &turn[0][0] + 9, &box->m_rotation[0][0]);
  struct Case {
    NiPoint3 point;
    bool inside;
  };
  const Case cases[] = {{{100, 100, 10}, true}, {{115, 105, 10}, true}, {{105, 115, 10}, false},
                        {{100, 100, -5}, true}, {{100, 100, -7}, false}, {{100, 100, 33}, true}};
  for (const Case& c : cases) {
    // The box is 0 to 30 high. The 6 extends it downwards, so -5 is in and -7 is out; the 3
    // extends it upwards, and 33 lies exactly on that limit and still counts.
    EXPECT_EQ(QXNavmeshObstacle::ContainsPoint(*box, c.point, 6, 3), c.inside) << c.point.x << " " << c.point.y;
  }
}

}  // namespace

namespace {

TEST(QXNavmeshObstacleCutter, RestoringATriangleEnabledMeanwhileIsReported) {
  PathingReportCapture capture;
  ObstacleWorld world;
  QXNavmeshObstacleScratch scratch;
  const auto box = MakeObstacleBox({50, 50, 0}, {-10, -10, 0}, {10, 10, 50});
  world.mesh.ApplyObstacle(*box, scratch);
  const uint16_t first = world.mesh.GetObstacle(0)->disabledTriangles.GetAt(0);
  // Enables a triangle behind the record's back, so the removal finds it already enabled. It must
  // report this once and still finish, leaving no depth bits behind.
  world.mesh.GetTriangle(first)->flags &= ~QXNavmeshTriangle::kDisabled;
  EXPECT_TRUE(world.mesh.RemoveObstacle(*box, scratch));
  EXPECT_EQ(capture.m_reports, (std::vector<std::string>{"Triangle wasn't previously disabled"}));
  EXPECT_TRUE(world.Flagged(QXNavmeshObstacleCutter::kDepthMask).empty());
}

}  // namespace
