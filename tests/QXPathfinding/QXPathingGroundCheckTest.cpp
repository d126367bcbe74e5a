// Ground checks in a physics world: a floor of 20 x 20 metres around the
// origin (top at height 0) and a wall across +X at about 210 units.

#include <gtest/gtest.h>

#include <cmath>

#include "NavmeshTestSupport.h"
#include "PathingTestWorld.h"
#include "Platform/Havok/hkMemoryRouter.h"
#include "QXHavok/PhysicsTestSupport.h"
#include "QXHavok/phxWorldBoxQuery.h"
#include "QXPathfinding/QXPathingGroundCheck.h"

namespace {

constexpr float kUnit = 69.99125f;  // game units per physics unit

class WorldCell : public TestPathingCell {
 public:
  phxWorld* GetPhysicsWorld() const override { return m_world; }
  // A plain pointer that owns nothing; the fixture's own m_world keeps the world alive.
  phxWorld* m_world = nullptr;
};

class QXPathingGroundCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    phxWorld::InitPhysics();
    hkpWorldCinfo info;
    info.m_gravity = {0.0f, 0.0f, 0.0f, 0.0f};
    m_world = new phxWorld(info);
    // Half height 0.5 around -0.5 puts the top at 0, and 10 physics units to each side put the
    // edge at about 700 game units.
    AddBox({10.0f, 10.0f, 0.5f, 0.0f}, {0.0f, 0.0f, -0.5f, 0.0f});
    // Spans 2.9 to 3.1 physics units in x, which is about 203 to 217 game units, and stands on the
    // floor.
    AddBox({0.1f, 10.0f, 5.0f, 0.0f}, {3.0f, 0.0f, 5.0f, 0.0f});
    auto* cell = new WorldCell;
    cell->m_id = 1;
    cell->m_world = m_world;
    m_cell = QXTSmartPointer<QXPathingCell>(cell);
    m_request = QXTSmartPointer<QXPathingRequest>(QXPathingRequest::Create());
    // The check finds its physics world through the cell of the request's start, so this location
    // must be set before a run can cast.
    m_request.Get()->m_start.m_location = QXPathingLocation(NiPoint3(0, 0, 0), m_cell);
    m_request.Get()->m_actorRadius = 20.0f;
    // The floor's surface as the rays find it (the shape's margin above 0).
    float fraction = 1.0f;
    uint32_t layer = 0;
    EXPECT_TRUE(m_world->CastClosestRay({0, 0, 32}, {0, 0, -256}, 0x3002A, fraction, layer));
    // The ray runs 288 units, from height 32 down to -256, so a fraction of 32 / 288 = 0.111 would
    // mean a surface at 0.
    m_floor = 32.0f - 288.0f * fraction;
  }
  void AddBox(const hkVector4& halfExtents, const hkVector4& at) {
    NiPointer<phxBoxShape> shape = new phxBoxShape(halfExtents, 0.0f);
    NiPointer<phxRigidBody> body =
        new phxRigidBody(PhysicsTest::BodyInfo(shape->GetShape(), hkpMotionType::MOTION_FIXED, at));
    // The entity is added under the world's write lock.
    m_world->LockForWrite();
    m_world->GetWorld()->addEntity(body->GetBody());
    m_world->UnlockWrite();
    // Keeps a reference to the body for the length of the test.
    m_bodies.push_back(body);
  }
  // The locations carry a cell but no navmesh; this mode tests only the line between the two
  // points.
  QXPathingGroundCheckTask Line(const NiPoint3& from, const NiPoint3& to) {
    QXPathingGroundCheckTask task;
    task.mode = QXPathingGroundCheckTask::kBetween;
    task.request = m_request;
    task.first = QXPathingLocation(from, m_cell);
    task.second = QXPathingLocation(to, m_cell);
    return task;
  }
  QXPathingGroundCheckTask Candidates(int32_t mode, const NiPoint3& fixed, const std::vector<NiPoint3>& points,
                                      QXNavmeshInfo* info, uint16_t triangle) {
    QXPathingGroundCheckTask task;
    task.mode = mode;
    task.request = m_request;
    // The fixed end goes into second and first stays unset; the other end is chosen from the
    // candidates, which here share one info and triangle.
    task.second = QXPathingLocation(fixed, m_cell);
    for (const NiPoint3& point : points) task.candidates.Add(QXNavmeshInfoEdgeLocation{info, triangle, 0, point});
    return task;
  }

  // Declared first so that it is released last, after the bodies and the cell that points at it.
  phxWorldPtr m_world;
  float m_floor = 0.0f;
  std::vector<NiPointer<phxRigidBody>> m_bodies;
  QXTSmartPointer<QXPathingCell> m_cell;
  QXTSmartPointer<QXPathingRequest> m_request;
};

TEST_F(QXPathingGroundCheckTest, ALineIsWalkedOverTheFloorAndStoppedByWallsAndHeights) {
  const float nan = std::nanf("");
  struct Case {
    const char* name;
    NiPoint3 to;
    float radius;
    // 1 means the line can be walked and 2 that it cannot.
    int32_t code;
    int32_t rays;
    // The larger of 32 and the actor's radius: 20 gives 32, 50 gives 50.
    float step;
  };
  // A probe casts one ray ahead and then one down. 100 units at step 32 probe at 32, 64, 96 and
  // the end, so 8 rays. The wall at 203 stops the ray ahead of the seventh probe: 6 * 2 + 1 = 13.
  // Past the edge at 700, the 22nd probe, at 704, finds no ground: 22 * 2 = 44.
  const Case cases[] = {
      {"over the floor", {0, 100, 0}, 20, 1, 8, 32},
      {"a wide actor steps further", {0, 100, 0}, 50, 1, 6, 50},
      {"shorter than a step: the last probe alone", {0, 20, 0}, 20, 1, 2, 32},
      {"end 63 above the ground", {0, 10, 63}, 70, 1, 2, 70},
      {"end 64 above the ground", {0, 10, 64.001f}, 70, 2, 2, 70},
      {"end 63 below the ground", {0, 10, -63}, 70, 1, 2, 70},
      {"end 64 below the ground", {0, 10, -64.001f}, 70, 2, 2, 70},
      {"through the wall", {400, 0, 0}, 20, 2, 13, 32},
      {"off the floor's edge", {0, 800, 0}, 20, 2, 44, 32},
      {"a line that is no number", {nan, 0, 0}, 20, 2, 0, 32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The tasks share this request, so the radius has to be set before the run.
    m_request.Get()->m_actorRadius = c.radius;
    // Heights are taken from the floor's surface (64 as 64.001, past its rounding).
    const NiPoint3 to(c.to.x, c.to.y, c.to.z + m_floor);
    QXPathingGroundCheckTask task = Line({0, 0, m_floor}, to);
    QXPathingGroundCheckResult result;
    QXPathingGroundCheck check;
    EXPECT_EQ(check.Run(task, result), c.code);
    EXPECT_EQ(result.code, c.code);
    EXPECT_EQ(result.mode, QXPathingGroundCheckTask::kBetween);
    EXPECT_EQ(check.GetRayCount(), c.rays);
    EXPECT_EQ(check.GetStepLength(), c.step);
    // A passed line returns both its ends, a blocked one no location at all.
    ASSERT_EQ(result.locations.GetSize(), c.code == 1 ? 2u : 0u);
    if (c.code == 1) {
      EXPECT_EQ(result.locations[1].m_position.y, c.to.y);
    }
  }
  // Without a physics world nothing is cast.
  m_request.Get()->m_start.m_location = QXPathingLocation();
  // Both ends still carry the cell with the world, and the same 20 units passed above; clearing
  // the request's start alone is enough to stop the casting.
  QXPathingGroundCheckTask task = Line({0, 0, 0}, {0, 20, 0});
  QXPathingGroundCheckResult result;
  QXPathingGroundCheck check;
  EXPECT_EQ(check.Run(task, result), 2);
  EXPECT_EQ(check.GetRayCount(), 0);
}

TEST_F(QXPathingGroundCheckTest, TheRunsQueryTakesItsScratchFromTheThreadsRouterAndGivesItBack) {
  hkMemoryRouter router;
  hkMemoryRouter* previous = hkMemoryRouter::getInstancePtr();
  // A private router starts with no live blocks, so the counts below belong to the query alone.
  hkMemoryRouter::replaceInstance(&router);
  const uint32_t wanted = phxWorldBoxQuery::GetScratchSize(*m_world);
  EXPECT_GT(wanted, 0u);
  EXPECT_EQ(wanted % phxWorldBoxQuery::kScratchGranule, 0u);
  {
    // The query keeps its box (physics scale) in the block while it runs.
    phxWorldBoxQuery query;
    ASSERT_TRUE(query.Begin(m_world, NiPoint3(-1, -2, -3), NiPoint3(4, 5, 6)));
    EXPECT_EQ(router.heap().getLiveBlocks(), 1);
    EXPECT_EQ(query.GetScratchBytes(), wanted);
    EXPECT_EQ(query.GetMinimum(), NiPoint3(-1, -2, -3));
    EXPECT_EQ(query.GetMaximum(), NiPoint3(4, 5, 6));
    float fraction = 0.0f;
    EXPECT_TRUE(query.CastRay({0, 0, 32}, {0, 0, -256}, QXPathingGroundCheck::kCollisionFilter, fraction));
    EXPECT_NEAR(32.0f - 288.0f * fraction, m_floor, 1e-3f);
    query.End();
    // Once ended, a query refuses to cast and reports the full fraction of 1, which the last check
    // tells apart from the floor hit before.
    EXPECT_FALSE(query.IsRunning());
    EXPECT_FALSE(query.CastRay({0, 0, 32}, {0, 0, -256}, QXPathingGroundCheck::kCollisionFilter, fraction));
    EXPECT_EQ(fraction, 1.0f);
    // Without a world Begin fails, and the count of 0 below shows that it left no block behind.
    EXPECT_FALSE(query.Begin(nullptr, NiPoint3(), NiPoint3()));
  }
  EXPECT_EQ(router.heap().getLiveBlocks(), 0);
  QXPathingGroundCheckTask task = Line({0, 0, m_floor}, {0, 100, m_floor});
  QXPathingGroundCheckResult result;
  QXPathingGroundCheck check;
  EXPECT_EQ(check.GetLastScratchBytes(), 0u);
  EXPECT_EQ(check.Run(task, result), 1);
  EXPECT_EQ(check.GetLastScratchBytes(), wanted);
  // The check object is still alive here, so it was Run itself that returned the block.
  EXPECT_EQ(router.heap().getLiveBlocks(), 0);
  // The router is local to this test; left installed, it would be a dangling instance for the
  // thread.
  hkMemoryRouter::replaceInstance(previous);
}

TEST_F(QXPathingGroundCheckTest, CandidatesAreTriedInOrderWithinTheRayBudget) {
  PathingTestWorld world;
  world.Add(1, [](TestNavmesh& m) { m.BuildQuadGrid(3); });
  QXNavmeshInfo* info = world.infos[0].get();
  // Beyond the floor's edge (700 units out) each candidate costs two rays.
  const NiPoint3 edge(0, 705, 0);
  const std::vector<NiPoint3> beyond(6, NiPoint3(0, 710, 0));
  QXPathingGroundCheckTask task = Candidates(QXPathingGroundCheckTask::kGoalSide, edge, beyond, info, 0);
  QXPathingGroundCheckResult result;
  QXPathingGroundCheck check;
  // Six candidates at two rays each would need 12, but a run stops at 10. Five are tried and
  // dropped, and code 0 says that one is left for the next run.
  EXPECT_EQ(check.Run(task, result), 0);
  EXPECT_EQ(check.GetRayCount(), 10);
  EXPECT_EQ(task.candidates.GetSize(), 1u);
  // The second run tries the last candidate; with none left the answer becomes 2.
  EXPECT_EQ(check.Run(task, result), 2);
  EXPECT_TRUE(task.candidates.IsEmpty());

  // The first reachable candidate is taken, moved a tenth towards its triangle's centre.
  // The first, behind the wall, fails at its first ray.
  std::vector<NiPoint3> points = {{230, 0, 0}, {10, 10, 0}, {20, 20, 0}};
  // The wall stands between the fixed point at 190 and the candidate at 230, while the other two
  // lie on the near side.
  task = Candidates(QXPathingGroundCheckTask::kStartSide, {190, 0, 0}, points, info, 0);
  result = QXPathingGroundCheckResult();
  EXPECT_EQ(check.Run(task, result), 1);
  ASSERT_EQ(result.locations.GetSize(), 2u);
  EXPECT_EQ(result.locations[0].m_position, NiPoint3(190, 0, 0));
  QXTSmartPointer<QXNavmesh> navmesh;
  ASSERT_TRUE(info->GetNavmesh(navmesh));
  // Moves the point off the triangle's border. With the centre of triangle 0 at (66.7, 33.3), the
  // point (10, 10) becomes about (15.7, 12.3).
  const NiPoint3 expected = points[1] + (navmesh.Get()->GetTriangleCenter(0) - points[1]) * 0.1f;
  EXPECT_NEAR((result.locations[1].m_position - expected).Length(), 0.0f, 1e-3f);
  // The blocked candidate was removed, but the one taken stays in the list beside the untried
  // third.
  EXPECT_EQ(task.candidates.GetSize(), 2u);

  // A reachable candidate without its navmesh, or past its triangles, is dropped.
  for (QXNavmeshInfo* asked : {static_cast<QXNavmeshInfo*>(nullptr), info}) {
    task = Candidates(QXPathingGroundCheckTask::kStartSide, {190, 0, 0}, {{10, 10, 0}, {20, 20, 0}}, asked,
                      asked != nullptr ? uint16_t(navmesh.Get()->GetTriangleCount()) : uint16_t(0));
    result = QXPathingGroundCheckResult();
    EXPECT_EQ(check.Run(task, result), 2);
    // The run ends with the dropped candidate and does not go on to (20, 20), which stays in the
    // list.
    EXPECT_EQ(task.candidates.GetSize(), 1u);
    EXPECT_TRUE(result.locations.IsEmpty());
  }
}

}  // namespace
