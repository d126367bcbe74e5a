// The navmesh obstacle manager: door notifications and their waiting lists,
// box fitting, the operations a navmesh's task queues and the order it runs
// them in (on a worker thread, against a copy).

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <thread>

#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QRNShared/Pathfinding/Obstacle/NavMeshObstacleManager.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"
#include "QXHavok/PhysicsTestSupport.h"
#include "Platform/Havok/hkpEntityListenerTable.h"
#include "QRNShared/Pathfinding/Obstacle/phxObstacleDeactivationListener.h"
#include "QRNShared/Pathfinding/Obstacle/phxObstacleRemovalListener.h"
#include "QXHavok/phxRigidBody.h"
#include "QXPathfinding/QXNavmeshInfo.h"

namespace {

using NavMeshPointer = QXTSmartPointer<NavMesh>;

// Gives a test an empty obstacle manager. It creates the singleton if there is none and destroys
// it only in that case, so a manager set up elsewhere survives. Clearing at both ends keeps doors,
// tasks and tracked bodies from passing between tests.
struct ManagerScope {
  ManagerScope() : owns(!NavMeshObstacleManager::HasSingleton()) {
    if (owns) NavMeshObstacleManager::Create();
    NavMeshObstacleManager::GetSingleton()->Clear();
  }
  ~ManagerScope() {
    NavMeshObstacleManager::GetSingleton()->Clear();
    if (owns) NavMeshObstacleManager::Destroy();
  }
  NavMeshObstacleManager& operator*() const { return *NavMeshObstacleManager::GetSingleton(); }
  bool owns;
};

// A 400 x 100 strip of eight triangles with its info in the map.
NavMeshPointer MakeStrip(uint32_t id) {
  NavMeshPointer mesh(new NavMesh());
  mesh->SetFormID(id, false);
  // Each step adds a bottom vertex with an even index and a top one with an odd index, so square i
  // has the corners 2i, 2i+2, 2i+3 and 2i+1. For i = 0 the triangles are 0, 2, 3 and 0, 3, 1.
  for (int i = 0; i <= 4; ++i) {
    mesh->AddVertex({100.0f * float(i), 0, 0});
    mesh->AddVertex({100.0f * float(i), 100, 0});
  }
  for (uint16_t i = 0; i < 4; ++i) {
    mesh->AddTriangleOriented(uint16_t(2 * i), uint16_t(2 * i + 2), uint16_t(2 * i + 3));
    mesh->AddTriangleOriented(uint16_t(2 * i), uint16_t(2 * i + 3), uint16_t(2 * i + 1));
  }
  // Links and grid are built from the finished triangles, so both calls come after the loop. The
  // info is not made here: callers ask for it with EnsureNavMeshInfo.
  mesh->RebuildAllLinks();
  mesh->BuildGrid();
  return mesh;
}

// The box stands on its position: x and y reach out by half on either side, but z runs from 0 to
// half.z, which is thus the full height. At (50, 50, 0) with half (10, 10, 50) it covers x 40 to
// 60 and z 0 to 50. The world bounds are a plain shift, which fits an unturned box.
QXTSmartPointer<QXNavmeshObstacle> Box(const NiPoint3& at, const NiPoint3& half, uint32_t referenceID) {
  QXTSmartPointer<QXNavmeshObstacle> box(new QXNavmeshObstacle);
  box->m_position = at;
  box->m_localMinimum = NiPoint3(-half.x, -half.y, 0);
  box->m_localMaximum = NiPoint3(half.x, half.y, half.z);
  box->m_worldMinimum = at + box->m_localMinimum;
  box->m_worldMaximum = at + box->m_localMaximum;
  box->m_referenceID = referenceID;
  return box;
}

TEST(NavMeshObstacleManager, DoorsWaitForTheUpdateAndAClosedThenOpenedDoorQueuesNothing) {
  ManagerScope manager;
  // The manager tells doors by the type of the base object, so placeholder forms of the two types
  // are enough.
  QRNPlaceholderForm doorBase(kFormTypeDOOR);
  QRNPlaceholderForm statue(kFormTypeSTAT);
  auto door = std::make_unique<QRNObjectREFR>();
  door->SetFormID(0x00FE0401, false);
  door->SetBaseObject(&doorBase);
  (*manager).OnDoorClosed(door.get());
  EXPECT_TRUE((*manager).IsWaitingToClose(0x00FE0401));
  (*manager).OnDoorOpened(door.get());
  // Opening cancels the close that was still waiting, and the door now counts as open until the
  // next update.
  EXPECT_FALSE((*manager).IsWaitingToClose(0x00FE0401));
  EXPECT_TRUE((*manager).IsDoorOpen(0x00FE0401));
  (*manager).Update();
  EXPECT_FALSE((*manager).IsDoorOpen(0x00FE0401));
  // The close was cancelled before an update could act on it, so there was nothing to cut into a
  // navmesh and no task exists.
  EXPECT_EQ((*manager).FindTask(0x00FE0401), nullptr);
  // Closed again, it waits while it has no 3D; gone, it is forgotten.
  (*manager).OnDoorClosed(door.get());
  (*manager).Update();
  EXPECT_TRUE((*manager).IsWaitingToClose(0x00FE0401));
  (*manager).RemoveReference(0x00FE0401);
  EXPECT_FALSE((*manager).IsDoorClosed(0x00FE0401));
  // Only doors count.
  auto other = std::make_unique<QRNObjectREFR>();
  other->SetFormID(0x00FE0402, false);
  other->SetBaseObject(&statue);
  (*manager).OnDoorClosed(other.get());
  EXPECT_FALSE((*manager).IsDoorClosed(0x00FE0402));
}

TEST(NavMeshObstacleManager, TrackedBodiesCarryBothListenersUntilTheManagerIsCleared) {
  ManagerScope manager;
  phxWorld::InitPhysics();
  hkpWorldCinfo info;
  // Without gravity the box has nothing to fall towards, so it stays at rest and can go to sleep.
  info.m_gravity = {0.0f, 0.0f, 0.0f, 0.0f};
  phxWorldPtr world = new phxWorld(info);
  NiPointer<phxRigidBody> body = PhysicsTest::UnitBox(hkpMotionType::MOTION_DYNAMIC, {0, 0, 0, 0});
  hkpRigidBody* entity = body->GetBody();
  world->LockForWrite();
  world->GetWorld()->addEntity(entity);
  world->UnlockWrite();
  // The checks compare with these starting counts, because the listeners belong to a singleton
  // that may have heard other bodies before.
  const uint32_t asleep = (*manager).GetDeactivationListener().GetHeardCount();
  const uint32_t removed = (*manager).GetRemovalListener().GetHeardCount();
  (*manager).TrackEntity(body);
  (*manager).TrackEntity(body);  // once
  EXPECT_EQ((*manager).GetTrackedEntityCount(), 1u);
  EXPECT_TRUE((*manager).IsTracking(entity));
  // One deactivation and one removal listener, although the body was tracked twice.
  EXPECT_EQ(hkpEntityListenerTable::GetListenerCount(entity), 2u);
  // The listeners hear the body fall asleep and leave its world, and change nothing.
  world->LockForWrite();
  // Steps until the body falls asleep, for at most 600 steps or ten simulated seconds, so a body
  // that stays awake fails the next check instead of hanging the test.
  for (int step = 0; step < 600 && (*manager).GetDeactivationListener().GetHeardCount() == asleep; ++step) {
    world->GetWorld()->stepDeltaTime(1.0f / 60.0f);
  }
  EXPECT_EQ((*manager).GetDeactivationListener().GetHeardCount(), asleep + 1);
  world->GetWorld()->removeEntity(entity);
  world->UnlockWrite();
  EXPECT_EQ((*manager).GetRemovalListener().GetHeardCount(), removed + 1);
  EXPECT_TRUE((*manager).IsTracking(entity));
  (*manager).Clear();
  EXPECT_EQ((*manager).GetTrackedEntityCount(), 0u);
  // The body outlives the tracking, so Clear must take its listeners off as well as forget it.
  EXPECT_EQ(hkpEntityListenerTable::GetListenerCount(entity), 0u);
}

TEST(NavMeshObstacleManager, BoxesStandUprightTurnedToTheBodyAndStepOffCellBorders) {
  phxWorld::InitPhysics();
  // World units per Havok metre. Half of the one-metre box is 0.5 * 69.99, or about 35 units,
  // hence the -35 and 70 in the table.
  const float unit = 69.99125f;
  struct Case {
    const char* name;
    hkRotation rotation;
    NiPoint3 position;  // world units
    bool exterior;
    NiPoint3 xAxis;
    float minimumX;
    float height;
  };
  const float s = std::sqrt(0.5f);
  // The border cases put the low x edge at 4135 - 35 = 4100, which is 4 past the border at 4096,
  // and at 4155 - 35 = 4120, which is 24 past. The first edge moves by 30, so the local minimum
  // goes from -35 to -5. In the tie the height is the diagonal of the box, 70 * 1.414 = 98.99.
  const Case cases[] = {
      {"upright", {}, {0, 0, 0}, false, {1, 0, 0}, -35.0f, 70.0f},
      {"turned about z", {{s, s, 0, 0}, {-s, s, 0, 0}, {0, 0, 1, 0}}, {0, 0, 0}, false, {s, s, 0}, -35.0f, 70.0f},
      // Lying on its side: its y axis points up, so its z axis gives the heading.
      {"on its side", {{1, 0, 0, 0}, {0, 0, 1, 0}, {0, -1, 0, 0}}, {0, 0, 0}, false, {0, -1, 0}, -35.0f, 70.0f},
      {"upside down", {{1, 0, 0, 0}, {0, -1, 0, 0}, {0, 0, -1, 0}}, {0, 0, 0}, false, {-1, 0, 0}, -35.0f, 70.0f},
      // Tipped 45 degrees about x: y and z lean equally, z (the later) wins and x gives the heading.
      {"a tie", {{1, 0, 0, 0}, {0, s, s, 0}, {0, -s, s, 0}}, {0, 0, 0}, false, {1, 0, 0}, -35.0f, 98.99f},
      // A corner 4 past a cell border steps 30 over it; 24 past, it stays.
      {"near a border", {}, {4135, 0, 0}, true, {1, 0, 0}, -5.0f, 70.0f},
      {"clear of a border", {}, {4155, 0, 0}, true, {1, 0, 0}, -35.0f, 70.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NiPointer<phxRigidBody> body = PhysicsTest::UnitBox(hkpMotionType::MOTION_FIXED,
                                                        {c.position.x / unit, c.position.y / unit, 0, 0});
    // Only the rotation is replaced in a copy of the pose, so the position given to UnitBox stays.
    hkTransform pose = body->GetBody()->getTransform();
    pose.m_rotation = c.rotation;
    body->GetBody()->setTransform(pose);
    QXNavmeshObstacle box;
    NavMeshObstacleManager::FitObstacleBox(*body, c.exterior, box);
    // The first column of the matrix is the box's x axis. A 1 at [2][2] means that the box stands
    // upright however the body lies.
    EXPECT_NEAR(box.m_rotation[0][0], c.xAxis.x, 1e-4f);
    EXPECT_NEAR(box.m_rotation[1][0], c.xAxis.y, 1e-4f);
    EXPECT_NEAR(box.m_rotation[2][2], 1.0f, 1e-6f);
    EXPECT_NEAR(box.m_position.x, c.position.x, 0.01f);
    // The one-metre box (35 units each way) in the box's frame.
    EXPECT_NEAR(box.m_localMinimum.x, c.minimumX, 0.1f);
    EXPECT_NEAR(box.m_localMaximum.z - box.m_localMinimum.z, c.height, 0.2f);
    EXPECT_NEAR(box.m_exterior, c.exterior ? 1 : 0, 0);
  }
}

TEST(NavMeshObstacleManager, OperationsMergeAsTheyAreQueued) {
  ReportCapture capture;
  HandlerTestScope handler;
  QRN::GetNavMeshInfoMap();
  {
    NavMeshPointer mesh = MakeStrip(0x00FE0501);
    mesh->EnsureNavMeshInfo();
    ASSERT_NE(mesh->GetNavmeshInfo(), nullptr);
    ObstacleTaskData task(0x00FE0501);
    const auto a = Box({50, 50, 0}, {10, 10, 50}, 1);
    const auto b = Box({250, 50, 0}, {10, 10, 50}, 2);
    struct Step {
      const QXTSmartPointer<QXNavmeshObstacle>* obstacle;
      uint32_t code;
      bool taken;
    };
    // Walking through the table: 16 for a is queued, 17 is refused beside it, and 32 then replaces
    // 16. For b, 48 and 64 can wait side by side, but a second 48 is refused. That leaves a with
    // 32 and b with 48 and 64, three operations in all.
    const Step steps[] = {
        {&a, 16, true}, {&a, 17, false}, {&a, 32, true},  // the take-out replaces the cut-in
        {&b, 48, true}, {&b, 48, false}, {&b, 64, true},  // one of each door operation
        {&b, 33, false},                                  // others of b stay
        {&a, 5, false},                                   // no such code
    };
    for (const Step& step : steps) {
      EXPECT_EQ(task.AddOperation(*step.obstacle, step.code), step.taken) << step.code;
    }
    ASSERT_EQ(task.GetOperations().GetSize(), 3u);
    EXPECT_EQ(task.GetOperations()[0].code, 32u);
    EXPECT_EQ(task.GetOperations()[1].code, 48u);
    // A task whose navmesh is gone takes nothing.
    ObstacleTaskData orphan(0x00FE05FF);
    EXPECT_FALSE(orphan.AddOperation(a, 16));
  }
  QRN::DestroyNavMeshInfoMap();
}

TEST(NavMeshObstacleManager, ATaskRunsOnAWorkerInItsOrderAgainstACopy) {
  ReportCapture capture;
  HandlerTestScope handler;
  ManagerScope manager;
  QRN::GetNavMeshInfoMap();
  {
    NavMeshPointer mesh = MakeStrip(0x00FE0601);
    mesh->EnsureNavMeshInfo();
    ASSERT_NE(mesh->GetNavmeshInfo(), nullptr);
    QXNavmeshObstacleScratch lists;
    // Two cuts already in: the later one (position 1) comes out first.
    const auto first = Box({50, 50, 0}, {10, 10, 50}, 7);
    const auto second = Box({150, 50, 0}, {10, 10, 50}, 8);
    // These cuts go straight into the navmesh, first at position 0 and second at position 1, so
    // that the task finds something to take out.
    ASSERT_TRUE(mesh->ApplyObstacle(*first, lists));
    ASSERT_TRUE(mesh->ApplyObstacle(*second, lists));
    // Taken after the two cuts and before the task, to show later that the run left the navmesh
    // itself alone.
    const uint32_t triangles = mesh->GetTriangleCount();
    ObstacleTaskData task(0x00FE0601);
    const auto big = Box({350, 50, 0}, {20, 20, 50}, 9);
    const auto small = Box({250, 50, 0}, {10, 10, 50}, 3);
    const auto door = Box({300, 50, 0}, {2, 40, 100}, 4);
    // The operations are queued out of order on purpose, so that the order found afterwards has to
    // come from Run.
    ASSERT_TRUE(task.AddOperation(big, 16));
    ASSERT_TRUE(task.AddOperation(first, 32));
    ASSERT_TRUE(task.AddOperation(door, 48));
    ASSERT_TRUE(task.AddOperation(small, 16));
    ASSERT_TRUE(task.AddOperation(second, 32));
    ASSERT_TRUE(task.AddOperation(door, 64));
    std::thread worker([&task] { task.Run(); });
    // Joined before anything is read, so the checks need no locking against the worker.
    worker.join();
    EXPECT_STREQ(task.GetLabel(), "ObstacleTaskData NavMesh 0x00fe0601");
    const QXTArray<ObstacleTaskData::Operation>& done = task.GetOperations();
    ASSERT_EQ(done.GetSize(), 6u);
    // The door's 64 comes first, then the take-outs from the highest position down, then the
    // cut-ins with small (half-width 10, reference 3) ahead of big (20, reference 9), and the
    // door's 48 last.
    const std::pair<const QXNavmeshObstacle*, uint32_t> order[] = {
        {door.Get(), 64}, {second.Get(), 32}, {first.Get(), 32}, {small.Get(), 16}, {big.Get(), 16}, {door.Get(), 48}};
    for (uint32_t i = 0; i < 6; ++i) {
      EXPECT_EQ(done[i].obstacle.Get(), order[i].first) << i;
      EXPECT_EQ(done[i].code, order[i].second) << i;
    }
    // Covers the four cut operations at 1 to 4. The door operations at both ends are left out of
    // this check.
    for (uint32_t i = 1; i < 5; ++i) EXPECT_EQ(done[i].result, ObstacleTaskData::kApplied) << i;
    // The copy holds the new cuts; the navmesh itself is untouched.
    ASSERT_TRUE(task.GetWorkingCopy());
    // Two old cuts came out and two new ones went in, so the copy has as many as the untouched
    // navmesh. The equal counts prove little by themselves, which is why the records' addresses
    // are compared too.
    EXPECT_EQ(task.GetWorkingCopy()->GetObstacleCount(), 2u);
    EXPECT_EQ(mesh->GetObstacleCount(), 2u);
    EXPECT_EQ(mesh->GetTriangleCount(), triangles);
    EXPECT_EQ(mesh->GetObstacle(0)->kind, QXNavmeshObstacleCutRecord::kApplied);
    EXPECT_EQ(mesh->GetObstacle(1)->kind, QXNavmeshObstacleCutRecord::kApplied);
    EXPECT_NE(task.GetWorkingCopy()->GetObstacle(0), mesh->GetObstacle(0));
    EXPECT_EQ((*manager).GetProcessedTaskCount(), 1u);
    // Asks that any changed portal names this navmesh, without requiring that there are any.
    for (uint32_t i = 0; i < task.GetPortalChanges().changedPortals.GetSize(); ++i) {
      EXPECT_EQ(task.GetPortalChanges().changedPortals[i].info, 0x00FE0601u);
    }
    // The navmesh's own cuts still come out exactly.
    mesh->RemoveAllObstacles();
    // Four squares of two triangles give 8 again. With no triangle left disabled, the run on the
    // copy has not disturbed what the navmesh needs to undo its own cuts.
    EXPECT_EQ(mesh->GetTriangleCount(), 8u);
    for (uint32_t t = 0; t < 8; ++t) EXPECT_EQ(mesh->GetTriangle(t)->flags & QXNavmeshTriangle::kDisabled, 0u) << t;
  }
  QRN::DestroyNavMeshInfoMap();
}

}  // namespace
