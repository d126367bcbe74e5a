/*
 * Checks how pathing requests of different kinds are turned into solutions, from the registry that
 * maps a type key to a builder up to the nodes, goals and idles a build leaves behind. A typical
 * test lays out a small navmesh or cell, fills in a request, runs QXPathing::BuildPath and then
 * reads both the solution and the request, since several builders write their choice back into the
 * request. Report captures turn engine messages into strings to compare, and an empty capture is
 * part of many expectations. The registry, the random seed, the path manager and the idle source
 * are shared beyond a single test, so tests that change them seed them afresh or put them back.
 */
#include "QRNShared/Pathfinding/Builders/PathBuilderCommonRequests.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "QRNShared/Pathfinding/Searches/PathingRequest.h"
#include "QRNShared/Pathfinding/Searches/PathingRequestClosePoint.h"
#include "QRNShared/Pathfinding/Searches/PathingRequestClosestGoal.h"
#include "QRNShared/Pathfinding/Builders/PathBuilderFlight.h"
#include "QRNShared/Pathfinding/Searches/PathingRequestFlee.h"
#include "QRNShared/Pathfinding/Searches/PathingRequestFly.h"
#include "QRNShared/Pathfinding/Searches/PathingRequestFlyAction.h"
#include "QRNShared/Pathfinding/Searches/PathingRequestFlyHover.h"
#include "QRNShared/Pathfinding/Searches/PathingRequestFlyLand.h"
#include "QRNShared/Pathfinding/Searches/PathingRequestFlyOrbit.h"
#include "QRNShared/Pathfinding/Searches/PathingRequestFlyTakeOff.h"
#include "QRNShared/Pathfinding/Searches/PathingRequestHide.h"
#include "QRNShared/Pathfinding/Searches/PathingRequestLOS.h"
#include "QRNShared/Pathfinding/Searches/PathingRequestOptimalLocation.h"
#include "QRNShared/Pathfinding/Searches/PathingRequestRotate.h"
#include "QRNShared/Pathfinding/Searches/PathingRequestSafeStraightLine.h"
#include "QRNShared/Pathfinding/Searches/PathingRequestStopMoving.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/Pathfinding/Pathing/Pathing.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QXCore/QXTaskletManager.h"
#include "QXPathfinding/IPathBuilderFactoryBase.h"
#include "QXPathfinding/MovementManager.h"
#include "QXPathfinding/OwnMovementManagerScope.h"
#include "QXPathfinding/QXNavmeshHideAreas.h"
#include "QXPathfinding/QXPathManager.h"
#include "QXPathfinding/QXPathManagerAccess.h"
#include "QXPathfinding/QXPathManagerMailbox.h"
#include "QXPathfinding/PathingTestWorld.h"
#include "QXPathfinding/QXNavmeshMath.h"
#include "QXPathfinding/QXPathBuilderRegistry.h"
#include "QXPathfinding/QXPathing.h"
#include "QXPathfinding/QXPathingSolution.h"
#include "QXPathfinding/QXTPathingFactory.h"
#include "QXPathfinding/VisibilityTestSupport.h"

namespace {

// Serves as a distinct address to register. The tests compare the pointer and fill slots with it
// but never run its Build, which would refuse whatever it was given.
class NullBuilder : public IPathBuilderFactoryBase {
 public:
  bool Build(QXTSmartPointer<QXPathingRequest>, QXTSmartPointer<QXPathingSolution>) const override { return false; }
};

// Works on the registry that QXPathing::FindBuilder reads too, so whatever is added here must be
// gone again at the end or later tests would see it.
TEST(PathBuilderRegistry, HoldsTheStartUpBuildersAndRefusesNullDuplicateAndA33rdEntry) {
  PathingReportCapture capture;
  QXPathBuilderRegistry& registry = GetPathBuilderRegistry();
  // The engine's and the game's, registered from start-up.
  const uint32_t registered = registry.GetCount();
  // Matches the number of keys in the list below, 16 request classes plus the base name
  // QXPathingRequest. A builder added at start-up changes this count and needs its key in the list
  // as well.
  EXPECT_EQ(registered, 17u);
  for (const uint32_t key : {PathingRequest::GetClassTypeKey(), PathingRequestStopMoving::GetClassTypeKey(),
                             PathingRequestRotate::GetClassTypeKey(), PathingRequestClosePoint::GetClassTypeKey(),
                             PathingRequestHide::GetClassTypeKey(), PathingRequestClosestGoal::GetClassTypeKey(),
                             PathingRequestFlee::GetClassTypeKey(), PathingRequestOptimalLocation::GetClassTypeKey(),
                             PathingRequestLOS::GetClassTypeKey(), PathingRequestFly::GetClassTypeKey(),
                             PathingRequestFlyAction::GetClassTypeKey(), PathingRequestFlyOrbit::GetClassTypeKey(),
                             PathingRequestFlyTakeOff::GetClassTypeKey(), PathingRequestFlyLand::GetClassTypeKey(),
                             PathingRequestFlyHover::GetClassTypeKey(), PathingRequestSafeStraightLine::GetClassTypeKey(),
                             CalculatePathingTypeKey("QXPathingRequest")}) {
    EXPECT_NE(QXPathing::FindBuilder(key), nullptr) << key;
  }
  NullBuilder builder;
  // Both calls must be refused with a report and without changing the table: first a fresh key
  // with a null builder, then a valid builder under a key already taken. The order of the two
  // calls is the order of the expected messages.
  registry.RegisterFactory(0x7E570000u, nullptr);
  registry.RegisterFactory(PathingRequest::GetClassTypeKey(), &builder);
  EXPECT_EQ(capture.m_reports,
            (std::vector<std::string>{"NULL pointer passed in to RegisterFactory()",
                                      "Registering a factory multiple times is not supported; have you accidentally "
                                      "placed an AutoCreateFactory in a header?"}));
  // The first registration wins. The loop above has already shown that this key has a builder, so
  // being different from the local one means the start-up builder is still in place.
  EXPECT_NE(QXPathing::FindBuilder(PathingRequest::GetClassTypeKey()), &builder);
  capture.m_reports.clear();
  // Fill the room, then one more.
  std::vector<uint32_t> added;
  // The bound is the registry's own count, not a fixed number of keys, so the loop adapts when
  // more builders are registered at start-up. It ends because each fresh key raises the count by
  // one. The same builder may sit under many keys, as only the key has to be unique.
  for (uint32_t key = 0x7E570001u; registry.GetCount() < QXPathBuilderRegistry::kCapacity; ++key) {
    registry.RegisterFactory(key, &builder);
    added.push_back(key);
  }
  EXPECT_TRUE(capture.m_reports.empty());
  // This key lies well beyond the run of keys used for filling, so the refusal can come only from
  // the lack of room and not from a duplicate.
  registry.RegisterFactory(0x7E57FFFFu, &builder);
  EXPECT_EQ(capture.m_reports,
            (std::vector<std::string>{"FixedSizeScatterTableAllocator: Not enough static memory for map"}));
  EXPECT_EQ(QXPathing::FindBuilder(0x7E57FFFFu), nullptr);
  // The builder is a local object, while the registry outlives this test. Entries left behind
  // would point at a dead stack object, and the final count shows that none of the added ones
  // stayed.
  for (const uint32_t key : added) registry.Remove(key);
  EXPECT_EQ(registry.GetCount(), registered);
}

TEST(PathBuilderRegistry, ABuilderRefusesARequestOfAnotherKind) {
  PathingReportCapture capture;
  // Fetching the builder and calling Build directly goes round the key lookup that normally pairs
  // a request with its builder. That is the way to hand it a request of the wrong kind.
  const IPathBuilderFactoryBase* stop = QXPathing::FindBuilder(PathingRequestStopMoving::GetClassTypeKey());
  ASSERT_NE(stop, nullptr);
  QXTSmartPointer<QXPathingSolution> solution(QXPathingSolution::Create());
  EXPECT_FALSE(stop->Build(QXTSmartPointer<QXPathingRequest>(new PathingRequestRotate), solution));
  // A null request takes the same refusal as one of another kind, which is why the report is
  // expected twice. Both calls share one solution, and it must still have no nodes afterwards.
  EXPECT_FALSE(stop->Build(QXTSmartPointer<QXPathingRequest>(), solution));
  EXPECT_EQ(capture.Count("Wrong request passed in to path builder"), 2);
  EXPECT_EQ(solution.Get()->GetPathNodeCount(), 0u);
}

TEST(PathBuilderCommonRequests, StopMovingAndRotateStayAtTheStart) {
  PathingReportCapture capture;
  PathingTestWorld world;
  world.Add(1, [](TestNavmesh& m) { m.BuildQuadGrid(2); });
  for (const bool rotate : {false, true}) {
    // The cast gives both arms of the conditional a common type. Pointers to two sibling classes
    // do not convert to each other, but the second arm converts to the base pointer by itself.
    QXTSmartPointer<QXPathingRequest> request(rotate ? static_cast<QXPathingRequest*>(new PathingRequestRotate)
                                                     : new PathingRequestStopMoving);
    request.Get()->m_start.m_location = world.At(0, {60, 40, 0});
    QXTSmartPointer<QXPathingSolution> solution(QXPathingSolution::Create());
    ASSERT_TRUE(QXPathing::BuildPath(request, solution)) << rotate;
    const QXPathingSolution& path = *solution.Get();
    // Standing still is still a path of two nodes: a run from virtual node 0 to 1 with both ends
    // on the start and no tangent. Code that reads a first and a last node therefore needs no
    // special case for it.
    ASSERT_EQ(path.m_virtualNodes.GetSize(), 2u);
    EXPECT_EQ(path.m_runStart, 0);
    EXPECT_EQ(path.m_runEnd, 1);
    ASSERT_EQ(path.GetPathNodeCount(), 2u);
    for (uint32_t i = 0; i < 2; ++i) {
      EXPECT_EQ(path.GetPathNode(i)->m_location.m_position, NiPoint3(60, 40, 0));
      EXPECT_EQ(path.GetPathNode(i)->m_tangent, NiPoint3(0, 0, 0));
    }
  }
  EXPECT_TRUE(capture.m_reports.empty());
}

// The L's upright in navmesh 1 (squares (0, 0) to (0, 2)), its foot in
// navmesh 2 (squares (1, 0) and (2, 0)); square (0, 0)'s right edge is the
// portal. A plain request of radius 10 from the top of the upright to the
// end of the foot.
struct LCorridor {
  // The squares are split so that the two meshes share an edge but no ground: i counts along x, so
  // i == 0 gives the column of the upright, and j == 0 with i > 0 gives the rest of the bottom
  // row.
  LCorridor() {
    TestNavmesh& upright =
        world.Add(1, [](TestNavmesh& m) { m.BuildQuadMask(3, [](uint32_t i, uint32_t) { return i == 0; }); });
    TestNavmesh& foot = world.Add(2, [](TestNavmesh& m) {
      m.BuildQuadMask(3, [](uint32_t i, uint32_t j) { return j == 0 && i > 0; });
    });
    // The two portals mirror each other. Triangle 0 of navmesh 1 leads to triangle 1 of navmesh 2,
    // and that triangle leads back to triangle 0 of navmesh 1. Changing one call without the other
    // would leave a link that works in one direction only.
    upright.SetPortal(0, 1, 2, 1);
    foot.SetPortal(1, 2, 1, 0);
    // The infos stand in the order of the Add calls, so infos[0] belongs to navmesh 1 and names 2
    // as its neighbour, and infos[1] the reverse. The array does not carry its length, so the
    // count has to be set along with it.
    world.infos[0]->m_adjacent.reset(new uint32_t[1]{2});
    world.infos[0]->m_adjacencyCount = 1;
    world.infos[1]->m_adjacent.reset(new uint32_t[1]{1});
    world.infos[1]->m_adjacencyCount = 1;
  }
  // Makes a fresh request for each call, so one build cannot affect the next through it. The first
  // argument of At is the index of the navmesh in the world, not its ID: 0 is the upright and 1
  // the foot.
  QXTSmartPointer<QXPathingRequest> Request(uint32_t actor) const {
    QXTSmartPointer<QXPathingRequest> request(new PathingRequest);
    request.Get()->m_actorID = actor;
    request.Get()->m_actorRadius = 10.0f;
    request.Get()->m_start.m_location = world.At(0, {50, 240, 0});
    request.Get()->m_goal.m_location = world.At(1, {260, 40, 0});
    return request;
  }
  // The path is valid, runs from the start to the goal, never cuts the
  // corner (100, 100), rounds it at the radius plus 5, and no two nodes on
  // that arc are more than 60 degrees apart.
  static void ExpectRoundedCorner(const QXPathingSolution& path) {
    // An ASSERT leaves only this helper, not the test that called it, and needs a function
    // returning void. The caller goes on after a failure here, with the failure recorded.
    ASSERT_TRUE(path.IsValid());
    ASSERT_GE(path.GetPathNodeCount(), 3u);
    EXPECT_EQ(path.GetFirstPathNode()->m_location.m_position, NiPoint3(50, 240, 0));
    EXPECT_EQ(path.GetLastPathNode()->m_location.m_position, NiPoint3(260, 40, 0));
    const NiPoint3 corner(100, 100, 0);
    bool rounded = false;
    for (uint32_t i = 0; i < path.GetPathNodeCount(); ++i) {
      const NiPoint3 offset = path.GetPathNode(i)->m_location.m_position - corner;
      // The arc radius of 15 is the request's radius of 10 plus 5, with half a unit allowed for
      // rounding. Changing the radius in Request means changing 15 and 14.5 here.
      const bool onArc = std::fabs(offset.Length() - 15.0f) < 0.5f;
      rounded = rounded || onArc;
      // Holds for all nodes, on the arc or not. Together with the limit of 60 degrees it also
      // covers the straight pieces between arc nodes: at radius 15 such a chord comes no nearer to
      // the corner than 15 * cos(30 degrees), about 13, which is still more than the actor's 10.
      EXPECT_GE(offset.Length(), 14.5f) << i;
      if (onArc && i > 0) {
        const NiPoint3 previous = path.GetPathNode(i - 1)->m_location.m_position - corner;
        // The angle is measured only when both neighbours lie on the arc. A node at the far end of
        // a straight leg may stand at a wide angle to the first arc node without the curve being
        // coarse.
        if (std::fabs(previous.Length() - 15.0f) < 0.5f) {
          const float cosine = previous.Dot(offset) / (previous.Length() * offset.Length());
          // A smaller angle has a larger cosine, so "at most 60 degrees" becomes "at least 0.5",
          // less a small allowance for float error.
          EXPECT_GE(cosine, std::cos(60.0f * 3.14159265f / 180.0f) - 1e-4f) << i;
        }
      }
    }
    // Without this a path that keeps far away from the corner would pass the checks above without
    // ever meeting the arc.
    EXPECT_TRUE(rounded);
  }
  PathingTestWorld world;
};

TEST(PathBuilderPathingRequest, APlainRequestRoundsTheCornerOfAnLAcrossTwoNavmeshes) {
  PathingReportCapture capture;
  LCorridor corridor;
  QXTSmartPointer<QXPathingSolution> solution(QXPathingSolution::Create());
  ASSERT_TRUE(QXPathing::BuildPath(corridor.Request(0), solution));
  LCorridor::ExpectRoundedCorner(*solution.Get());
  // The streamed part is evaluated only when the expectation fails, which is when there is at
  // least one report. That is what makes front() valid here, although the vector is normally
  // empty.
  EXPECT_TRUE(capture.m_reports.empty()) << capture.m_reports.front();
}

// Sends the same corridor through the path manager and its mailbox instead of calling BuildPath
// directly. The result is held to the same geometric rules as the direct build; the two paths are
// not compared node by node.
TEST(PathBuilderPathingRequest, ThePathManagersWorkerBuildsTheSameRoundedPath) {
  QXTaskletManager::GetSingleton()->Start();
  PathingReportCapture capture;
  TestCellManager cells;
  OwnMovementManagerScope ownMovement;
  MovementManager movement;
  LCorridor corridor;
  QXPathManagerAccess::Get().SetPathManager(new QXPathManager);
  QXPathManager& manager = *QXPathManagerAccess::Get().GetPathManager();
  QXTSmartPointer<QXPathManagerMailbox> mailbox(new QXPathManagerMailbox);
  ASSERT_TRUE(manager.BuildPath(corridor.Request(9), mailbox, true));
  // The worker finishes at its own pace, so the wait has a limit of ten seconds. If that runs out,
  // the test goes on to the checks below and fails there instead of hanging.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Both counts have to reach zero, because a deferred request is still unfinished even when
  // nothing is in flight. Update must be called from this loop to move the work along; waiting
  // alone is not enough.
  while ((manager.GetRequestsInFlight() > 0 || manager.GetDeferredCount() > 0) &&
         std::chrono::steady_clock::now() < end) {
    manager.Update();
    std::this_thread::yield();
  }
  QXPathManagerMailbox::Result result;
  // The result is taken out before the manager is destroyed, and the manager is destroyed before
  // the asserts. A failed assert returns at once, and would otherwise leave the manager in the
  // shared access point for later tests.
  const bool popped = mailbox.Get()->PopResult(result);
  QXPathManagerAccess::Get().DestroyPathManager();
  ASSERT_TRUE(popped);
  ASSERT_EQ(result.status, QXPathManagerMailbox::kSuccess);
  LCorridor::ExpectRoundedCorner(*result.solution.Get());
  EXPECT_TRUE(capture.m_reports.empty()) << capture.m_reports.front();
}

// Differs from the ordinary test cell only in not being attached, which is the condition that
// makes the closest goal search warn and pass over a goal.
class DetachedCell : public TestPathingCell {
 public:
  bool IsAttached() const override { return false; }
};

TEST(PathingRequestClosestGoal, KeepsTheShortestPathAndWarnsOfAGoalInACellNotAttached) {
  PathingReportCapture capture;
  PathingTestWorld world;
  world.Add(1, [](TestNavmesh& m) { m.BuildQuadGrid(6); });
  QXTSmartPointer<PathingRequestClosestGoal> request(new PathingRequestClosestGoal);
  request.Get()->m_actorRadius = 10.0f;
  // Appears in the expected warning as eight hexadecimal digits, 00000014.
  request.Get()->m_actorID = 0x14;
  request.Get()->m_start.m_location = world.At(0, {50, 50, 0});
  // Has a position and a cell but no navmesh, as for a place whose navmesh data is not there to be
  // searched.
  QXPathingLocation unloaded;
  unloaded.m_position = NiPoint3(5000, 5000, 0);
  auto* detached = new DetachedCell;
  // Supplies the 9 in the name TestCell9 of the expected warning.
  detached->m_id = 9;
  unloaded.m_cell = QXTSmartPointer<QXPathingCell>(detached);
  // Far, unreachable, near, and the same again (the first of equal lengths stays).
  for (const QXPathingLocation& goal : {world.At(0, {550, 550, 0}), unloaded, world.At(0, {260, 40, 0}),
                                        world.At(0, {260, 40, 0})}) {
    // The order of adding gives the index that m_chosenGoal reports: 0 is about 707 units from the
    // start in a straight line, 1 is the detached one, 2 is about 210 away and 3 repeats 2.
    // Picking 3 would mean that an equal length had replaced the earlier goal.
    request.Get()->m_goals.Add(goal);
  }
  QXTSmartPointer<QXPathingSolution> solution(QXPathingSolution::Create());
  // A second smart pointer is made from the raw pointer while the first stays in use. This relies
  // on the reference count living in the request itself, and it lets the test read the builder's
  // choice from the derived type afterwards.
  ASSERT_TRUE(QXPathing::BuildPath(QXTSmartPointer<QXPathingRequest>(request.Get()), solution));
  EXPECT_EQ(request.Get()->m_chosenGoal, 2u);
  EXPECT_EQ(solution.Get()->GetLastPathNode()->m_location.m_position, NiPoint3(260, 40, 0));
  // Exactly one message is expected, so the goal in the detached cell costs a warning but does not
  // stop the search from going on to the goals after it.
  EXPECT_EQ(capture.m_reports,
            (std::vector<std::string>{"Actor 00000014 - Can't build path to closest goal in unloaded cell TestCell9, "
                                      "since I can't compute accurate pathing distances without navmesh data"}));
  // No goal reached: false, the choice kept.
  QXTSmartPointer<PathingRequestClosestGoal> none(new PathingRequestClosestGoal);
  // This request has no goals at all. The 7 is a marker that no search could have chosen, so
  // finding it again shows that a failed build leaves the field alone.
  none.Get()->m_start.m_location = world.At(0, {50, 50, 0});
  none.Get()->m_chosenGoal = 7;
  QXTSmartPointer<QXPathingSolution> empty(QXPathingSolution::Create());
  EXPECT_FALSE(QXPathing::BuildPath(QXTSmartPointer<QXPathingRequest>(none.Get()), empty));
  EXPECT_EQ(none.Get()->m_chosenGoal, 7u);
}

TEST(PathBuilderClosePoint, TheGoalBecomesAPointOfTheLastTriangleWhileThePathStaysAtTheStart) {
  PathingReportCapture capture;
  PathingTestWorld world;
  TestNavmesh& grid = world.Add(1, [](TestNavmesh& m) { m.BuildQuadGrid(8, 100.0f); });
  TestCellManager cells;
  cells.m_navmeshes.push_back(&grid);
  // The fixed seed makes the random choice repeat from run to run. The checks still accept
  // whatever point is chosen, as long as it lies on the triangle named with it.
  QXNavmeshMath::SeedRandom(2026);
  QXTSmartPointer<PathingRequestClosePoint> request(new PathingRequestClosePoint);
  request.Get()->m_start.m_location = world.At(0, grid.GetTriangleCenter(0));
  // Set beforehand to show that the builder replaces the place of the goal but keeps this byte.
  request.Get()->m_goal.m_location.m_ownerByte = 0x08;
  QXTSmartPointer<QXPathingSolution> solution(QXPathingSolution::Create());
  ASSERT_TRUE(QXPathing::BuildPath(QXTSmartPointer<QXPathingRequest>(request.Get()), solution));
  ASSERT_EQ(solution.Get()->GetPathNodeCount(), 2u);
  // The answer is handed back in the request's goal, not in the path: both nodes of the path stay
  // with the start.
  EXPECT_EQ(solution.Get()->GetLastPathNode()->m_location.m_position, grid.GetTriangleCenter(0));
  const QXPathingLocation& goal = request.Get()->m_goal.m_location;
  EXPECT_EQ(goal.m_ownerByte, 0x08);
  ASSERT_NE(goal.m_triangle, QXPathingLocation::kNoTriangle);
  float difference = 0.0f;
  // Ties the two halves of the answer together: the position must lie over the very triangle that
  // the goal names. The height difference is an output the call requires and is not checked.
  EXPECT_TRUE(grid.IsPointOverTriangleDefault(goal.m_triangle, goal.m_position, difference));
  // Off the navmesh: false.
  request.Get()->m_start.m_location = QXPathingLocation({-500, -500, 0}, world.infos[0].get());
  QXTSmartPointer<QXPathingSolution> none(QXPathingSolution::Create());
  EXPECT_FALSE(QXPathing::BuildPath(QXTSmartPointer<QXPathingRequest>(request.Get()), none));
  EXPECT_EQ(none.Get()->GetPathNodeCount(), 0u);
  EXPECT_TRUE(capture.m_reports.empty());
}

TEST(PathBuilderFlee, FleesFarEnoughAlongTheSearchsCorridorAndHideReachesCover) {
  PathingReportCapture capture;
  PathingTestWorld world;
  TestNavmesh& grid = world.Add(1, [](TestNavmesh& m) { m.BuildQuadGrid(6); });
  {
    QXTSmartPointer<PathingRequestFlee> request(new PathingRequestFlee);
    request.Get()->m_actorRadius = 10.0f;
    request.Get()->m_fleeDistance = 300.0f;
    request.Get()->m_start.m_location = world.At(0, {50, 50, 0});
    // Marks the goal as having no place of its own, so the end of the path comes from the search.
    // The flag is added with |= to keep whatever flags the location already has.
    request.Get()->m_goal.m_location.m_flags |= QXPathingLocation::kNoFixedPlace;
    QXTSmartPointer<QXPathingSolution> solution(QXPathingSolution::Create());
    ASSERT_TRUE(QXPathing::BuildPath(QXTSmartPointer<QXPathingRequest>(request.Get()), solution));
    const QXPathingSolution& path = *solution.Get();
    EXPECT_EQ(path.GetFirstPathNode()->m_location.m_position, NiPoint3(50, 50, 0));
    const NiPoint3 end = path.GetLastPathNode()->m_location.m_position;
    // The bound lies one square's side below the flee distance: with 300 asked for, an end at 200
    // or more from the start is accepted.
    EXPECT_GE(std::hypot(end.x - 50, end.y - 50), 300.0f - 100.0f);
    EXPECT_FALSE(path.m_searchedTriangles.IsEmpty());
  }
  {
    // Every lower triangle covers towards -y; the threat stands below the grid.
    for (uint16_t t = 0; t < grid.GetTriangleCount(); t += 2) grid.GetTriangle(t)->flags |= 0xF0000;
    QXTSmartPointer<PathingRequestHide> request(new PathingRequestHide);
    request.Get()->m_actorRadius = 10.0f;
    request.Get()->m_hideFrom.m_position = {250, -50, 0};
    request.Get()->m_minDistance = 100;
    // About 410 units from the threat, so the start itself already lies well beyond the minimum
    // distance of 100. The exact hiding place is not pinned down; the test asks for a valid path
    // of two virtual nodes that begins here.
    request.Get()->m_start.m_location = world.At(0, {240, 360, 0});
    QXTSmartPointer<QXPathingSolution> solution(QXPathingSolution::Create());
    ASSERT_TRUE(QXPathing::BuildPath(QXTSmartPointer<QXPathingRequest>(request.Get()), solution));
    const QXPathingSolution& path = *solution.Get();
    ASSERT_EQ(path.m_virtualNodes.GetSize(), 2u);
    EXPECT_EQ(path.GetFirstPathNode()->m_location.m_position, NiPoint3(240, 360, 0));
    EXPECT_TRUE(path.IsValid());
  }
  EXPECT_TRUE(capture.m_reports.empty());
}

TEST(PathBuilderFlee, AStartOffTheNavmeshFleesInAStraightLineAwayFromTheDangerOrAtRandom) {
  PathingReportCapture capture;
  HandlerTestScope handler;
  // A real game cell without any navmesh. The pathing cell made from it gives the start a space to
  // be in, but there is no mesh to search, which leads to the straight line.
  QRNObjectCELL* cellar = handler->NewInteriorCell("FleeCellar");
  const QXTSmartPointer<QXPathingCell> cell = Pathing::GetPathingCell(*cellar);
  ASSERT_TRUE(bool(cell));
  const NiPoint3 start(100, 200, 30);
  for (const bool danger : {true, false}) {
    SCOPED_TRACE(danger);
    // Seeded inside the loop, so that each case begins with the same random state whichever case
    // ran before it.
    QXNavmeshMath::SeedRandom(2026);
    QXTSmartPointer<PathingRequestFlee> request(new PathingRequestFlee);
    request.Get()->m_fleeDistance = 500.0f;
    request.Get()->m_start.m_location = QXPathingLocation(start, cell);
    if (danger) {
      request.Get()->m_hideAreas = new QXNavmeshHideAreas;
      QXNavmeshHideAreas::Entry area;
      // The area lies 100 units from the start towards -x, on the same y and z. Directly away from
      // it is +x, so the end is expected at 100 + 500 = 600.
      area.a = NiPoint3(0, 200, 30);
      area.radius = 100.0f;
      area.weight = 1.0f;
      request.Get()->m_hideAreas->m_entries.Add(area);
    }
    QXTSmartPointer<QXPathingSolution> solution(QXPathingSolution::Create());
    ASSERT_TRUE(QXPathing::BuildPath(QXTSmartPointer<QXPathingRequest>(request.Get()), solution));
    const QXPathingSolution& path = *solution.Get();
    ASSERT_EQ(path.m_virtualNodes.GetSize(), 2u);
    ASSERT_EQ(path.GetPathNodeCount(), 2u);
    EXPECT_EQ(path.m_runStart, 0);
    EXPECT_EQ(path.m_runEnd, 1);
    EXPECT_EQ(path.GetFirstPathNode()->m_location.m_position, start);
    const NiPoint3 end = path.GetLastPathNode()->m_location.m_position;
    // The flee distance away on the level of the start (an interior has no land).
    EXPECT_NEAR(std::hypot(end.x - start.x, end.y - start.y), 500.0f, 0.01f);
    EXPECT_EQ(end.z, 30.0f);
    // Only this case has a known direction. An x of 600 already uses up the whole flee distance,
    // so y can hardly leave 200. Without a danger the direction is random, and just the distance
    // and the level are checked.
    if (danger) {
      EXPECT_NEAR(end.x, 600.0f, 0.01f);
    }
    // A node with a position but no cell would belong to no space, so both ends must carry one
    // that matches the space of the start.
    for (uint32_t i = 0; i < 2; ++i) {
      ASSERT_TRUE(bool(path.GetPathNode(i)->m_location.m_cell));
      EXPECT_TRUE(path.GetPathNode(i)->m_location.m_cell.Get()->IsInSameSpace(*cell.Get())) << i;
    }
  }
  EXPECT_TRUE(capture.m_reports.empty()) << capture.m_reports.front();
  handler->ClearData();
}

TEST(PathBuilderFlight, WithoutLandFlightsGoStraightAndOrbitsUseTheirEvenPoints) {
  PathingReportCapture capture;
  PathingTestWorld world;
  world.Add(1, [](TestNavmesh& m) { m.BuildQuadGrid(2); });
  {
    QXTSmartPointer<PathingRequestFly> fly(new PathingRequestFly);
    fly.Get()->m_start.m_location = world.At(0, {50, 50, 0});
    fly.Get()->m_goal.m_location = world.At(0, {150, 150, 300});
    QXTSmartPointer<QXPathingSolution> solution(QXPathingSolution::Create());
    ASSERT_TRUE(QXPathing::BuildPath(QXTSmartPointer<QXPathingRequest>(fly.Get()), solution));
    ASSERT_EQ(solution.Get()->m_virtualNodes.GetSize(), 2u);
    EXPECT_EQ(fly.Get()->m_goal.m_location.m_position, NiPoint3(150, 150, 300));
    QXTSmartPointer<QXPathingSolution> none(QXPathingSolution::Create());
    // A bare PathingRequestFlyAction, with neither start nor goal filled in, is refused, although
    // its type has a builder in the registry.
    EXPECT_FALSE(QXPathing::BuildPath(QXTSmartPointer<QXPathingRequest>(new PathingRequestFlyAction), none));
  }
  // A zero radius and a clearance of zero or below still give 3 points, the same as the ordinary
  // first case, so these inputs must not lead to an empty orbit. Only the radius of 400 gives
  // more.
  const struct {
    float radius, clearance;
    uint32_t points;
  } cases[] = {{100, 35, 3}, {0, 35, 3}, {400, 35, 12}, {100, 0, 3}, {100, -5, 3}};
  for (const auto& c : cases) {
    EXPECT_EQ(PathBuilderFlight::PathBuilderFlyOrbitPath::GetOrbitPointCount(c.radius, c.clearance), c.points)
        << c.radius << " " << c.clearance;
    QXTSmartPointer<PathingRequestFlyOrbit> orbit(new PathingRequestFlyOrbit);
    // The clearance of the table goes in as the actor's radius, so the build works from the same
    // pair of numbers as the direct call to GetOrbitPointCount.
    orbit.Get()->m_actorRadius = c.clearance;
    orbit.Get()->m_orbitRadius = c.radius;
    orbit.Get()->m_start.m_location = world.At(0, {50, 50, 0});
    orbit.Get()->m_goal.m_location = world.At(0, {1000, 1000, 200});
    QXTSmartPointer<QXPathingSolution> solution(QXPathingSolution::Create());
    ASSERT_TRUE(QXPathing::BuildPath(QXTSmartPointer<QXPathingRequest>(orbit.Get()), solution));
    const QXPathingSolution& path = *solution.Get();
    // The start, then the even points, each on the circle round the goal.
    ASSERT_EQ(path.m_virtualNodes.GetSize(), 1 + (c.points + 1) / 2);
    for (uint32_t i = 1; i < path.m_virtualNodes.GetSize(); ++i) {
      const NiPoint3 p = path.GetVirtualNode(i)->m_location.m_position;
      EXPECT_NEAR(std::hypot(p.x - 1000, p.y - 1000), c.radius, 0.01f);
      EXPECT_EQ(p.z, 200.0f);
    }
    // With a radius of zero the points all fall on the goal, and there is no nearest one to look
    // for. In the other cases the start lies about 1343 units from the centre, so it is outside
    // even the orbit of 400.
    if (c.radius > 0) {
      // From outside the orbit the nearest candidate comes first.
      const NiPoint3 first = path.GetVirtualNode(1)->m_location.m_position;
      for (uint32_t i = 2; i < path.m_virtualNodes.GetSize(); ++i) {
        const NiPoint3 p = path.GetVirtualNode(i)->m_location.m_position;
        EXPECT_LE(std::hypot(first.x - 50, first.y - 50), std::hypot(p.x - 50, p.y - 50) + 0.01f);
      }
    }
  }
  EXPECT_TRUE(capture.m_reports.empty());
}

// Idles the test hands the flight builders, put back when it goes.
class SuppliedIdles : public PathBuilderFlight::TransitionIdleSource {
 public:
  // Installs itself for as long as it lives. The destructor sets the source to null instead of
  // bringing back an earlier one, so two of these must not overlap.
  SuppliedIdles() { PathBuilderFlight::SetTransitionIdleSource(this); }
  ~SuppliedIdles() override { PathBuilderFlight::SetTransitionIdleSource(nullptr); }
  // Ignores the object and hands out the same idles for whichever action is asked. They go out in
  // the order of m_idles, which matters because the builders choose by position in the list. The
  // method is const, hence the mutable record of actions.
  void Collect(uint32_t action, QRNObjectREFR*, PathBuilderFlight::TransitionIdleArray& out) const override {
    m_actions.push_back(action);
    for (const auto& idle : m_idles) out.Add(idle);
  }
  std::vector<PathBuilderFlight::TransitionIdle> m_idles;
  mutable std::vector<uint32_t> m_actions;
};

TEST(PathBuilderFlight, TakeOffStaysAtTheStartAndChoosesTheFirstClearIdle) {
  PathingReportCapture capture;
  PathingTestWorld world;
  world.Add(1, [](TestNavmesh& m) { m.BuildQuadGrid(2); });
  // Runs one take-off and returns whether it was built together with the idle it chose. The goal
  // checks inside hold for both outcomes: the goal takes the place of the start even when no idle
  // is found, and its owner byte is kept.
  const auto takeOff = [&world](QXTSmartPointer<QXPathingSolution>& solution) {
    QXTSmartPointer<PathingRequestFlyTakeOff> request(new PathingRequestFlyTakeOff);
    request.Get()->m_start.m_location = world.At(0, {60, 40, 0});
    request.Get()->m_goal.m_location.m_ownerByte = 0x08;
    solution = QXTSmartPointer<QXPathingSolution>(QXPathingSolution::Create());
    const bool built = QXPathing::BuildPath(QXTSmartPointer<QXPathingRequest>(request.Get()), solution);
    EXPECT_EQ(request.Get()->m_goal.m_location.m_position, NiPoint3(60, 40, 0));
    EXPECT_EQ(request.Get()->m_goal.m_location.m_ownerByte, 0x08);
    return std::make_pair(built, request.Get()->m_idle);
  };
  QXTSmartPointer<QXPathingSolution> solution;
  // No actor, so no idles from the trees.
  EXPECT_FALSE(takeOff(solution).first);
  // The refused take-off still leaves its path of two nodes, so a caller has to go by the returned
  // value and not by whether the solution has nodes.
  EXPECT_EQ(solution.Get()->GetPathNodeCount(), 2u);
  {
    SuppliedIdles idles;
    // Made-up addresses that serve only to tell the idles apart. Nothing may read through them,
    // neither the tests nor the code that receives them.
    auto* first = reinterpret_cast<QRNIdleForm*>(uintptr_t(0x100));
    auto* second = reinterpret_cast<QRNIdleForm*>(uintptr_t(0x200));
    idles.m_idles = {{first, {0, 200, 300}, {}, 2.0f, 100.0f}, {second, {0, 0, 500}, {}, 1.0f, 0.0f}};
    // Without land every climb is clear: the first idle.
    EXPECT_EQ(takeOff(solution), std::make_pair(true, first));
    // A single entry shows that the source was asked once. The earlier take-off does not appear,
    // as it ran before this source existed.
    EXPECT_EQ(idles.m_actions, std::vector<uint32_t>{PathBuilderFlight::kActionFlyStart});
    ASSERT_EQ(solution.Get()->GetPathNodeCount(), 2u);
    EXPECT_EQ(solution.Get()->GetPathNode(1)->m_location.m_position, NiPoint3(60, 40, 0));
  }
  EXPECT_TRUE(capture.m_reports.empty());
}

TEST(PathBuilderFlight, ALandingWithoutClearanceFacesAlongTheFlightAndTakesTheIdleStartingAtTheGoal) {
  PathingReportCapture capture;
  PathingTestWorld world;
  world.Add(1, [](TestNavmesh& m) { m.BuildQuadGrid(3); });
  // Builds one landing and passes the request back through the reference, so that the idle,
  // landing point and facing can be read afterwards. Each call replaces the request with a new
  // one.
  const auto land = [&world](QXTSmartPointer<PathingRequestFlyLand>& request) {
    request = QXTSmartPointer<PathingRequestFlyLand>(new PathingRequestFlyLand);
    request.Get()->m_start.m_location = world.At(0, {50, 50, 100});
    request.Get()->m_goal.m_location = world.At(0, {250, 50, 0});
    QXTSmartPointer<QXPathingSolution> solution(QXPathingSolution::Create());
    const bool built = QXPathing::BuildPath(QXTSmartPointer<QXPathingRequest>(request.Get()), solution);
    return std::make_pair(built, solution.Get()->m_virtualNodes.GetSize());
  };
  QXTSmartPointer<PathingRequestFlyLand> request;
  // With no source of idles the landing is refused and leaves no virtual nodes, unlike a take-off,
  // which leaves its path at the start.
  EXPECT_EQ(land(request), std::make_pair(false, 0u));
  SuppliedIdles idles;
  auto* glide = reinterpret_cast<QRNIdleForm*>(uintptr_t(0x300));
  auto* drop = reinterpret_cast<QRNIdleForm*>(uintptr_t(0x400));
  // The glide moves 100 forward and 100 down, so to end at the goal it would have to begin at
  // (150, 50, 100). The drop does not move, so it begins at the goal itself.
  idles.m_idles = {{glide, {0, 100, -100}, {}, 2.0f, 50.0f}, {drop, {0, 0, 0}, {}, 1.0f, 0.0f}};
  // The glide would start away from the goal; the last idle is taken as it is.
  EXPECT_EQ(land(request), std::make_pair(true, 2u));
  EXPECT_EQ(request.Get()->m_idle, drop);
  EXPECT_EQ(request.Get()->m_landingPoint, NiPoint3(250, 50, 0));
  // Facing along the flight: heading(+x) = pi / 2, stored.
  EXPECT_EQ(request.Get()->m_goal.m_location.m_ownerByte & 0x0C, 0x04);
  // Headings count from +y towards +x. The flight covers 200 along x and nothing along y, so the
  // angle is atan2(200, 0), which is pi / 2.
  EXPECT_NEAR(request.Get()->m_goal.m_target.x, 1.5707964f, 1e-5f);
  EXPECT_EQ(idles.m_actions, std::vector<uint32_t>{PathBuilderFlight::kActionFlyStop});
  EXPECT_TRUE(capture.m_reports.empty()) << capture.m_reports.front();
}

TEST(PathBuilderFlight, ALandingWithClearanceLandsWhereTheFitSphereSearchFindsRoomFacingTheGoal) {
  PathingReportCapture capture;
  PathingTestWorld world;
  TestNavmesh& grid = world.Add(1, [](TestNavmesh& m) { m.BuildQuadGrid(8, 100.0f); });
  TestCellManager cells;
  // Makes the grid available through the cell manager as well as through the world. Without the
  // entry its list of navmeshes would be empty.
  cells.m_navmeshes.push_back(&grid);
  SuppliedIdles idles;
  auto* drop = reinterpret_cast<QRNIdleForm*>(uintptr_t(0x600));
  idles.m_idles = {{drop, {0, 0, 0}, {}, 1.0f, 0.0f}};
  // Search radius 800 round a goal in the corner; room for the actor radius 60, or for 2000 nowhere.
  for (const float radius : {60.0f, 2000.0f}) {
    SCOPED_TRACE(radius);
    QXTSmartPointer<PathingRequestFlyLand> request(new PathingRequestFlyLand);
    // The radius decides the outcome. The grid is 800 units wide, so a circle of 60 fits in many
    // places, while 2000 cannot fit anywhere and the build must fail without leaving nodes.
    request.Get()->m_actorRadius = radius;
    request.Get()->m_landingClearance = 800.0f;
    request.Get()->m_faceGoal = true;
    request.Get()->m_start.m_location = world.At(0, {400, 400, 300});
    request.Get()->m_goal.m_location = world.At(0, {20, 10, 0});
    QXTSmartPointer<QXPathingSolution> solution(QXPathingSolution::Create());
    const bool built = QXPathing::BuildPath(QXTSmartPointer<QXPathingRequest>(request.Get()), solution);
    ASSERT_EQ(built, radius < 100.0f);
    if (!built) {
      EXPECT_EQ(solution.Get()->m_virtualNodes.GetSize(), 0u);
      continue;
    }
    const PathingRequestFlyLand& land = *request.Get();
    const NiPoint3 place = land.m_landingPoint;
    // The goal is only 10 units from the edge of the grid, too close for a radius of 60, so the
    // landing has to move. It must still stay within the search radius of 800 round the goal.
    EXPECT_NE(place, NiPoint3(20, 10, 0));
    EXPECT_LT((place - NiPoint3(20, 10, 0)).Length(), 800.0f);
    EXPECT_TRUE(QXPathing::IsClearOfBoundaryEdges(QXPathingLocation(place, world.infos[0].get()), radius));
    // Facing from the landing place to the goal, stored; the idle taken.
    EXPECT_EQ(land.m_goal.m_location.m_ownerByte & 0x0C, 0x04);
    // This is the heading from the chosen place back to the goal, not the direction of flight,
    // because m_faceGoal is set. It keeps the range of atan2 and may be negative: from a place at
    // (100, 90) both differences would be -80 and the heading -3 pi / 4.
    EXPECT_NEAR(land.m_goal.m_target.x, std::atan2(20.0f - place.x, 10.0f - place.y), 1e-5f);
    EXPECT_EQ(land.m_idle, drop);
    EXPECT_EQ(solution.Get()->m_virtualNodes.GetSize(), 2u);
  }
  EXPECT_TRUE(capture.m_reports.empty()) << capture.m_reports.front();
}

TEST(PathBuilderFlight, AHoverStartsItsIdleWhereItEndsAtTheGoalFacingFromTheStart) {
  PathingReportCapture capture;
  PathingTestWorld world;
  world.Add(1, [](TestNavmesh& m) { m.BuildQuadGrid(3); });
  SuppliedIdles idles;
  auto* rise = reinterpret_cast<QRNIdleForm*>(uintptr_t(0x500));
  idles.m_idles = {{rise, {0, 100, 50}, {}, 2.0f, 50.0f}};
  QXTSmartPointer<PathingRequestFlyHover> request(new PathingRequestFlyHover);
  request.Get()->m_start.m_location = world.At(0, {50, 150, 100});
  request.Get()->m_goal.m_location = world.At(0, {250, 150, 100});
  QXTSmartPointer<QXPathingSolution> solution(QXPathingSolution::Create());
  ASSERT_TRUE(QXPathing::BuildPath(QXTSmartPointer<QXPathingRequest>(request.Get()), solution));
  const PathingRequestFlyHover& hover = *request.Get();
  EXPECT_EQ(hover.m_idle, rise);
  // Taken from the last value of the chosen idle, so the request carries both the idle and its
  // speed.
  EXPECT_EQ(hover.m_idleSpeed, 50.0f);
  // No facing mode: from the start along +x (heading pi / 2); the idle's
  // forward 100 turns onto +x, so it starts 100 short of the goal, 50 lower.
  EXPECT_NEAR(hover.m_goal.m_location.m_position.x, 150.0f, 1e-3f);
  EXPECT_NEAR(hover.m_goal.m_location.m_position.y, 150.0f, 1e-3f);
  EXPECT_NEAR(hover.m_goal.m_location.m_position.z, 50.0f, 1e-3f);
  // The builder moves the goal to where the idle has to begin, so the place asked for survives
  // only in m_hoverPoint. Code that needs the hovering place after the build must read it there.
  EXPECT_EQ(hover.m_hoverPoint, NiPoint3(250, 150, 100));
  EXPECT_NEAR(hover.m_goal.m_target.x, 1.5707964f, 1e-5f);
  EXPECT_EQ(solution.Get()->m_virtualNodes.GetSize(), 2u);
  EXPECT_EQ(idles.m_actions, std::vector<uint32_t>{PathBuilderFlight::kActionHoverStart});
  EXPECT_TRUE(capture.m_reports.empty());
}

TEST(PathBuilderFlight, OverFlatLandFlightsKeepTheirClearanceAndTakeOffSkipsAClimbIntoTheGround) {
  PathingReportCapture capture;
  HandlerTestScope handler;
  // Cell (0, 0) of a worldspace, its land flat at 200.
  auto* space = new QRNWorldSpace();
  space->SetFormID(0x3000, false);
  handler->AddForm(space);
  QRNObjectCELL* farm = handler->NewCell("FlightFarm", 0, 0, space);
  auto* land = new QRNObjectLAND();
  farm->SetLand(land);
  // Sets 33 by 33 points, with both borders included. Steps of 128 are exact in float, so the last
  // one lands on 4096 and is not lost to rounding.
  for (float y = 0; y <= 4096.0f; y += 128.0f) {
    for (float x = 0; x <= 4096.0f; x += 128.0f) ASSERT_TRUE(land->SetHeightAt(200.0f, x, y)) << x << " " << y;
  }
  const QXTSmartPointer<QXPathingCell> cell = Pathing::GetPathingCell(*farm);
  ASSERT_TRUE(bool(cell));
  // A fly goal below the clearance of 50 is raised to it, one above stays;
  // the build holds when the goal moved no farther than its radius.
  const struct {
    float z, radius;
    bool built;
  } flights[] = {{100, 200, true}, {100, 35, false}, {400, 35, true}};
  // The raised height is 200 + 50 = 250. A goal at 100 thus moves by 150, which a goal radius of
  // 200 allows and one of 35 does not. A goal at 400 does not move, so the small radius does no
  // harm.
  for (const auto& f : flights) {
    QXTSmartPointer<PathingRequestFly> fly(new PathingRequestFly);
    fly.Get()->m_actorRadius = 50.0f;
    fly.Get()->m_start.m_location = QXPathingLocation({1000, 1000, 300}, cell);
    fly.Get()->m_goal.m_location = QXPathingLocation({2000, 1500, f.z}, cell);
    fly.Get()->m_goal.SetRadius(f.radius);
    QXTSmartPointer<QXPathingSolution> solution(QXPathingSolution::Create());
    EXPECT_EQ(QXPathing::BuildPath(QXTSmartPointer<QXPathingRequest>(fly.Get()), solution), f.built) << f.z;
    // Checked for the refused flight too: the goal in the request has been raised even though the
    // build returned false.
    EXPECT_EQ(fly.Get()->m_goal.m_location.m_position, NiPoint3(2000, 1500, std::max(f.z, 250.0f)));
  }
  // Take-off: a climb that ends under the ground is passed over unless it is the last.
  SuppliedIdles idles;
  auto* skim = reinterpret_cast<QRNIdleForm*>(uintptr_t(0x700));
  auto* climb = reinterpret_cast<QRNIdleForm*>(uintptr_t(0x800));
  // From the start at 210 this one ends at 210 - 50 = 160, below the land at 200. The other ends
  // at 610, well above it.
  const PathBuilderFlight::TransitionIdle skimming{skim, {0, 300, -50}, {}, 1.0f, 300.0f};
  const PathBuilderFlight::TransitionIdle climbing{climb, {0, 0, 400}, {}, 1.0f, 0.0f};
  const struct {
    std::vector<PathBuilderFlight::TransitionIdle> idles;
    QRNIdleForm* chosen;
  } cases[] = {{{skimming, climbing}, climb}, {{climbing, skimming}, climb}, {{skimming}, skim}};
  // The cases separate the two rules. With skim first it is passed over for climb; with climb
  // first the search stops there; and with skim alone it is taken in spite of the ground, because
  // the last idle is not refused.
  for (const auto& c : cases) {
    idles.m_idles = c.idles;
    QXTSmartPointer<PathingRequestFlyTakeOff> request(new PathingRequestFlyTakeOff);
    request.Get()->m_actorRadius = 50.0f;
    request.Get()->m_start.m_location = QXPathingLocation({1000, 1000, 210}, cell);
    QXTSmartPointer<QXPathingSolution> solution(QXPathingSolution::Create());
    EXPECT_TRUE(QXPathing::BuildPath(QXTSmartPointer<QXPathingRequest>(request.Get()), solution));
    EXPECT_EQ(request.Get()->m_idle, c.chosen);
  }
  EXPECT_TRUE(capture.m_reports.empty()) << capture.m_reports.front();
  // Empties the handler once the last build is done, since the cell, its land and the worldspace
  // were in use up to that point.
  handler->ClearData();
}

TEST(PathBuilderRegistry, TheSearchingBuildersRefuseAStartOffTheNavmesh) {
  PathingReportCapture capture;
  PathingTestWorld world;
  world.Add(1, [](TestNavmesh& m) { m.BuildQuadGrid(3); });
  // Held as base pointers, so one loop can drive the different kinds. BuildPath finds the builder
  // from the type key of the request, which is also what a failure prints.
  QXTSmartPointer<QXPathingRequest> requests[] = {
      QXTSmartPointer<QXPathingRequest>(new PathingRequestClosePoint),
      QXTSmartPointer<QXPathingRequest>(new PathingRequestHide),
      QXTSmartPointer<QXPathingRequest>(new PathingRequestLOS),
      QXTSmartPointer<QXPathingRequest>(new PathingRequestOptimalLocation),
      QXTSmartPointer<QXPathingRequest>(new PathingRequestSafeStraightLine),
  };
  for (QXTSmartPointer<QXPathingRequest>& request : requests) {
    request.Get()->m_start.m_location = QXPathingLocation({-500, -500, 0}, world.infos[0].get());
    // The goal lies on the grid, so the start alone is the reason for the refusal.
    request.Get()->m_goal.m_location = world.At(0, {250, 250, 0});
    QXTSmartPointer<QXPathingSolution> solution(QXPathingSolution::Create());
    EXPECT_FALSE(QXPathing::BuildPath(request, solution)) << request.Get()->GetTypeKey();
    EXPECT_EQ(solution.Get()->GetPathNodeCount(), 0u);
  }
  // A start off the navmesh is an ordinary failure: it returns false without a report, unlike a
  // request of the wrong kind.
  EXPECT_TRUE(capture.m_reports.empty()) << capture.m_reports.front();
}

}  // namespace
