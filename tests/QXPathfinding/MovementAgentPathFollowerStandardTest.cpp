/*
 * Exercises the path follower as a numbered state machine: a path goes in through SetNewPath, Plan
 * advances the state and fills a movement plan, and the tests read back the state, the plan, and
 * the messages and idles that reached the test doubles. FollowerHost wires one follower to its
 * services, and Drive moves the actor as planned, so whole walks can run in a loop. Several tests
 * write m_state directly to reach a state without walking there; the other members then keep what
 * SetNewPath and any earlier Plan left in them.
 */
#include "QXPathfinding/MovementAgentPathFollowerStandard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <cmath>
#include <thread>

#include "MovementTestHost.h"
#include "PathingTestWorld.h"
#include "VisibilityTestSupport.h"
#include "QXCore/AssertionCapture.h"
#include "QXPathfinding/IMovementQueryActorAvoidance.h"
#include "QXPathfinding/MovementMessageActivateDoor.h"
#include "QXPathfinding/MovementMessageApproachingDoor.h"
#include "QXPathfinding/MovementParameters.h"
#include "QXPathfinding/MovementPlan.h"
#include "QXPathfinding/MovementUpdateData.h"
#include "QXPathfinding/PathManagerActionRecord.h"
#include "QXPathfinding/QXPathing.h"
#include "QXPathfinding/QXPathingDebugRenderer.h"
#include "QXPathfinding/QXTPathingFactory.h"

namespace {

using Follower = MovementAgentPathFollowerStandard;

// Only the position is filled in; the other members stay as the default constructor leaves them.
// Tests that need a place on a navmesh take it from PathingTestWorld::At instead.
QXPathingLocation At(const NiPoint3& position) {
  QXPathingLocation location;
  location.m_position = position;
  return location;
}

// With the door's node at y = 100, a fade distance of 30 puts the mark at y = 70, which is
// parameter 0.7 on the host's path.
class FadingDoor : public TestPathingDoor {
 public:
  float GetAutoLoadFadeDistance() const override { return m_fade; }
  float m_fade = 30.0f;
};

// A follower as an owner sets it up: its movement state, the registry with
// the owner's services, the controller registry installed; a request to
// (0, 200, 0) and a path along +Y through nodes at y = 0, 100, 200.
struct FollowerHost {
  // Pass false for installControllers when a second host lives beside a first, as the save and
  // load test does, so that just one controller registry is installed at a time.
  explicit FollowerHost(bool speedData = false, bool installControllers = true) {
    if (installControllers) controllers = std::make_unique<InstalledControllerRegistry>(&state);
    state.m_hasSpeedData = speedData;
    // The speed table is filled in whatever speedData says. The argument changes m_hasSpeedData
    // alone, so a test can switch speed data on without choosing numbers.
    state.m_speedData.leading[0] = state.m_speedData.leading[1] = 1.0f;
    state.m_speedData.leading[2] = state.m_speedData.leading[3] = 1.0f;
    state.m_speedData.speed1 = 100.0f;
    state.m_speedData.speed2 = 200.0f;
    registry.RegisterInterface("IMovementMessageInterface", &messages);
    // agent holds the reference that keeps the follower alive. follower is the same object seen as
    // its derived type, so that tests can reach its members, and is valid only as long as agent
    // is.
    agent = new Follower();
    follower = static_cast<Follower*>(agent.Get());
    follower->SetMovementState(&state);
    follower->RegisterInterfaces(registry);
    follower->Initialize();
    request = QXPathingRequest::Create();
    request.Get()->m_extension = new MovementParameters(1.0f, 100, 100, 1, 1);
    request.Get()->m_goal.m_location.m_position = {0, 200, 0};
    path = Path({0, 100, 200});
  }
  // The body runs before the members are destroyed, so the follower leaves the registry while both
  // still exist. The first test also unregisters by hand, so a second call has to be harmless.
  ~FollowerHost() { follower->UnregisterInterfaces(); }

  // A path parameter counts nodes, with a fraction for the way between two: on {0, 100, 200} a y
  // of 40 is parameter 0.4 and the last node is 2. reachesGoal is written by hand because no
  // search builds these paths; with false, the stretch from the last node to the request's goal
  // still counts as distance to go.
  static QXTSmartPointer<QXPathingSolution> Path(std::initializer_list<float> ys, bool reachesGoal = true) {
    QXTSmartPointer<QXPathingSolution> solution(QXPathingSolution::Create());
    for (float y : ys) solution.Get()->AppendPathNode(At({0, y, 0}), {0, 100, 0});
    solution.Get()->m_reachesGoal = reachesGoal;
    return solution;
  }
  // Heading 0 looks along +Y, the way the path runs, and grows towards +X. The tests pass 3.0,
  // about 172 degrees, for an actor with its back to the path.
  void Place(float y, float heading = 0.0f) {
    state.m_position = {0, y, 0};
    state.m_angles = {0, 0, heading};
  }
  // Runs one planner update into a fresh plan, so the weights and angles a test reads belong to
  // this update and not to an earlier one.
  MovementPlan Plan() {
    MovementPlan plan;
    const uint32_t value = 5;
    follower->Plan(&value, plan);
    return plan;
  }

  // Members are destroyed in reverse order, so path, request and agent let go before the
  // controllers, messages, registry and state that the follower was given. Keep agent below those
  // four when adding members.
  TestMovementState state;
  TestInterfaceRegistry registry;
  RecordingMessages messages;
  std::unique_ptr<InstalledControllerRegistry> controllers;
  QXTSmartPointer<MovementAgent> agent;
  Follower* follower;
  QXTSmartPointer<QXPathingRequest> request;
  QXTSmartPointer<QXPathingSolution> path;
};

// The stage pointers are compared with a static_cast because the follower implements several
// interfaces, and each may sit at its own address inside the object.
TEST(MovementAgentPathFollowerStandard, AnswersItsNameStagesAndInterfaces) {
  FollowerHost host;
  EXPECT_STREQ(host.follower->GetName().c_str(), "Path Follower");
  EXPECT_EQ(host.follower->GetSaveType(), 13);
  EXPECT_EQ(host.follower->QueryStageInterface(IMovementPlannerStage::GetStageName()),
            static_cast<IMovementPlannerStage*>(host.follower));
  EXPECT_EQ(host.follower->QueryStageInterface(IMovementPathManagerStage::GetStageName()),
            static_cast<IMovementPathManagerStage*>(host.follower));
  EXPECT_EQ(host.follower->QueryStageInterface(IMovementHandlerStage::GetStageName()),
            static_cast<IMovementHandlerStage*>(host.follower));
  EXPECT_EQ(host.follower->QueryStageInterface("Post Update Arbiter"), nullptr);
  EXPECT_NE(host.registry.QueryInterface("IMovementQueryPathFollowing"), nullptr);
  EXPECT_NE(host.registry.QueryInterface("IMovementSetPathFollowing"), nullptr);
  EXPECT_EQ(host.follower->GetDebugGeometryInterface(), static_cast<IMovementDebugGeometry*>(host.follower));
  host.follower->UnregisterInterfaces();
  EXPECT_EQ(host.registry.QueryInterface("IMovementQueryPathFollowing"), nullptr);
  // The start-up registration makes it by name.
  QXTSmartPointer<MovementAgent> made(MovementAgent::GetFactoryManager().Create("Path Follower"));
  ASSERT_TRUE(made);
  EXPECT_EQ(made->GetSaveType(), 13);
  // Taking these addresses compiles because GetStageName returns a reference here; a name returned
  // by value would have no address to take.
  for (const QXFixedString* stage : {&IMovementPlannerStage::GetStageName(), &IMovementPathManagerStage::GetStageName(),
                                     &IMovementHandlerStage::GetStageName()}) {
    EXPECT_NE(made->QueryStageInterface(*stage), nullptr) << stage->c_str();
  }
  EXPECT_STREQ(MovementAgent::GetSaveTypeName(13).c_str(), "Path Follower");
}

// An empty solution leads straight to state 11 and one with nodes to state 1, where the follower
// waits for the first Plan. Setting the solution it already follows must not lead back to 1, or a
// walk under way would start over.
TEST(MovementAgentPathFollowerStandard, NewPathsStartTheStateMachine) {
  AssertionCapture capture;
  FollowerHost host;
  host.Place(0);
  // No nodes: section done at once, nothing planned.
  QXTSmartPointer<QXPathingSolution> empty(QXPathingSolution::Create());
  host.follower->SetNewPath(host.request, empty);
  EXPECT_EQ(host.follower->GetState(), 11u);
  EXPECT_EQ(host.Plan().translationWeight, 0.0f);
  // A path: state 1, then following towards the half-way point.
  host.follower->SetNewPath(host.request, host.path);
  EXPECT_EQ(host.follower->GetState(), 1u);
  const MovementPlan plan = host.Plan();
  EXPECT_EQ(host.follower->GetState(), 4u);
  EXPECT_EQ(plan.translationWeight, 1.0f);
  EXPECT_NEAR(plan.translation.m_angles.z, 0.0f, 1e-4f);
  // The first leg ends at half the stop parameter, so the check is written as a ratio. The radius
  // point follows from the node spacing: 9 units before y = 200 is y = 191, or parameter 1.91.
  EXPECT_NEAR(host.follower->m_followToParameter.m_endParameter, host.follower->m_stopParameter * 0.5f, 1e-4f);
  EXPECT_NEAR(host.follower->m_pointOnRadiusParameter, 1.91f, 0.01f);  // 9 units before the last node
  // The same solution again changes nothing.
  host.follower->SetNewPath(host.request, host.path);
  EXPECT_EQ(host.follower->GetState(), 4u);
  EXPECT_TRUE(capture.Reports().empty());
}

// The actor starts so near the end that state 4 is left in the same Plan call that entered it. The
// update has to go on through such transitions, or each one would cost an update.
TEST(MovementAgentPathFollowerStandard, SeveralTransitionsRunInOneUpdate) {
  AssertionCapture capture;
  FollowerHost host;
  host.Place(190);  // standing, 0.05 before the radius point's half-way
  host.follower->SetNewPath(host.request, host.path);
  host.Plan();
  EXPECT_EQ(host.follower->GetState(), 13u);  // 1 -> 4 -> 13
  // States 4 and 13 run on the same m_followToParameter object. In state 13 its condition is
  // m_reachEnd, so the state number alone does not tell which condition ends the leg.
  EXPECT_EQ(host.follower->m_currentState, &host.follower->m_followToParameter);
  EXPECT_EQ(host.follower->m_followToParameter.m_condition, &host.follower->m_reachEnd);
  // An invalid state reaching the update is reported and ends it.
  host.follower->m_state = 16;
  // With the current state object gone as well, nothing is left to run, and the update has to
  // settle the matter from the number alone.
  host.follower->m_currentState = nullptr;
  host.Plan();
  // An ASSERT, because calling back() on an empty list would be undefined.
  ASSERT_FALSE(capture.Reports().empty());
  EXPECT_EQ(capture.Reports().back().m_line, 743);
  EXPECT_EQ(capture.Reports().back().m_message, "PathFollower - Invalid state");
}

TEST(MovementAgentPathFollowerStandard, ClearingThePathEndsEachState) {
  // from is the state when ClearPath is called and to the one it leaves; cancels counts the idles
  // cancelled, and report is the m_line of the expected assertion, 0 for none. States 0 and 9
  // stay, 12 falls back to 0 and the others end in 9. States 2 and 15 also cancel their idle, and
  // the unknown 16 is reported but still ends in 9.
  struct Case {
    uint32_t from, to;
    int cancels;
    int report;
  } const cases[] = {{0, 0, 0, 0}, {9, 9, 0, 0},  {12, 0, 0, 0},   {4, 9, 0, 0},
                     {2, 9, 1, 0}, {15, 9, 1, 0}, {16, 9, 0, 1207}};
  for (const Case& c : cases) {
    AssertionCapture capture;
    FollowerHost host;
    ScriptedSelectIdle idles;
    host.registry.RegisterInterface("IMovementSelectIdle", &idles);
    host.follower->SetNewPath(host.request, host.path);
    host.follower->m_state = c.from;
    host.follower->ClearPath();
    EXPECT_EQ(host.follower->GetState(), c.to) << c.from;
    // Path, request and parameter are dropped in every case, also from 0 and 9, where the state
    // itself does not change.
    EXPECT_FALSE(host.follower->GetPath());
    EXPECT_FALSE(host.follower->GetRequest());
    EXPECT_EQ(host.follower->GetCurrentParameter(), 0.0f);
    EXPECT_EQ(idles.m_cancels, c.cancels) << c.from;
    EXPECT_EQ(capture.Reports().size(), c.report != 0 ? 1u : 0u) << c.from;
    if (c.report != 0) EXPECT_EQ(capture.Reports()[0].m_line, c.report);
  }
}

// With true the follower stops only near the end: far from it, the call returns 0 and the walk
// goes on. With false it drops the path at once, goes to state 9 and returns 2. A further call
// then returns 0, as there is nothing left to stop.
TEST(MovementAgentPathFollowerStandard, StoppingFarFromTheEnd) {
  AssertionCapture capture;
  FollowerHost host;
  host.Place(0);
  host.follower->SetNewPath(host.request, host.path);
  host.Plan();
  ASSERT_EQ(host.follower->GetState(), 4u);
  EXPECT_EQ(host.follower->StopPathFollowing(true), 0u);
  EXPECT_EQ(host.follower->GetState(), 4u);
  EXPECT_TRUE(host.follower->GetPath());
  EXPECT_EQ(host.follower->StopPathFollowing(false), 2u);
  EXPECT_EQ(host.follower->GetState(), 9u);
  EXPECT_FALSE(host.follower->GetPath());
  EXPECT_EQ(host.follower->StopPathFollowing(false), 0u);  // no longer following
  // At the end: held at the end speed.
  host.follower->SetNewPath(host.request, host.path);
  // y = 195 is parameter 1.95, past the 1.91 that NewPathsStartTheStateMachine finds for the
  // radius point of this path, so the stop with true now returns 1.
  host.Place(195);
  EXPECT_EQ(host.follower->StopPathFollowing(true), 1u);
  EXPECT_TRUE(host.follower->GetState() == 7u || host.follower->GetState() == 10u);
  EXPECT_TRUE(capture.Reports().empty());
}

// Goes through the states before a turn in place: 14 while the idle is held back, 2 while it
// plays, 3 while the actor turns. Each step needs its own trigger, first the hold lifted, then the
// end of the idle reported.
TEST(MovementAgentPathFollowerStandard, AnIdleHoldKeepsTheStartIdleWaiting) {
  AssertionCapture capture;
  FollowerHost host;
  ScriptedSelectIdle idles;
  MovementIdleInfo idle;
  idle.eventName = "IdleTurn";
  idle.values[1] = 1.0f;
  idles.m_candidates.push_back(idle);
  host.registry.RegisterInterface("IMovementSelectIdle", &idles);
  host.registry.RegisterInterface("CurrentMovementState", &host.state);
  StringMemoryStream settings;
  // The settings are a single word. A value of 1 sets the hold that the test later lifts by
  // writing 0 to m_idleHold.
  settings.WriteUInt32(1);
  host.follower->LoadSettings(settings);
  host.Place(0, 3.0f);  // facing back along the path: it turns first
  host.follower->SetNewPath(host.request, host.path);
  host.Plan();
  ASSERT_EQ(host.follower->GetState(), 14u);
  host.Plan();
  EXPECT_EQ(host.follower->GetState(), 14u);
  EXPECT_TRUE(idles.m_played.empty());
  // Lifting the hold does not start the idle by itself; the next Plan sees the change and moves on
  // to state 2.
  host.follower->m_idleHold = 0;
  host.Plan();
  EXPECT_EQ(host.follower->GetState(), 2u);
  ASSERT_EQ(idles.m_played.size(), 1u);
  EXPECT_EQ(idles.m_played[0], "IdleTurn");
  // The idle's end comes back through the listener; then the actor turns.
  ASSERT_TRUE(idles.m_listener);
  idles.m_listener->OnIdleDone("IdleTurn");
  // The double lets go of its listener before the next update, so the follower is not kept waiting
  // by a handle the test still holds.
  idles.m_listener = MovementIdleListenerPointer();
  const MovementPlan plan = host.Plan();
  EXPECT_EQ(host.follower->GetState(), 3u);
  EXPECT_EQ(plan.angleWeight, 0.5f);
  EXPECT_TRUE(capture.Reports().empty());
}

// A node that carries a message is a place to act, and the follower aims for it before the end of
// the path: SetNewPath already picks node 1, so m_stopParameter is 1.0 and not the last node's 2.
// The approach is announced from afar; the door's own message follows once the actor is near, here
// 5 units before the node.
TEST(MovementAgentPathFollowerStandard, ADoorNodeSlowsTheActorAndOpensTheDoor) {
  AssertionCapture capture;
  FollowerHost host;
  QXTSmartPointer<QXPathingDoor> door(new FadingDoor());
  QXTSmartPointer<MovementMessage> activate(new MovementMessageActivateDoor(door));
  host.path.Get()->m_pathNodes[1].SetMessage(activate);
  host.Place(0);
  host.follower->SetNewPath(host.request, host.path);
  EXPECT_EQ(host.follower->m_nextActionNode, 1);
  EXPECT_EQ(host.follower->m_stopParameter, 1.0f);
  host.Plan();
  ASSERT_EQ(host.follower->GetState(), 4u);
  // The half-way point (0.5) is pulled up to 30 units before the door.
  EXPECT_NEAR(host.follower->m_followToParameter.m_endParameter, 0.7f, 0.01f);
  EXPECT_GE(host.messages.Count(MovementMessageApproachingDoor::GetClassTypeKey()), 1u);
  EXPECT_EQ(host.messages.Count(MovementMessageActivateDoor::GetClassTypeKey()), 0u);
  host.Place(95);
  host.Plan();
  ASSERT_EQ(host.messages.Count(MovementMessageActivateDoor::GetClassTypeKey()), 1u);
  // The message object hung on the node is itself sent on, not a copy. No later node carries one,
  // hence the -1.
  EXPECT_EQ(host.messages.m_messages.back().Get(), activate.Get());
  EXPECT_EQ(host.follower->m_nextActionNode, -1);
  EXPECT_TRUE(capture.Reports().empty());
}

TEST(MovementAgentPathFollowerStandard, AskedToRebuildWhenTooFarFromThePath) {
  // The request's actor radius is 35: farther than 5 x 35 from the path while moving on it.
  struct Case {
    // The limit is 5 x 35 = 175 units, so 176 asks for a rebuild (action 3) and 174 does not. Mode
    // 0 measures flat and ignores 400 units of height, while mode 3 counts them. State 2 and mode
    // 1 never ask in these cases, even 400 units to the side.
    uint32_t state, mode;
    NiPoint3 position;
    uint32_t action;
  } const cases[] = {
      {4, 0, {176, 50, 0}, 3},  {4, 0, {174, 50, 0}, 0},  {13, 0, {0, 50, 400}, 0},  // height does not count
      {13, 3, {0, 50, 400}, 3}, {2, 0, {400, 50, 0}, 0},  {4, 1, {400, 50, 0}, 0},
  };
  for (const Case& c : cases) {
    FollowerHost host;
    host.follower->SetNewPath(host.request, host.path);
    host.follower->m_state = c.state;
    // Written by hand because no update runs here to find it; ComputeAction measures the actor's
    // distance from this point.
    host.follower->m_closestPoint = {0, 50, 0};
    host.state.m_position = c.position;
    host.state.m_mode = c.mode;
    MovementUpdateData data;
    PathManagerActionRecord action;
    // A value that none of the cases expects, so that a 0 afterwards proves ComputeAction wrote
    // it.
    action.action = 7;
    host.follower->ComputeAction(data, action);
    EXPECT_EQ(action.action, c.action) << c.state << " " << c.position.x << " " << c.position.z;
  }
}

TEST(MovementAgentPathFollowerStandard, TellsTheNextActionAndTheNodesAhead) {
  FollowerHost host;
  // The message needs no real door, since the test compares only which message object comes back.
  QXTSmartPointer<MovementMessage> activate(new MovementMessageActivateDoor(QXTSmartPointer<QXPathingDoor>()));
  host.path.Get()->m_pathNodes[1].SetMessage(activate);
  // The actor is placed before the path is set, because SetNewPath already finds the actor's
  // parameter on the path and no Plan follows. The distances are then 100 - 40 = 60 and 200 - 40 =
  // 160.
  host.Place(40);
  host.follower->SetNewPath(host.request, host.path);
  float index = 0.0f;
  QXTSmartPointer<MovementMessage> action;
  ASSERT_TRUE(host.follower->GetNextAction(index, action));
  EXPECT_EQ(index, 1.0f);
  EXPECT_EQ(action.Get(), activate.Get());
  // VisitNode returns whether to go on. With a limit of 1 the first call already answers false, so
  // the walk must stop after one node.
  struct Visitor : IMovementQueryPathFollowing::INodeVisitor {
    bool VisitNode(const QXPathingNode&, float nodeIndex, float distance) override {
      seen.emplace_back(nodeIndex, distance);
      return seen.size() < limit;
    }
    std::vector<std::pair<float, float>> seen;
    size_t limit = 10;
  } all, first;
  first.limit = 1;
  ASSERT_TRUE(host.follower->VisitNodesAhead(all));
  ASSERT_TRUE(host.follower->VisitNodesAhead(first));
  // From parameter 0.4: node 0 (behind, 0), node 1 at 60, node 2 at 160.
  ASSERT_EQ(all.seen.size(), 3u);
  EXPECT_EQ(all.seen[0], std::make_pair(0.0f, 0.0f));
  EXPECT_NEAR(all.seen[1].second, 60.0f, 0.5f);
  EXPECT_NEAR(all.seen[2].second, 160.0f, 0.5f);
  EXPECT_EQ(first.seen.size(), 1u);
  host.follower->ClearPath();
  EXPECT_FALSE(host.follower->GetNextAction(index, action));
  EXPECT_FALSE(host.follower->VisitNodesAhead(all));
}

TEST(MovementAgentPathFollowerStandard, QueriesFollowTheState) {
  // following stands for both GetPathEndPoint and GetDistanceToEnd. The columns do not imply each
  // other: state 1 follows without moving, 8 follows without being active, 10 and 11 are active
  // without following, and 14 answers false to everything. Finished (0 and 12) and complete (9)
  // exclude each other.
  struct Case {
    uint32_t state;
    bool finished, complete, active, moving, following;
  } const cases[] = {
      {0, true, false, false, false, false},  {1, false, false, true, false, true},
      {4, false, false, true, true, true},    {8, false, false, false, false, true},
      {9, false, true, false, false, false},  {10, false, false, true, false, false},
      {11, false, false, true, false, false}, {12, true, false, false, false, false},
      {13, false, false, true, true, true},   {14, false, false, false, false, false},
  };
  for (const Case& c : cases) {
    FollowerHost host;
    host.follower->SetNewPath(host.request, host.path);
    host.follower->m_state = c.state;
    EXPECT_EQ(host.follower->IsFinished(), c.finished) << c.state;
    EXPECT_EQ(host.follower->IsComplete(), c.complete) << c.state;
    EXPECT_EQ(host.follower->IsActive(), c.active) << c.state;
    EXPECT_EQ(host.follower->IsMovingOnPath(), c.moving) << c.state;
    NiPoint3 end;
    float radius = 0.0f, distance = 0.0f;
    EXPECT_EQ(host.follower->GetPathEndPoint(end, radius), c.following) << c.state;
    EXPECT_EQ(host.follower->GetDistanceToEnd(distance), c.following) << c.state;
    // The outputs are looked at only where the queries returned true; in the other states it is
    // the refusal that counts.
    if (c.following) {
      EXPECT_EQ(end, NiPoint3(0, 200, 0));
      EXPECT_EQ(radius, 10.0f);  // the path reaches the goal: its last node
      EXPECT_NEAR(distance, 200.0f, 0.5f);
      NiPoint3 point;
      EXPECT_TRUE(host.follower->GetPointAtDistance(50.0f, point));
      EXPECT_NEAR(point.y, 50.0f, 1.0f);
      EXPECT_TRUE(host.follower->HasEndFacing());
    }
  }
  // A path that stops short of the goal ends at the goal with its radius, the rest measured straight.
  FollowerHost host;
  // The path covers 200 units and the goal lies 60 beyond its last node, which makes the 260
  // expected below.
  host.request.Get()->m_goal.m_location.m_position = {0, 260, 0};
  host.follower->SetNewPath(host.request, FollowerHost::Path({0, 100, 200}, false));
  NiPoint3 end;
  float radius = 0.0f, distance = 0.0f;
  ASSERT_TRUE(host.follower->GetPathEndPoint(end, radius));
  EXPECT_EQ(end, NiPoint3(0, 260, 0));
  EXPECT_EQ(radius, 35.0f);
  ASSERT_TRUE(host.follower->GetDistanceToEnd(distance));
  EXPECT_NEAR(distance, 260.0f, 0.5f);
}

// The members are given values of their own before saving, so that one left out of Save or Load,
// or read in the wrong order, shows up as a difference in the second follower.
TEST(MovementAgentPathFollowerStandard, SavedAndLoadedInEachMovingState) {
  for (uint32_t state : {2u, 3u, 4u, 8u, 13u}) {
    AssertionCapture capture;
    FollowerHost host;
    host.Place(40);
    host.follower->SetNewPath(host.request, host.path);
    host.Plan();
    // Only the number is changed, not m_currentState. The object expected after Load must
    // therefore follow from the saved state number.
    host.follower->m_state = state;
    host.follower->m_reachParameter.m_parameter = 1.25f;
    host.follower->m_reachEnd.m_parameter = 1.5f;
    // A pointer to another member of the same follower. It cannot be stored as an address: after
    // Load it has to point to the loading follower's own m_reachEnd, which the test checks by
    // address.
    host.follower->m_followToParameter.m_condition = &host.follower->m_reachEnd;
    host.follower->m_holdDirection.init({0, 0, 0.5f}, 3.0f, &host.follower->m_stopped);
    host.follower->m_turnToAngle.m_target.m_kind = MovementFaceTarget::kHeading;
    host.follower->m_turnToAngle.m_target.m_heading = 0.75f;
    host.follower->m_playIdle.m_playState = 1;
    StringMemoryStream stream;
    host.follower->Save(stream);
    FollowerHost other(false, false);
    other.follower->Load(stream);
    // Load must read exactly as much as Save wrote. Bytes left over would be taken for the next
    // object's data in a longer stream.
    EXPECT_EQ(stream.GetBytesLeft(), 0u) << state;
    const Follower& a = *host.follower;
    const Follower& b = *other.follower;
    EXPECT_EQ(b.m_state, state);
    // The casts give the branches one common type, which the conditional operator needs. The last
    // branch serves both 4 and 13, which share an object.
    const PathFollowerState* expected = state == 2 ? static_cast<const PathFollowerState*>(&b.m_playIdle)
                                        : state == 3 ? static_cast<const PathFollowerState*>(&b.m_turnToAngle)
                                        : state == 8 ? static_cast<const PathFollowerState*>(&b.m_holdDirection)
                                                     : static_cast<const PathFollowerState*>(&b.m_followToParameter);
    EXPECT_EQ(b.m_currentState, expected) << state;
    ASSERT_TRUE(b.GetPath());
    ASSERT_TRUE(b.GetRequest());
    EXPECT_EQ(b.GetPath()->GetPathNodeCount(), 3u);
    EXPECT_EQ(b.GetPath()->GetPathNode(2)->m_location.m_position, NiPoint3(0, 200, 0));
    EXPECT_TRUE(b.GetPath()->ReachesGoal());
    EXPECT_EQ(b.m_currentParameter, a.m_currentParameter);
    EXPECT_EQ(b.m_closestPoint, a.m_closestPoint);
    EXPECT_EQ(b.m_lastMoveAngles, a.m_lastMoveAngles);
    EXPECT_EQ(b.m_pointOnRadiusParameter, a.m_pointOnRadiusParameter);
    EXPECT_EQ(b.m_stopParameter, a.m_stopParameter);
    EXPECT_EQ(b.m_stopSpeed, a.m_stopSpeed);
    EXPECT_EQ(b.m_nextActionNode, a.m_nextActionNode);
    EXPECT_EQ(b.m_reachParameter.m_parameter, 1.25f);
    EXPECT_EQ(b.m_reachEnd.m_parameter, 1.5f);
    EXPECT_EQ(b.m_followToParameter.m_condition, &b.m_reachEnd);
    EXPECT_EQ(b.m_followToParameter.m_endParameter, a.m_followToParameter.m_endParameter);
    EXPECT_EQ(b.m_holdDirection.m_condition, &b.m_stopped);
    EXPECT_EQ(b.m_holdDirection.m_direction.m_speed, 3.0f);
    EXPECT_EQ(b.m_turnToAngle.m_target.m_heading, 0.75f);
    EXPECT_EQ(b.m_playIdle.m_playState, 1u);
    EXPECT_TRUE(capture.Reports().empty()) << state;
  }
}

// The drawing follows the path's life: setting a path queues its geometry, clearing it queues the
// removal, and without a path or a request there is no geometry to return.
TEST(MovementAgentPathFollowerStandard, DrawsItsPathAndStopsAtAMissingPathOrRequest) {
  AssertionCapture capture;
  FollowerHost host;
  QXPathingDebugRenderer renderer;
  renderer.SetEnabled(true);
  host.follower->SetNewPath(host.request, host.path);
  NiNode* drawn = host.follower->GetPathDebugGeometry();
  ASSERT_NE(drawn, nullptr);
  EXPECT_NE(drawn->GetChildCount(), 0u);
  EXPECT_EQ(renderer.GetQueuedCount(), 1u);
  host.follower->ClearPath();
  EXPECT_EQ(host.follower->GetPathDebugGeometry(), nullptr);
  EXPECT_EQ(renderer.GetQueuedCount(), 2u);  // the removal too
  EXPECT_TRUE(capture.Reports().empty());
  // A missing request or path is reported and nothing is drawn through it.
  struct Case {
    bool request, path;
    int line;
  } const cases[] = {{false, true, 1933}, {true, false, 1932}};
  for (const Case& c : cases) {
    // A capture of its own for each case, so that reports from one case are not counted in the
    // next. The outer capture has already been checked by now.
    AssertionCapture reports;
    // The path is built anew, so it cannot be taken for a solution the follower already has.
    host.follower->SetNewPath(c.request ? host.request : QXTSmartPointer<QXPathingRequest>(),
                              c.path ? FollowerHost::Path({0, 50}) : QXTSmartPointer<QXPathingSolution>());
    int found = 0;
    // Counts just the report of the missing object; others raised by the same call do not fail the
    // test.
    for (const AssertionCapture::Report& report : reports.Reports()) found += report.m_line == c.line;
    EXPECT_EQ(found, 1) << c.line;
    EXPECT_EQ(host.follower->GetPathDebugGeometry(), nullptr);
  }
}

// Three things hold the end idle back in turn: no idle at all, which is also reported, an actor
// still too fast for an idle with stopFirst (6 is too fast, 4 is not), and an idle hold. The last
// check shows that only the missing idle is reported.
TEST(MovementAgentPathFollowerStandard, AMissingEndIdleIsNotReadyToPlay) {
  FollowerHost host;
  AssertionCapture capture;
  EXPECT_FALSE(host.follower->ReadyToPlayEndIdle());
  ASSERT_EQ(capture.Reports().size(), 1u);
  EXPECT_EQ(capture.Reports()[0].m_line, 2735);
  host.follower->m_endIdle = new MovementEndIdle();
  host.follower->m_endIdle->info.stopFirst = true;
  host.state.m_speed = 6.0f;
  EXPECT_FALSE(host.follower->ReadyToPlayEndIdle());
  host.state.m_speed = 4.0f;
  EXPECT_TRUE(host.follower->ReadyToPlayEndIdle());
  host.follower->m_idleHold = 1;
  EXPECT_FALSE(host.follower->ReadyToPlayEndIdle());
  EXPECT_EQ(capture.Reports().size(), 1u);
}

// The owner's update, at 10 updates a second: the planned direction at the
// planned speed, the actor's speed the planned one.
void Drive(FollowerHost& host, const MovementPlan& plan) {
  const float dt = 0.1f;
  // The planned speed is a factor of 100 units a second: at 1.0 the actor covers 100 x 0.1 = 10
  // units in one update. Without a translation weight it stands still.
  const float speed = plan.translationWeight > 0.0f ? plan.translation.m_speed * 100.0f : 0.0f;
  NiPoint3 direction(0, 1, 0);
  // Heading 0 gives (0, 1, 0) and a quarter turn gives (1, 0, 0), so headings are measured from +Y
  // towards +X.
  if (plan.translationWeight > 0.0f) direction = {std::sin(plan.translation.m_angles.z), std::cos(plan.translation.m_angles.z), 0};
  host.state.m_position = host.state.m_position + direction * (speed * dt);
  host.state.m_speed = speed;
}

// The main thread plans and moves while a second one keeps asking the queries, so the follower has
// to answer consistently while its path and state change. The path does not reach the goal, which
// is why the walk ends in state 12.
TEST(MovementAgentPathFollowerStandard, WalksATwoNavmeshPathToItsEndWhileOthersAsk) {
  AssertionCapture capture;
  FollowerHost host(true);
  // Two navmeshes meeting at x = 300: the path crosses from one to the other
  // along y = 150 and stops 20 short of the goal, the last section of its request.
  PathingTestWorld world;
  world.Add(0x11, [](TestNavmesh& mesh) { mesh.BuildQuadGrid(3, 100.0f, 0.0f, 0.0f); });
  world.Add(0x12, [](TestNavmesh& mesh) { mesh.BuildQuadGrid(3, 100.0f, 0.0f, 300.0f); });
  QXTSmartPointer<QXPathingSolution> path(QXPathingSolution::Create());
  for (float x : {10.0f, 150.0f, 290.0f, 310.0f, 450.0f, 590.0f}) {
    path.Get()->AppendPathNode(world.At(x < 300.0f ? 0 : 1, {x, 150, 0}), {140, 0, 0});
  }
  // Makes sure that the path really crosses between navmeshes; with both ends on one, the walk
  // would pass without testing the border.
  ASSERT_NE(path->GetPathNode(0)->m_location.m_navmeshInfo, path->GetPathNode(5)->m_location.m_navmeshInfo);
  path.Get()->m_reachesGoal = false;
  host.request.Get()->m_goal.m_location.m_position = {610, 150, 0};
  host.state.m_position = {10, 150, 0};
  // A quarter turn faces +X, along the path, so the walk does not begin with a turn.
  host.state.m_angles = {0, 0, 1.5707964f};
  host.follower->SetNewPath(host.request, path);
  std::atomic<bool> done{false};
  // The first update waits for this flag. Otherwise a short walk could be over before the reader
  // had asked anything, and answers would stay 0.
  std::atomic<bool> started{false};
  std::atomic<int> answers{0};
  std::thread reader([&] {
    started = true;
    while (!done.load()) {
      NiPoint3 point;
      float value = 0.0f;
      host.follower->IsActive();
      host.follower->IsMovingOnPath();
      if (host.follower->GetPathEndPoint(point, value)) ++answers;
      host.follower->GetDistanceToEnd(value);
      host.follower->GetPointAtDistance(10.0f, point);
      host.follower->IsFinished();
    }
  });
  while (!started.load()) std::this_thread::yield();
  int updates = 0;
  // The limit keeps a follower that gets stuck from hanging the test. At 10 units an update the
  // 580 units of path take about 58 updates, far below 400.
  while (!host.follower->IsFinished() && updates < 400) {
    Drive(host, host.Plan());
    ++updates;
    // Give the reader room to ask between updates.
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  // Has to come before the join, since the reader leaves its loop only when it sees this flag.
  done = true;
  reader.join();
  EXPECT_TRUE(host.follower->IsFinished());
  EXPECT_EQ(host.follower->GetState(), 12u);
  EXPECT_GT(host.state.m_position.x, 560.0f);
  EXPECT_LT(updates, 400);
  EXPECT_GT(answers.load(), 0);
  EXPECT_TRUE(capture.Reports().empty());
}

}  // namespace

namespace {

// Takes paths from the real path search instead of writing them by hand, and walks them to the
// goal. A path that reaches its goal must end Complete in state 9; the short path at the end shows
// the other outcome, state 12.
TEST(MovementAgentPathFollowerStandard, APathBuiltToTheGoalIsFollowedToComplete) {
  AssertionCapture capture;
  struct Case {
    const char* name;
    NiPoint3 start, goal;
    bool lShaped;  // only the bottom row and the left column of the grid
  };
  const Case cases[] = {
      {"straight across", {50, 150, 0}, {550, 150, 0}, false},
      {"diagonal", {50, 50, 0}, {550, 550, 0}, false},
      {"round the corner of an L", {50, 550, 0}, {550, 50, 0}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FollowerHost host(true);
    PathingTestWorld world;
    world.Add(1, [&c](TestNavmesh& mesh) {
      if (c.lShaped) {
        // Keeps 11 of the 36 quads, so the straight line from start to goal leaves the mesh and
        // the path has to bend at the corner.
        mesh.BuildQuadMask(6, [](uint32_t i, uint32_t j) { return i == 0 || j == 0; });
      } else {
        mesh.BuildQuadGrid(6);
      }
    });
    TestCellManager cells;
    host.request.Get()->m_actorRadius = 10.0f;
    host.request.Get()->m_start.m_location = world.At(0, c.start);
    host.request.Get()->m_goal.m_location = world.At(0, c.goal);
    QXTSmartPointer<QXPathingSolution> path(QXPathingSolution::Create());
    ASSERT_TRUE(QXPathing::BuildPath(host.request, path));
    EXPECT_TRUE(path->ReachesGoal());
    host.state.m_position = c.start;
    // The heading is measured from +Y, so atan2 takes x first, the reverse of the sine and cosine
    // in Drive. A first leg straight along +X gives a quarter turn.
    const NiPoint3 ahead = path->GetPathNode(1)->m_location.m_position - c.start;
    host.state.m_angles = {0, 0, std::atan2(ahead.x, ahead.y)};
    host.follower->SetNewPath(host.request, path);
    int updates = 0;
    // The limit matters here: QueriesFollowTheState has IsFinished false in state 9, so the loop
    // cannot count on it to end a completed walk.
    while (!host.follower->IsFinished() && updates < 1000) {
      // The actor moves as planned and turns at once to the heading asked.
      const MovementPlan plan = host.Plan();
      Drive(host, plan);
      // Angles are radians, so a value of 10 or more is not taken as a heading, and the actor
      // keeps the one it has.
      if (plan.angleWeight > 0.0f && std::fabs(plan.angles.z) < 10.0f) host.state.m_angles.z = plan.angles.z;
      ++updates;
    }
    EXPECT_EQ(host.follower->GetState(), 9u);
    EXPECT_TRUE(host.follower->IsComplete());
    EXPECT_LT((host.state.m_position - c.goal).Length(), 40.0f);
  }
  // A path that stops short of its goal (its last section) ends in state 12, not Complete.
  FollowerHost host(true);
  QXTSmartPointer<QXPathingSolution> shortPath = FollowerHost::Path({0, 100}, false);
  host.Place(0);
  host.follower->SetNewPath(host.request, shortPath);
  for (int updates = 0; !host.follower->IsFinished() && updates < 400; ++updates) Drive(host, host.Plan());
  EXPECT_EQ(host.follower->GetState(), 12u);
  EXPECT_TRUE(capture.Reports().empty());
}

// SetNewRequest clears the start location's m_ownerByte from 1 to 0 when the goal is too tight to
// turn to and lies on the actor's navmesh, on one linked to it, or on none. A goal on an unlinked
// navmesh leaves the byte as it was.
TEST(MovementAgentPathFollowerStandard, ANewRequestKeepsItsStartHeadingUnlessAConnectedGoalCannotBeTurnedTo) {
  // The actor at (0, 60) heading +Y at speed 200; the goal 20 to its side,
  // inside its turning circle.
  PathingTestWorld world;
  world.Add(0x21, [](TestNavmesh& mesh) { mesh.BuildQuadGrid(2, 100.0f, 0.0f, -100.0f); });
  world.Add(0x22, [](TestNavmesh& mesh) { mesh.BuildQuadGrid(2, 100.0f, 0.0f, 500.0f); });
  world.Add(0x23, [](TestNavmesh& mesh) { mesh.BuildQuadGrid(2, 100.0f, 0.0f, 900.0f); });
  const uint32_t linked[1] = {0x22};
  // Only 0x22 is entered as a neighbour of the actor's navmesh; 0x23 stays unlinked and gives the
  // one case where the byte is kept.
  world.infos[0]->SetAdjacency(linked, 1, nullptr, 0);
  struct Case {
    const char* name;
    int goalMesh;   // -1: no navmesh
    bool kept;
  };
  const Case cases[] = {{"the same navmesh", 0, false},
                        {"a navmesh it links to", 1, false},
                        {"a navmesh it does not link to", 2, true},
                        {"a goal without a navmesh", -1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FollowerHost host(true);
    host.state.m_location = world.At(0, {0, 60, 0});
    host.state.m_position = {0, 60, 0};
    host.state.m_angles = {0, 0, 0};
    host.state.m_speed = 200.0f;
    host.request.Get()->m_goal.m_location = c.goalMesh < 0 ? QXPathingLocation() : world.At(c.goalMesh, {20, 60, 0});
    // The position is set again for all cases, so the geometry stays the same and only the goal's
    // navmesh differs.
    host.request.Get()->m_goal.m_location.m_position = {20, 60, 0};
    host.request.Get()->m_start.m_location.m_ownerByte = 1;
    host.follower->SetNewRequest(host.request);
    EXPECT_EQ(host.request.Get()->m_start.m_location.m_ownerByte, c.kept ? 1 : 0);
  }
}

TEST(MovementAgentPathFollowerStandard, AStartIdleOnAPathNoLongerThanTheActorsReachIsChosenStanding) {
  // The actor (radius 150, standing, with speed data) facing back along the
  // path; it turns in place first, with a start idle. Paths past the short
  // path limit (twice the request's actor radius, 70) only.
  struct Case {
    // Lengths are compared with the actor's radius of 150: 160 and 300 count as moving, 100 and
    // 150 do not, so a path exactly as long as the radius is still chosen standing.
    std::initializer_list<float> nodes;
    bool moving;
  };
  const Case cases[] = {{{0, 100, 200, 300}, true}, {{0, 100}, false}, {{0, 150}, false}, {{0, 160}, true}};
  for (const Case& c : cases) {
    const float length = *(c.nodes.end() - 1);
    FollowerHost host(true);
    TestQueryState facing;
    host.registry.RegisterInterface("IMovementQueryState", &facing);
    ScriptedSelectIdle idles;
    MovementIdleInfo idle;
    idle.eventName = "IdleTurn";
    idles.m_candidates.push_back(idle);
    host.registry.RegisterInterface("IMovementSelectIdle", &idles);
    host.registry.RegisterInterface("CurrentMovementState", &host.state);
    host.state.m_radius = 150.0f;
    host.Place(0, 3.0f);
    host.request.Get()->m_goal.m_location.m_position = {0, length, 0};
    host.follower->SetNewPath(host.request, FollowerHost::Path(c.nodes));
    host.Plan();
    // Without at least one selection m_context would hold no choice to judge, so the test stops
    // here.
    ASSERT_GE(idles.m_selects, 1) << length;
    // The path runs along +Y, so a positive y in the end velocity means the idle was chosen to
    // lead into walking.
    EXPECT_EQ(idles.m_context.endVelocity.y > 0.0f, c.moving) << length;
  }
}

// The nearby actors an owner's avoidance hands out.
class ListedActors : public IMovementQueryActorAvoidance {
 public:
  bool IsActorNear(float) const override { return false; }
  bool AddMovingObstacles(QXTArray<MovementMovingCircle>& obstacles) const override {
    // Replaces whatever the caller's array held, so the result is this list alone; the return
    // value tells whether it has entries.
    obstacles.Clear(false);
    for (const MovementMovingCircle& actor : m_actors) obstacles.Add(actor);
    return !m_actors.empty();
  }
  std::vector<MovementMovingCircle> m_actors;
};

// The actor coming down the path starts 60 units away at 100 units a second, so they meet within
// 0.6 seconds even if ours stands still. The one at 900 moves off in the path's direction and is
// no hindrance.
TEST(MovementAgentPathFollowerStandard, AnActorAboutToBeMetOnThePathVetoesTurningFirst) {
  // Standing with speed data, facing back along the path: it turns in place
  // first (state 3) unless moving off would meet another actor within the
  // collision time; then it follows at once (state 4).
  struct Case {
    const char* name;
    bool avoidance;
    NiPoint3 centre, velocity;
    uint32_t state;
  };
  const Case cases[] = {
      {"nobody near", true, {5000, 5000, 0}, {0, 0, 0}, 3u},
      {"an actor coming down the path", true, {0, 60, 0}, {0, -100, 0}, 4u},
      {"the same without avoidance", false, {0, 60, 0}, {0, -100, 0}, 3u},
      {"an actor far ahead walking away", true, {0, 900, 0}, {0, 100, 0}, 3u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FollowerHost host(true);
    TestQueryState facing;
    host.registry.RegisterInterface("IMovementQueryState", &facing);
    ListedActors actors;
    MovementMovingCircle actor;
    actor.centre = c.centre;
    actor.radius = 20.0f;
    actor.velocity = c.velocity;
    actors.m_actors.push_back(actor);
    host.registry.RegisterInterface("IMovementQueryActorAvoidance", &actors);
    // The interface stays registered in every case. Switching this flag off must be enough for the
    // follower to ignore the other actors.
    host.state.m_avoidance = c.avoidance;
    host.Place(0, 3.0f);
    host.follower->SetNewPath(host.request, host.path);
    host.Plan();
    EXPECT_EQ(host.follower->GetState(), c.state);
  }
}

}  // namespace
