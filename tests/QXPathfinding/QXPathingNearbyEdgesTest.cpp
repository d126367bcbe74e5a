/*
 * Tests the searches for navmesh edges around a location and the costs that doors and obstacles
 * add to a triangle. The searches get their candidate navmeshes from the program's one cell
 * manager, so NearbyWorld couples a set of test navmeshes with a manager that offers all of them
 * whatever the distance. That leaves the radius and height checks to the searches themselves. The
 * previous manager returns to its place when the world dies. The cost tests use the same world and
 * a simple price list for doors and obstacles.
 */
#include <gtest/gtest.h>

#include <cfloat>

#include "PathingTestWorld.h"
#include "QXPathfinding/IQXNavmeshEdgeVisitor.h"
#include "QXPathfinding/IQXNavmeshObstacleCostEvaluator.h"
#include "QXPathfinding/QXFastNavmeshEdgeLocation.h"
#include "QXPathfinding/QXNavmeshInfoEdgeLocation.h"
#include "QXPathfinding/QXNavmeshObstacle.h"
#include "QXPathfinding/QXNavmeshObstacleCutter.h"
#include "QXPathfinding/QXPathingCellManager.h"

namespace {

// Takes the program's cell manager out of its place while the test's lives.
class NearbyCellManager;
// Has to be the first base of NearbyCellManager. Bases are built in the order they are listed, so
// the slot is emptied before the QXPathingCellManager constructor runs; they are destroyed in
// reverse, so the old pointer goes back only after that base's destructor is done.
struct CellManagerStash {
  CellManagerStash();
  ~CellManagerStash();
  // Kept only to be put back, not owned. It may be null.
  QXPathingCellManager* m_previous;
};

// The cell manager of the test: every navmesh of the world is near.
class NearbyCellManager : private CellManagerStash, public QXPathingCellManager {
 public:
  // Holds the world by reference, so navmeshes added after construction are found too.
  explicit NearbyCellManager(const PathingTestWorld& world) : m_world(world) {}
  // Static, because the stash calls it before the manager base is built and after it is gone.
  static QXPathingCellManager* Swap(QXPathingCellManager* replacement) {
    auto* previous = static_cast<QXPathingCellManager*>(s_instance);
    s_instance = replacement;
    return previous;
  }
  bool GetPathingCellAtPosition(const NiPoint3&, const QXTSmartPointer<QXPathingCell>&, QXTSmartPointer<QXPathingCell>&) override {
    return false;
  }
  bool IsWithinDistance(const NiPoint3&, const QXPathingCell*, const NiPoint3&, const QXPathingCell*,
                        float) const override {
    return false;
  }
  float GetGroundHeight(const QXPathingLocation&) const override { return -FLT_MAX; }
  float GetWaterHeight(const QXPathingLocation&) const override { return -FLT_MAX; }
  bool GetConnectedNavmeshInfos(const QXPathingLocation&, float, QXTArray<QXNavmeshInfo*, QXScrapArrayAllocator>&) const override {
    return false;
  }
  bool GetConnectedNavmeshInfos(const QXPathingLocation&, float, QXTArray<QXNavmeshInfo*>&) const override { return false; }
  bool GetConnectedNavmeshes(const QXPathingLocation&, float,
                             QXTArray<QXTSmartPointer<QXNavmesh>, QXScrapArrayAllocator>&) const override {
    return false;
  }
  bool GetConnectedNavmeshes(const QXPathingLocation&, float, QXTArray<QXTSmartPointer<QXNavmesh>>&) const override {
    return false;
  }
  // Position and radius are ignored, so a search that didn't measure distances itself would return
  // far edges and fail. Results are added to what the array already holds; false means the world
  // has no navmeshes.
  bool GetNavmeshesInRadius(const QXPathingLocation&, float, QXTArray<QXTSmartPointer<QXNavmesh>>& out) const override {
    for (const auto& mesh : m_world.meshes) out.Add(QXTSmartPointer<QXNavmesh>(mesh.get()));
    return !m_world.meshes.empty();
  }
  bool GetNavmeshesInRadius(const QXPathingLocation&, float, QXTArray<QXNavmesh*>& out) const override {
    for (const auto& mesh : m_world.meshes) out.Add(mesh.get());
    return !m_world.meshes.empty();
  }
  float GetCellSize() const override { return 4096.0f; }

 private:
  const PathingTestWorld& m_world;
};

// Defined out of the class because Swap can be called only once NearbyCellManager is complete.
CellManagerStash::CellManagerStash() : m_previous(NearbyCellManager::Swap(nullptr)) {}
CellManagerStash::~CellManagerStash() { NearbyCellManager::Swap(m_previous); }

// The base is built before the manager and destroyed after it, so the reference the manager keeps
// stays valid for its whole life.
struct NearbyWorld : PathingTestWorld {
  NearbyCellManager manager{*this};
};

TEST(QXPathing, ClearanceFromBoundaryEdgesCountsOnlyWhatLiesWithinTheRadius) {
  PathingReportCapture capture;
  NearbyWorld world;
  world.Add(1, [](TestNavmesh& m) { m.BuildQuadGrid(4); });
  // The grid runs from 0 to 400 on both axes, so this point is exactly 200 from each side.
  const QXPathingLocation centre = world.At(0, {200, 200, 0});
  struct Case {
    float radius;
    bool clear;
  };
  // An edge exactly at the radius does not count: 200 is still clear, 201 is not.
  for (const Case& c : {Case{199, true}, Case{200, true}, Case{201, false}}) {
    EXPECT_EQ(QXPathing::IsClearOfBoundaryEdges(centre, c.radius), c.clear) << c.radius;
  }
  // With two triangles to a quad and four quads to a row, 2 * (4 * 2 + 2) = 20 is the first
  // triangle of the quad in row 2, column 2, which has a corner at the centre. Marking it as water
  // creates edges that count as border but not as boundary.
  world.meshes[0]->GetTriangle(2 * (4 * 2 + 2))->flags |= QXNavmeshTriangle::kWater;
  EXPECT_TRUE(QXPathing::IsClearOfBoundaryEdges(centre, 150));
  EXPECT_FALSE(QXPathing::IsClearOfBorderEdges(centre, 150));
  QXNavmeshInfoEdgeLocation closest;
  EXPECT_FALSE(QXPathing::FindClosestBoundaryPoint(centre, 150, closest));
  ASSERT_TRUE(QXPathing::FindClosestBoundaryPoint(world.At(0, {200, 30, 0}), 150, closest));
  EXPECT_EQ(closest.info, world.infos[0].get());
  EXPECT_EQ(closest.point, NiPoint3(200, 0, 0));
  // A location off every navmesh answers false.
  EXPECT_FALSE(QXPathing::IsClearOfBoundaryEdges(QXPathingLocation({900, 900, 0}, world.infos[0].get()), 10));
  EXPECT_TRUE(capture.m_reports.empty());
}

TEST(QXPathing, CollectedBoundaryEdgesAreKeptNearestFirst) {
  NearbyWorld world;
  TestNavmesh& mesh = world.Add(1, [](TestNavmesh& m) { m.BuildQuadGrid(4); });
  QXTArray<QXFastNavmeshEdgeLocation> edges;
  // The side y = 0 is 40 away and the side x = 0 is 60 away, so the first result has to be the
  // point (60, 0).
  ASSERT_TRUE(QXPathing::FindBoundaryEdgesInRadius(mesh, {60, 40, 0}, 150, 10, 10, edges));
  ASSERT_GE(edges.GetSize(), 4u);
  // Starting at -1 lets an edge at distance 0 pass. Squared distances sort like plain ones, so the
  // limit is squared as well.
  float previous = -1.0f;
  for (uint32_t i = 0; i < edges.GetSize(); ++i) {
    const NiPoint3 d = edges.GetAt(i).point - NiPoint3(60, 40, 0);
    const float distance = d.x * d.x + d.y * d.y;
    EXPECT_GE(distance, previous);
    EXPECT_LE(distance, 150.0f * 150.0f);
    previous = distance;
  }
  EXPECT_NEAR(edges.GetAt(0).point.x, 60.0f, 0.001f);
  EXPECT_NEAR(edges.GetAt(0).point.y, 0.0f, 0.001f);
  // Outside the height window nothing counts.
  EXPECT_FALSE(QXPathing::FindBoundaryEdgesInRadius(mesh, {60, 40, 50}, 150, 10, 10, edges));
}

TEST(QXPathing, TheRankedBoundarySearchPutsEdgesInTheHeightWindowFirst) {
  PathingReportCapture capture;
  NearbyWorld world;
  world.Add(1, [](TestNavmesh& m) { m.BuildQuadGrid(1); });                       // x 0 .. 100 at z 0
  world.Add(2, [](TestNavmesh& m) { m.BuildQuadGrid(1, 100.0f, 100.0f, 200.0f); });  // x 200 .. 300, 100 above
  QXTArray<QXNavmeshInfoEdgeLocation> edges;
  // A location on a navmesh gives 1 and collects no edges; the one off both navmeshes below gives
  // 2 and fills the array.
  EXPECT_EQ(QXPathing::FindNearestBoundaryEdgesForLocation(world.At(0, {50, 50, 0}), 4, edges), 1);
  EXPECT_TRUE(edges.IsEmpty());
  // Off both: 80 from the first navmesh's edge, 20 from the second's, which lies 100 above.
  EXPECT_EQ(QXPathing::FindNearestBoundaryEdgesForLocation(QXPathingLocation({180, 50, 0}, world.infos[0].get()), 10,
                                                           edges),
            2);
  // Each single quad has four outer sides, and 4 + 4 stays under the limit of 10. The first
  // navmesh leads although it is 80 away against 20, because height ranks before distance.
  ASSERT_EQ(edges.GetSize(), 8u);
  for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(edges.GetAt(i).info, world.infos[i < 4 ? 0 : 1].get()) << i;
  // Moved a tenth of the way toward the triangle's centroid.
  EXPECT_LT(edges.GetAt(0).point.x, 100.0f);
  EXPECT_TRUE(capture.m_reports.empty());
}

// A door costs its ID (0 refuses); an obstacle costs its box's height (one over 40 high refuses).
class DoorPrices : public IQXNavmeshObstacleCostEvaluator {
 public:
  // The cast holds only for doors made as TestPathingDoor. The cost is written even when the door
  // is refused.
  bool GetCost(const QXPathingDoor& door, float& cost) const override {
    const auto& test = static_cast<const TestPathingDoor&>(door);
    cost = float(test.m_id);
    return test.m_id != 0;
  }
  bool GetCost(const QXNavmeshObstacle& obstacle, float& cost) const override {
    cost = obstacle.m_localMaximum.z - obstacle.m_localMinimum.z;
    return cost <= 40.0f;
  }
};

TEST(QXPathing, TheClosedDoorsOfATriangleAddTheirPrices) {
  NearbyWorld world;
  TestNavmesh& mesh = world.Add(1, [](TestNavmesh& m) { m.BuildQuadGrid(1); });
  const auto box = MakeObstacleBox(mesh.GetTriangleCenter(0), {-5, -5, 0}, {5, 5, 50});
  for (uint32_t id : {3u, 4u}) {
    auto* door = new TestPathingDoor;
    door->m_id = id;
    mesh.AddClosedDoor(QXTSmartPointer<QXPathingDoor>(door), box.Get());
  }
  // Prices are added to what the caller passes in: 10 + 3 + 4 = 17. The total also shows that the
  // call without an evaluator left the 10 alone, and that the box height of 50 is not charged for
  // a door.
  float cost = 10.0f;
  EXPECT_FALSE(QXPathing::SumTriangleObstacleCosts(mesh, 0, QXTSmartPointer<IQXNavmeshObstacleCostEvaluator>(), cost));
  const QXTSmartPointer<IQXNavmeshObstacleCostEvaluator> prices(new DoorPrices);
  EXPECT_TRUE(QXPathing::SumTriangleObstacleCosts(mesh, 0, prices, cost));
  EXPECT_EQ(cost, 17.0f);
  auto* refused = new TestPathingDoor;
  mesh.AddClosedDoor(QXTSmartPointer<QXPathingDoor>(refused), box.Get());
  EXPECT_FALSE(QXPathing::SumTriangleObstacleCosts(mesh, 0, prices, cost));
}

TEST(QXPathing, ATriangleCutAroundAnObstacleAddsTheObstaclesPrice) {
  PathingReportCapture capture;
  NearbyWorld world;
  TestNavmesh& mesh = world.Add(1, [](TestNavmesh& m) { m.BuildQuadGrid(2); });
  // The cut puts new triangles after the old ones, so the old count is the index of the first new
  // triangle. The one before it, index 7 of 8, lies in the quad diagonally opposite the box.
  const uint32_t before = mesh.GetTriangleCount();
  QXNavmeshObstacleScratch scratch;
  const auto box = MakeObstacleBox({50, 50, 0}, {-10, -10, 0}, {10, 10, 30});
  ASSERT_TRUE(mesh.ApplyObstacle(*box, scratch));
  ASSERT_GT(mesh.GetTriangleCount(), before);
  const QXTSmartPointer<IQXNavmeshObstacleCostEvaluator> prices(new DoorPrices);
  // A triangle the cut made costs the box's height; one far from it costs nothing.
  float cost = 1.0f;
  EXPECT_TRUE(QXPathing::SumTriangleObstacleCosts(mesh, uint16_t(before), prices, cost));
  EXPECT_EQ(cost, 31.0f);
  cost = 1.0f;
  EXPECT_TRUE(QXPathing::SumTriangleObstacleCosts(mesh, uint16_t(before - 1), prices, cost));
  EXPECT_EQ(cost, 1.0f);
  // A refused obstacle refuses the triangle.
  mesh.RemoveAllObstacles();
  // The first cut is undone beforehand so that the same index again names a triangle made by the
  // new cut. This box is 60 high, over the limit of 40.
  const auto tall = MakeObstacleBox({50, 50, 0}, {-10, -10, 0}, {10, 10, 60});
  ASSERT_TRUE(mesh.ApplyObstacle(*tall, scratch));
  EXPECT_FALSE(QXPathing::SumTriangleObstacleCosts(mesh, uint16_t(before), prices, cost));
  mesh.RemoveAllObstacles();
  EXPECT_TRUE(capture.m_reports.empty());
}

}  // namespace
