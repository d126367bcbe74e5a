/*
 * Exercises a navmesh's storage and geometry directly, with small square strips and grids whose
 * indices and coordinates can be worked out by hand. The tests change a mesh through its own
 * methods, then read the raw triangle, vertex and edge record arrays to see that indices pointing
 * between them still agree. Assertion captures count the reports that bad input raises, so the
 * number and order of bad calls in a test matter. The search lock is shared by the whole process
 * and has to be back at zero when its guards are gone.
 */
#include "QXPathfinding/QXNavmesh.h"

#include <gtest/gtest.h>

#include "NavmeshTestSupport.h"
#include "PathingTestWorld.h"
#include "QXCore/AssertionCapture.h"
#include "QXPathfinding/FindTriangleForLocationFilter.h"
#include "QXPathfinding/QXNavmeshSearchLockGuard.h"

namespace {

// The raw six bits of an edge: the value in the low four, 0x10 for the left side and 0x20 for the
// right.
uint32_t Field(const QXNavmeshTriangle& t, uint32_t edge) { return t.GetEdgeInfoField(edge); }

// Value 20 clamps to 15, and with the left bit 0x10 it reads 0x1F. Value 2 with the right bit 0x20
// reads 0x22, while value 1 drops both sides and reads 0x01.
TEST(QXNavmesh, EdgeInfoIgnoresEdgeTwoClampsAndKeepsSidesOnlyFromTwo) {
  struct Case {
    uint32_t edge, value;
    bool left, right;
    uint32_t field;
  } const cases[] = {
      {0, 20, true, false, 0x1F}, {1, 1, true, true, 0x01}, {0, 2, false, true, 0x22},
      {0, 0, true, true, 0x00},   {2, 9, true, true, 0x00},
  };
  for (const Case& c : cases) {
    QXNavmeshTriangle t;
    // Both edge fields start full, at bits 16 to 21 and 22 to 27, so a setter that merely ORs its
    // bits in would fail.
    t.flags = 0x3Fu << 16 | 0x3Fu << 22;
    QXNavmeshTriangle::SetEdgeInfo(t, c.edge, c.value, c.left, c.right);
    if (c.edge < 2) {
      EXPECT_EQ(Field(t, c.edge), c.field) << c.value;
    } else {
      // Edge 2 has no field, so the whole word must come back unchanged.
      EXPECT_EQ(t.flags, 0x3Fu << 16 | 0x3Fu << 22);
    }
  }
}

TEST(QXNavmesh, RemovalsMoveTheLastIntoTheHoleAndRepointTheirUsers) {
  TestNavmesh mesh;
  mesh.BuildQuadStrip(2);
  // Removing the last vertex rewrites nothing.
  const QXNavmeshTriangle before = *mesh.GetTriangle(3);
  mesh.AddVertex({9, 9, 9});
  mesh.RemoveVertex(uint16_t(mesh.GetVertexCount() - 1));
  EXPECT_EQ(mesh.GetTriangle(3)->vertices[1], before.vertices[1]);
  // Vertex 5 (the last) moves to 0.
  mesh.RemoveVertex(0);
  EXPECT_EQ(*mesh.GetVertex(0), NiPoint3(200, 100, 0));
  // Triangle 2 used index 5, which no longer exists; without the rewrite to 0 it would point past
  // the array.
  EXPECT_EQ(mesh.GetTriangle(2)->vertices[2], 0);

  // Two edges that share a record both lose it; the moved record's users follow it.
  QXNavmeshEdgeExtraInfo* shared = mesh.GetOrCreateEdgeExtraInfo(0, 0);
  ASSERT_NE(shared, nullptr);
  // The second user is linked by hand: flag bit 1 says that edge 1's link is a record index, and 0
  // is the shared record.
  mesh.GetTriangle(1)->flags |= 2;
  mesh.GetTriangle(1)->edgeLinks[1] = 0;
  QXNavmeshEdgeExtraInfo* other = mesh.GetOrCreateEdgeExtraInfo(2, 0);
  other->navmeshID = 0x77;
  EXPECT_EQ(other->type, QXNavmeshEdgeExtraInfo::kNewType);
  // Record 1 moves into slot 0, so triangle 2's link has to change from 1 to 0. Reading 0x77
  // through that triangle below proves it did.
  mesh.RemoveEdgeExtraInfo(0);
  EXPECT_EQ(mesh.GetEdgeExtraInfoCount(), 1u);
  EXPECT_FALSE(mesh.GetTriangle(0)->HasExtraInfo(0));
  EXPECT_EQ(mesh.GetTriangle(0)->edgeLinks[0], QXNavmesh::kNone);
  EXPECT_FALSE(mesh.GetTriangle(1)->HasExtraInfo(1));
  EXPECT_EQ(mesh.GetEdgeExtraInfo(2, 0)->navmeshID, 0x77u);
  EXPECT_TRUE(mesh.HasPortalTo(0x77));
}

// Flipping swaps the data of edges 0 and 1, so two flips restore the triangle bit for bit.
// Rotating shifts the data by one edge, in the direction its return value tells.
TEST(QXNavmesh, FlipAndRotateCarryEachEdgesDataWithIt) {
  TestNavmesh mesh;
  mesh.BuildQuadStrip(1);
  // A reference into the mesh, so the calls below show in it, while original is a copy.
  QXNavmeshTriangle& t = *mesh.GetTriangle(0);
  QXNavmeshTriangle::SetEdgeInfo(t, 0, 5, true, false);
  QXNavmeshTriangle::SetEdgeInfo(t, 1, 9, false, true);
  t.flags |= 0x40;
  const QXNavmeshTriangle original = t;
  mesh.FlipTriangle(0);
  EXPECT_LT(mesh.GetTriangleNormal(0).z, 0.0f);
  EXPECT_EQ(Field(t, 0), Field(original, 1));
  EXPECT_EQ(t.edgeLinks[0], original.edgeLinks[1]);
  mesh.FlipTriangle(0);
  EXPECT_EQ(std::memcmp(&t, &original, sizeof t), 0);

  // Cover on both edges: only edge 0's survives, now on edge 1.
  EXPECT_EQ(mesh.RotateTriangle(0), -1);
  EXPECT_EQ(Field(t, 1), Field(original, 0));
  // Edge 0 now stands where edge 2 was, which has no field to hand over. Edge 1's value 9 would
  // have landed on edge 2 and is lost.
  EXPECT_EQ(Field(t, 0), 0u);
  EXPECT_EQ(t.vertices[0], original.vertices[2]);
  EXPECT_EQ(t.edgeLinks[0], original.edgeLinks[2]);
  // This turn goes the other way: the one field left moves from edge 1 back to edge 0 instead of
  // on to edge 2, where it would be dropped.
  EXPECT_EQ(mesh.RotateTriangle(0), 1);
  EXPECT_EQ(Field(t, 0), Field(original, 0));
  EXPECT_EQ(t.flags & 0x40, 0x40u);
}

TEST(QXNavmesh, CoverListSkipsPlainWallsAndDisabledTriangles) {
  TestNavmesh mesh;
  mesh.BuildQuadStrip(2);
  mesh.SetEdgeInfo(0, 0, 1, true, true);  // a wall: the side bits are not kept
  mesh.SetEdgeInfo(1, 1, 4, false, false);
  mesh.SetEdgeInfo(2, 0, 15, false, false);
  mesh.GetTriangle(2)->flags |= QXNavmeshTriangle::kDisabled;
  mesh.SetEdgeInfo(3, 0, 2, false, false);
  // Built after the edges and flags are set. Triangle 0 drops out for its value 1 and triangle 2
  // for being disabled, leaving 1 and 3 in index order.
  mesh.BuildFlaggedTriangleList();
  ASSERT_EQ(mesh.GetCoverTriangles().GetSize(), 2u);
  EXPECT_EQ(mesh.GetCoverTriangles()[0], 1);
  EXPECT_EQ(mesh.GetCoverTriangles()[1], 3);
}

TEST(QXNavmesh, CentreUsesTheStoredThirdAndBadIndicesAnswerNothing) {
  AssertionCapture capture;
  TestNavmesh mesh;
  mesh.AddVertex({0, 0, 0});
  mesh.AddVertex({3, 0, 0});
  mesh.AddVertex({0, 3, 0});
  QXNavmeshTriangle t;
  t.vertices[1] = 1;
  t.vertices[2] = 2;
  mesh.AddTriangle(t);
  const NiPoint3 centre = mesh.GetTriangleCenter(0);
  // The x sum of 3 is multiplied by a constant just under a third, giving about 0.999999. A plain
  // division by 3 would give 1 and fail here.
  EXPECT_NE(centre.x, 1.0f);
  EXPECT_NEAR(centre.x, 0.999999f, 1e-6f);
  EXPECT_EQ(mesh.GetVertex(3), nullptr);
  EXPECT_EQ(mesh.GetTriangle(1), nullptr);
  // A stored vertex index past the array makes the triangle count as missing.
  t.vertices[2] = 40;
  mesh.AddTriangle(t);
  NiPoint3 a, b, c;
  EXPECT_FALSE(mesh.GetTriangleVertices(1, a, b, c));
  EXPECT_EQ(mesh.GetTriangleNormal(1), NiPoint3(0, 0, 0));
  uint16_t first, second;
  EXPECT_FALSE(mesh.GetEdgeVertexIndices(0, 3, first, second));
  EXPECT_EQ(mesh.GetEdgeExtraInfo(0, 3), nullptr);
  EXPECT_EQ(capture.Count("Wrong edge index, must be between 0 and 2"), 1);
  EXPECT_EQ(capture.Count("GetEdgeExtraInfo() - Invalid edge index"), 1);
  // Two direct lookups past the end, vertex 3 and triangle 1, and two reads of the stored vertex
  // 40 make four.
  EXPECT_EQ(capture.Count("Invalid index passed to GetAt()"), 4);
  EXPECT_EQ(mesh.GetPathingCell(), nullptr);
  EXPECT_EQ(capture.Count("Null pointer"), 1);
}

TEST(QXNavmesh, ClearKeepsTheCellAndVisitsOfferEveryIdentifier) {
  struct Renumber : QXPathingNumericIDVisitor {
    void Visit(uint32_t& id) override { id += 0x01000000; }
  } renumber;
  TestNavmesh mesh;
  mesh.BuildQuadStrip(1);
  auto* cell = new TestPathingCell;
  cell->m_id = 5;
  mesh.SetPathingCell(cell);
  auto* door = new TestPathingDoor;
  door->m_id = 6;
  mesh.AddDoor({door, 1});
  mesh.GetOrCreateEdgeExtraInfo(0, 0)->navmeshID = 7;
  mesh.VisitNumericIDs(renumber);
  EXPECT_EQ(cell->m_id, 0x01000005u);
  EXPECT_EQ(door->m_id, 0x01000006u);
  EXPECT_EQ(mesh.GetEdgeExtraInfo(0, 0)->navmeshID, 0x01000007u);
  EXPECT_EQ(mesh.FindDoorForTriangle(1), 0);
  EXPECT_EQ(mesh.FindDoorForTriangle(0), -1);
  // The mesh holds the one reference to the door, so door must not be read once Clear has run.
  EXPECT_EQ(door->GetRefCount(), 1u);
  mesh.Clear();
  EXPECT_EQ(mesh.GetTriangleCount(), 0u);
  EXPECT_EQ(mesh.GetDoorCount(), 0u);
  EXPECT_EQ(mesh.GetPathingCell(), cell);
}

// The triangle lies at height 50, so the limits 180 above and 64 below, both inclusive, accept z
// from -14 to 230. Point (20, 60) falls in the square's other triangle, while (100, 50) on the
// border counts as over.
TEST(QXNavmesh, PointsOverATriangleAreFilteredByTheirHeightAboveOrBelowIt) {
  TestNavmesh mesh;
  mesh.BuildQuadStrip(1, 100.0f, 50.0f);
  const FindTriangleForLocationFilterCheckDeltaZ filter(180.0f, 64.0f);
  struct Case {
    NiPoint3 point;
    bool over;
  } const cases[] = {
      {{60, 20, 230}, true}, {{60, 20, 231}, false}, {{60, 20, -14}, true},
      {{60, 20, -15}, false}, {{20, 60, 50}, false}, {{100, 50, 50}, true},
  };
  for (const Case& c : cases) {
    float difference = 7.0f;
    EXPECT_EQ(mesh.IsPointOverTriangle(0, c.point, filter, difference), c.over) << c.point.z;
    if (c.over) {
      EXPECT_FLOAT_EQ(difference, 50.0f - c.point.z);
    }
  }
}

TEST(QXNavmesh, TheSearchLockGuardHoldsTheLockForReading) {
  {
    QXNavmeshSearchLockGuard guard;
    QXNavmeshSearchLockGuard second;
    // The state counts readers: two guards share the lock at once, where an exclusive lock would
    // block the second.
    EXPECT_EQ(GetNavmeshSearchLock().GetState(), 2u);
  }
  EXPECT_EQ(GetNavmeshSearchLock().GetState(), 0u);
}

}  // namespace

namespace {

TEST(QXNavmesh, TheInfoItPointsBackToMustBeTheOneTheMapKnows) {
  PathingReportCapture capture;
  PathingTestWorld world;
  TestNavmesh& mesh = world.Add(1, [](TestNavmesh& m) { m.BuildQuadGrid(1); });
  EXPECT_EQ(mesh.GetNavmeshInfo(), world.infos[0].get());
  EXPECT_EQ(capture.Count("Bad pNavmeshInfo pointer"), 0);
  // Another info than the map's, and none (a navmesh not yet bound).
  QXNavmeshInfo stray;
  mesh.SetNavmeshInfo(&stray);
  // A mismatch is reported, yet the stored pointer is still returned.
  EXPECT_EQ(mesh.GetNavmeshInfo(), &stray);
  EXPECT_EQ(capture.Count("Bad pNavmeshInfo pointer"), 1);
  mesh.SetNavmeshInfo(nullptr);
  EXPECT_EQ(mesh.GetNavmeshInfo(), nullptr);
  // The count is a running total, so staying at 1 means that the null info raised no report.
  EXPECT_EQ(capture.Count("Bad pNavmeshInfo pointer"), 1);
  mesh.SetNavmeshInfo(world.infos[0].get());
}

}  // namespace
