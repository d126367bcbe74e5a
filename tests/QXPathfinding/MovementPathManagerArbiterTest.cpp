/*
 * Drives the path manager arbiter through idle, building, processing and complete, and checks its
 * answers, messages, calls to stage agents and reports. SetGoal submits a request, a scripted
 * builder makes the result, and the arbiter's Update collects it, hands the path to its stages and
 * sends a message. The follower's answers then end the path as complete or idle. Reset makes a new
 * arbiter and new stages, so table rows do not affect each other. The last fixture repeats this
 * with builds on tasklets and a real follower.
 */
#include "QXPathfinding/MovementPathManagerArbiter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "MovementTestHost.h"
#include "OwnMovementManagerScope.h"
#include "PathingTestWorld.h"
#include "QXCore/AssertionCapture.h"
#include "QXCore/QXTaskletManager.h"
#include "QXPathfinding/MovementAgentPathFollowerStandard.h"
#include "QXPathfinding/IMovementPathManagerStage.h"
#include "QXPathfinding/IMovementPlannerSetArbitration.h"
#include "QXPathfinding/IMovementSetPathFollowing.h"
#include "QXPathfinding/MovementAgent.h"
#include "QXPathfinding/IPathBuilderFactoryBase.h"
#include "QXPathfinding/MovementMessageNewPath.h"
#include "QXPathfinding/MovementMessagePathComplete.h"
#include "QXPathfinding/MovementMessagePathFailed.h"
#include "QXPathfinding/MovementMessageSetStaticPath.h"
#include "QXPathfinding/MovementPlan.h"
#include "QXPathfinding/MovementUpdateData.h"
#include "QXPathfinding/PathManagerActionRecord.h"
#include "QXPathfinding/QXPathBuilderRegistry.h"
#include "QXPathfinding/QXPathManager.h"
#include "QXPathfinding/QXPathManagerAccess.h"
#include "QXPathfinding/QXPathingDebugRenderer.h"
#include "QXPathfinding/QXTPathingFactory.h"
#include "QXPathfinding/QXVirtualPathingNode.h"
#include "VisibilityTestSupport.h"

namespace {

using Arbiter = MovementPathManagerArbiter;

// Requests of this kind are built at once by ScriptedBuilder with the
// result the test scripts: success, or failure with a partial path.
class ScriptedRequest : public QXPathingRequest {
 public:
  // The path builder registry picks a builder by this key, so these requests go to ScriptedBuilder
  // while plain QXPathingRequest objects go to the engine's own builder.
  static constexpr uint32_t kTypeKey = 0x7E57A1B1u;
  uint32_t GetTypeKey() const override { return kTypeKey; }
};

QXTSmartPointer<QXPathingSolution> Path(uint32_t nodes) {
  // Nodes lie 100 apart along y, so Path(3) has them at 0, 100 and 200. The virtual start node is
  // added separately and is not part of the node count.
  QXTSmartPointer<QXPathingSolution> path(QXPathingSolution::Create());
  QXPathingLocation start;
  start.m_cell = new TestPathingCell;
  path->m_virtualNodes.Add(QXVirtualPathingNode(start));
  QXPathingLocation location;
  for (uint32_t i = 0; i < nodes; ++i) {
    location.m_position = {0.0f, 100.0f * float(i), 0.0f};
    path->AppendPathNode(location, {0.0f, 1.0f, 0.0f});
  }
  return path;
}

class ScriptedBuilder : public IPathBuilderFactoryBase {
 public:
  bool Build(QXTSmartPointer<QXPathingRequest>, QXTSmartPointer<QXPathingSolution> solution) const override {
    ++m_builds;
    // The result is copied into the solution passed in, since that is the object the requester
    // reads. It is filled on failure too, marked incomplete, so that the arbiter can decide
    // whether the partial path is worth taking.
    Path(m_nodes)->CopyTo(*solution.Get());
    solution->m_incomplete = !m_succeed;
    return m_succeed;
  }
  // Set by the test, read by the tasklet that builds.
  std::atomic<bool> m_succeed{true};
  std::atomic<uint32_t> m_nodes{3};
  // Mutable because Build is const, and atomic because a tasklet may count while the test reads.
  mutable std::atomic<int> m_builds{0};
};

// A path-manager-stage agent that counts the calls and asks for a scripted action.
class ScriptedStage : public MovementAgent, public IMovementPathManagerStage {
 public:
  QXFixedString GetName() const override { return "Scripted Stage"; }
  int8_t GetSaveType() const override { return 19; }
  IMovementInterface* QueryStageInterface(const QXFixedString& stage) override {
    // Answering for a single stage name is what lets the agent join this arbiter. The cast picks
    // the right base of the two the class has.
    return stage == IMovementPathManagerStage::GetStageName() ? static_cast<IMovementPathManagerStage*>(this) : nullptr;
  }
  void SetNewPath(const QXTSmartPointer<QXPathingRequest>&, const QXTSmartPointer<QXPathingSolution>& path) override {
    ++m_newPaths;
    // Kept so that a test can check that the stages and the arbiter share one path object.
    m_path = path;
  }
  void ComputeAction(MovementUpdateData&, PathManagerActionRecord& action) override {
    action.action = m_action;
    if (m_placed) {
      // Clearing the bit makes the location count as a real place, and the position is then the
      // one the test expects to see passed on when a path is given up.
      action.location.m_flags &= uint8_t(~QXPathingLocation::kNoFixedPlace);
      action.location.m_position = {1.0f, 2.0f, 3.0f};
    }
    action.value = 77;
  }
  void SetNewRequest(const QXTSmartPointer<QXPathingRequest>&) override { ++m_newRequests; }
  void PathComplete(const QXTSmartPointer<QXPathingRequest>&) override { ++m_completes; }
  void ClearPath() override { ++m_clears; }

  uint32_t m_action = 0;
  bool m_placed = false;
  int m_newPaths = 0, m_newRequests = 0, m_completes = 0, m_clears = 0;
  QXTSmartPointer<QXPathingSolution> m_path;
};

// The path follower's state and stop answers.
// An agent of no stage.
class NoStageAgent : public MovementAgent {
 public:
  QXFixedString GetName() const override { return "No Stage"; }
  int8_t GetSaveType() const override { return 19; }
  // A null answer for every stage makes AddAgent and RemoveAgent refuse the agent.
  IMovementInterface* QueryStageInterface(const QXFixedString&) override { return nullptr; }
};

// Plays both sides of a path follower: the queries about how far it got and the order to stop. The
// arbiter reads m_finished as arrival, which completes the path, and m_stopped without m_finished
// as having stopped short, which sends it back to idle.
class FakeFollower : public StraightPathQuery, public IMovementSetPathFollowing {
 public:
  bool IsFinished() const override { return m_finished; }
  bool IsComplete() const override { return m_stopped; }
  uint32_t StopPathFollowing(bool onlyIfArrived) override {
    m_stops.push_back(onlyIfArrived);
    // The test scripts one answer for stopping on arrival and one for dropping the path outright.
    // A drop answer of 2 lets the arbiter go idle, while 0 means that the follower keeps its path.
    return onlyIfArrived ? m_arrivedAnswer : m_dropAnswer;
  }
  bool m_finished = false;
  bool m_stopped = false;
  uint32_t m_arrivedAnswer = 0;
  uint32_t m_dropAnswer = 0;
  std::vector<bool> m_stops;
};

// Stands in for the planner's interface; the reset count is the one thing the tests read from it.
class FakePlanner : public IMovementPlannerSetArbitration {
 public:
  void SetTranslationArbitration(const TranslationScheme&) override {}
  void SetAngleArbitration(const AngleScheme&) override {}
  void SetMovementDirectionArbitration(const ParameterScheme&) override {}
  void ResetPlanning() override { ++m_resets; }
  bool IsPlanningInitialized() const override { return true; }
  float GetBlockedTime() const override { return 0.0f; }
  int m_resets = 0;
};

// Constructing a movement manager makes it the singleton, so while this object lives the arbiter's
// give-up calls arrive at this override and can be counted.
class CountingMovementManager : public MovementManager {
 public:
  void OnPathGivenUp(const QXPathingLocation& location, uint32_t value) override {
    ++m_calls;
    m_position = location.m_position;
    m_value = value;
  }
  int m_calls = 0;
  NiPoint3 m_position;
  uint32_t m_value = 0;
};

// A path manager arbiter with two stage agents, the owner's message
// service and a path manager that builds scripted requests at once.
class PathManagerArbiterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The registry is given the address of a fixture member, so the entry has to be removed in
    // TearDown before the fixture goes away.
    GetPathBuilderRegistry().RegisterFactory(ScriptedRequest::kTypeKey, &m_builder);
    QXPathManagerAccess::Get().SetPathManager(new QXPathManager);
    // The synchronous setting is shared by the whole process, so its old value is kept and put
    // back afterwards.
    m_wasSynchronous = QXPathManagerAccess::Get().IsSynchronousOnly();
    QXPathManagerAccess::Get().SetSynchronousOnly(true);
    Reset();
  }
  // A fresh arbiter, stages, builder script, follower and owner services.
  void Reset() {
    // The old arbiter leaves the registry while it is still alive, and before the registry is
    // cleared below. On the first call there is no arbiter yet.
    if (m_arbiter != nullptr) m_arbiter->UnregisterInterfaces();
    m_held.Release();
    m_builder.m_succeed = true;
    m_builder.m_nodes = 3;
    m_builder.m_builds = 0;
    m_follower = FakeFollower();
    m_messages.m_keys.clear();
    m_messages.m_messages.clear();
    // This also drops the follower's interfaces, so a test that needs a follower must call Follow
    // after each Reset.
    m_registry.m_interfaces.clear();
    m_registry.RegisterInterface("IMovementMessageInterface", &m_messages);
    m_held = new Arbiter;
    m_arbiter = static_cast<Arbiter*>(m_held.Get());
    m_arbiter->SetMovementState(&m_state);
    m_arbiter->RegisterInterfaces(m_registry);
    m_arbiter->Initialize();
    // Joining while there is no path costs each stage one ClearPath call, so m_clears starts at 1,
    // not 0.
    for (auto& stage : m_stages) {
      stage = new ScriptedStage;
      EXPECT_TRUE(m_arbiter->AddAgent(stage.Get()));
    }
  }
  void TearDown() override {
    // The arbiter goes first, then the stages it used, then the path manager, and last the factory
    // entry that the path manager builds with.
    m_arbiter->UnregisterInterfaces();
    m_held.Release();
    for (auto& stage : m_stages) stage.Release();
    QXPathManagerAccess::Get().SetSynchronousOnly(m_wasSynchronous);
    QXPathManagerAccess::Get().DestroyPathManager();
    GetPathBuilderRegistry().Remove(ScriptedRequest::kTypeKey);
  }
  static QXTSmartPointer<QXPathingRequest> Request(uint32_t extraFlags = 0) {
    QXTSmartPointer<QXPathingRequest> request(new ScriptedRequest);
    request->m_goal.m_location.m_flags |= QXPathingLocation::kNoFixedPlace;
    // The flags are added to the request's defaults, which are enough for a valid request. The
    // test for an invalid one has to zero them.
    request->m_searchFlags |= extraFlags;
    return request;
  }
  ScriptedStage& Stage(size_t i) { return *static_cast<ScriptedStage*>(m_stages[i].Get()); }
  void Follow() {
    // One object is registered under two names. Each cast chooses the base that belongs to the
    // name, because the two bases lie at different addresses in the object.
    m_registry.RegisterInterface("IMovementQueryPathFollowing", static_cast<IMovementQueryPathFollowing*>(&m_follower));
    m_registry.RegisterInterface("IMovementSetPathFollowing", static_cast<IMovementSetPathFollowing*>(&m_follower));
  }
  void Update() { m_arbiter->Update(m_data); }
  // Puts the arbiter into state with request as its goal.
  void Reach(uint32_t state, const QXTSmartPointer<QXPathingRequest>& request) {
    // Idle is reached through a failed build whose single node is too little to take. Building is
    // reached by not calling Update, since it is Update that collects the result. Processing needs
    // one Update. Complete needs one as well, because a follower that already says it has finished
    // lets the path be taken and completed in the same call.
    m_builder.m_succeed = state != Arbiter::kIdle;
    m_builder.m_nodes = state != Arbiter::kIdle ? 3 : 1;  // too short a partial path to take
    ASSERT_TRUE(m_arbiter->SetGoal(request));
    if (state == Arbiter::kBuildingPath) return;
    if (state == Arbiter::kComplete) {
      Follow();
      m_follower.m_finished = true;
    }
    Update();
    ASSERT_EQ(m_arbiter->GetState(), state);
  }
  size_t Sent(uint32_t key) const { return m_messages.Count(key); }

  ScriptedBuilder m_builder;
  bool m_wasSynchronous = false;
  TestMovementState m_state;
  TestInterfaceRegistry m_registry;
  RecordingMessages m_messages;
  FakeFollower m_follower;
  QXTSmartPointer<MovementArbiter> m_held;
  Arbiter* m_arbiter = nullptr;
  QXTSmartPointer<MovementAgent> m_stages[2];
  MovementUpdateData m_data;
};

TEST_F(PathManagerArbiterTest, AnswersItsNamesAndOffersItsTwoInterfaces) {
  EXPECT_STREQ(m_arbiter->GetName().c_str(), "Path Manager Arbiter");
  EXPECT_STREQ(m_arbiter->GetStageName().c_str(), "Path Manager Stage");
  EXPECT_EQ(m_arbiter->GetSaveType(), 1);
  // The cast matters: the registry holds the address of the interface base, which need not be the
  // address of the arbiter.
  EXPECT_EQ(m_registry.QueryInterface("IMovementSetGoal"), static_cast<IMovementSetGoal*>(m_arbiter));
  EXPECT_EQ(m_registry.QueryInterface("IMovementQueryPathingState"),
            static_cast<IMovementQueryPathingState*>(m_arbiter));
  QXTSmartPointer<MovementArbiter> made(MovementArbiter::GetFactoryManager().Create("Path Manager Arbiter"));
  ASSERT_TRUE(made);
  EXPECT_EQ(made->GetSaveType(), 1);
  EXPECT_STREQ(MovementArbiter::GetSaveTypeName(1).c_str(), "Path Manager Arbiter");
  // TearDown unregisters once more, so a second call has to be accepted.
  m_arbiter->UnregisterInterfaces();
  EXPECT_EQ(m_registry.QueryInterface("IMovementSetGoal"), nullptr);
  EXPECT_EQ(m_registry.QueryInterface("IMovementQueryPathingState"), nullptr);
}

TEST_F(PathManagerArbiterTest, EveryQueryAnswersByStateForTheCurrentAnotherAndANullRequest) {
  // Per state: Idle, BuildingPath, ProcessingPath, Complete.
  struct Row {
    // The columns are indexed by the state's number. They are ints because DidRequestComplete and
    // DidRequestFail have three answers: 0 for no, 1 for yes and 2 for a request that is not the
    // current one.
    int values[4];
  };
  // A path is held while processing and when complete, hence {0, 0, 1, 1}. Processing a request
  // includes building its path, so that row is {0, 1, 1, 0}, and building and following split it
  // between them.
  const Row path{{0, 0, 1, 1}}, complete{{0, 0, 0, 1}}, fail{{1, 0, 0, 0}}, processing{{0, 1, 1, 0}},
      building{{0, 1, 0, 0}}, following{{0, 0, 1, 0}};
  for (uint32_t state = Arbiter::kIdle; state <= Arbiter::kComplete; ++state) {
    Reset();
    AssertionCapture capture;
    QXTSmartPointer<QXPathingRequest> request = Request();
    Reach(state, request);
    const QXTSmartPointer<QXPathingRequest> other = Request();
    const QXTSmartPointer<QXPathingRequest> none;
    QXTSmartPointer<QXPathingRequest> outRequest;
    QXTSmartPointer<QXPathingSolution> outPath;
    // Even in the idle state the failed request is still held, which is how DidRequestFail can
    // answer 1 for it.
    EXPECT_TRUE(m_arbiter->GetRequest(outRequest)) << state;
    EXPECT_EQ(outRequest.Get(), request.Get());
    EXPECT_EQ(m_arbiter->GetPath(outPath), path.values[state] != 0) << state;
    EXPECT_EQ(m_arbiter->DidRequestComplete(&request), complete.values[state]) << state;
    EXPECT_EQ(m_arbiter->DidRequestFail(&request), fail.values[state]) << state;
    EXPECT_EQ(m_arbiter->IsRequestProcessing(&request), processing.values[state] != 0) << state;
    EXPECT_EQ(m_arbiter->IsRequestBuilding(&request), building.values[state] != 0) << state;
    EXPECT_EQ(m_arbiter->GetState(), state);
    EXPECT_EQ(m_arbiter->GetRequestState(&request), int32_t(state));
    EXPECT_EQ(m_arbiter->HasFailed(), state == Arbiter::kIdle);
    EXPECT_EQ(m_arbiter->IsComplete(), state == Arbiter::kComplete);
    EXPECT_EQ(m_arbiter->IsProcessing(), processing.values[state] != 0);
    EXPECT_EQ(m_arbiter->IsFollowingPath(), following.values[state] != 0);
    EXPECT_EQ(m_arbiter->IsBuilding(), building.values[state] != 0);
    // Checked before the null request is asked about, because those questions report.
    EXPECT_TRUE(capture.Reports().empty()) << state;
    // Another request, and a null one (reported), are not current.
    for (const QXTSmartPointer<QXPathingRequest>* asked : {&other, &none}) {
      EXPECT_EQ(m_arbiter->DidRequestComplete(asked), 2);
      EXPECT_EQ(m_arbiter->DidRequestFail(asked), 2);
      EXPECT_FALSE(m_arbiter->IsRequestProcessing(asked));
      EXPECT_FALSE(m_arbiter->IsRequestBuilding(asked));
      EXPECT_EQ(m_arbiter->GetRequestState(asked), -1);
    }
    // Two requests were asked about but each count is 1: a different request is answered quietly
    // and the null one is reported.
    EXPECT_EQ(capture.Count("MovementPathManagerArbiter::DidRequestComplete - NULL Request passed in!"), 1);
    EXPECT_EQ(capture.Count("MovementPathManagerArbiter::DidRequestFail - NULL Request passed in!"), 1);
    EXPECT_EQ(capture.Count("MovementPathManagerArbiter::IsRequestProcessing - NULL Request passed in!"), 1);
    EXPECT_EQ(capture.Count("MovementPathManagerArbiter::IsRequestBuilding - NULL Request passed in!"), 1);
  }
}

TEST_F(PathManagerArbiterTest, AnInvalidRequestIsWarnedAboutAndChangesNothing) {
  const QXTSmartPointer<QXPathingRequest> held = Request();
  Reach(Arbiter::kProcessingPath, held);
  PathingReportCapture warnings;
  QXTSmartPointer<QXPathingRequest> invalid = Request();
  invalid->m_searchFlags = 0;  // neither walks, swims nor flies
  EXPECT_FALSE(m_arbiter->SetGoal(invalid));
  EXPECT_EQ(warnings.Count("PathManagerArbiter - Invalid Request submitted, ignoring."), 1);
  // The refused request leaves the running one in place, so its state and path carry on as if
  // SetGoal had not been called.
  EXPECT_EQ(m_arbiter->GetState(), Arbiter::kProcessingPath);
  EXPECT_EQ(m_arbiter->GetRequestState(&held), int32_t(Arbiter::kProcessingPath));
  // Repath without a request warns the same.
  m_arbiter->ClearGoal();
  m_arbiter->Repath();
  EXPECT_EQ(warnings.Count("PathManagerArbiter - Invalid Request submitted, ignoring."), 2);
}

TEST_F(PathManagerArbiterTest, ANewGoalCancelsTheRunningBuildAndOnlyItsResultIsTaken) {
  AssertionCapture capture;
  const QXTSmartPointer<QXPathingRequest> first = Request(), second = Request();
  ASSERT_TRUE(m_arbiter->SetGoal(first));
  const QXPathManagerMailbox* firstTicket = m_arbiter->GetTicket().Get();
  EXPECT_EQ(Stage(0).m_newRequests, 1);
  // Builds run inside SetGoal here, so the first request already has its 3-node result. Changing
  // the script to 5 nodes shows which result Update takes: a path of 3 would mean the cancelled
  // build was used.
  m_builder.m_nodes = 5;
  ASSERT_TRUE(m_arbiter->SetGoal(second));
  EXPECT_NE(m_arbiter->GetTicket().Get(), firstTicket);
  // SetGoal writes the owner's id into the request it is given.
  EXPECT_EQ(first->m_actorID, m_state.m_ownerID);
  Update();
  QXTSmartPointer<QXPathingSolution> path;
  ASSERT_TRUE(m_arbiter->GetPath(path));
  EXPECT_EQ(path->GetPathNodeCount(), 5u);
  EXPECT_EQ(Sent(MovementMessageNewPath::GetClassTypeKey()), 1u);
  // Both stages hear of both requests but are given one path, and it is the same object the
  // arbiter hands out.
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(Stage(i).m_newRequests, 2);
    EXPECT_EQ(Stage(i).m_newPaths, 1);
    EXPECT_EQ(Stage(i).m_path.Get(), path.Get());
  }
  Update();  // nothing more arrives
  EXPECT_EQ(Sent(MovementMessageNewPath::GetClassTypeKey()), 1u);
  EXPECT_TRUE(capture.Reports().empty());
}

TEST_F(PathManagerArbiterTest, AFailedBuildTakesAPartialPathOfTwoNodesWhenAllowed) {
  struct Case {
    bool allowed;
    uint32_t nodes;
    uint32_t state;
  } const cases[] = {{true, 2, Arbiter::kProcessingPath}, {true, 1, Arbiter::kIdle}, {false, 2, Arbiter::kIdle}};
  // Two nodes are the least a partial path may have. With the flag set, 2 nodes are followed and 1
  // is a failure. Without the flag, 2 nodes are a failure too. A partial path that is taken sends
  // no failure message.
  for (const Case& c : cases) {
    Reset();
    QXTSmartPointer<QXPathingRequest> request = Request();
    // Assigned rather than added, so no default path flag can decide the outcome.
    request->m_pathFlags = c.allowed ? QXPathingRequest::kAllowIncomplete : 0;
    m_builder.m_succeed = false;
    m_builder.m_nodes = c.nodes;
    ASSERT_TRUE(m_arbiter->SetGoal(request));
    Update();
    EXPECT_EQ(m_arbiter->GetState(), c.state) << c.allowed << c.nodes;
    EXPECT_EQ(Sent(MovementMessagePathFailed::GetClassTypeKey()), c.state == Arbiter::kIdle ? 1u : 0u);
    EXPECT_EQ(Stage(1).m_clears, c.state == Arbiter::kIdle ? 2 : 1);  // one when added
  }
}

TEST_F(PathManagerArbiterTest, AfterAFailureAndAClearedGoalTheOldRequestIsAnswered) {
  const QXTSmartPointer<QXPathingRequest> request = Request();
  Reach(Arbiter::kIdle, request);
  // The failed request is still the current one, so the answers are 1 and 0. ClearGoal lets go of
  // it, after which the same request is a stranger, answered with 2, and the failure is forgotten.
  EXPECT_EQ(m_arbiter->DidRequestFail(&request), 1);
  EXPECT_EQ(m_arbiter->DidRequestComplete(&request), 0);
  m_arbiter->ClearGoal();
  EXPECT_EQ(m_arbiter->DidRequestFail(&request), 2);
  EXPECT_EQ(m_arbiter->DidRequestComplete(&request), 2);
  EXPECT_FALSE(m_arbiter->HasFailed());
}

TEST_F(PathManagerArbiterTest, AgentsJoinOnlyForTheirStageAndAreHandedTheFollowedPath) {
  AssertionCapture capture;
  // The arbiter already follows a path here, so an agent that joins late must be given that path
  // at once instead of waiting for the next one.
  Reach(Arbiter::kProcessingPath, Request());
  QXTSmartPointer<MovementAgent> late(new ScriptedStage);
  EXPECT_TRUE(m_arbiter->AddAgent(late.Get()));
  EXPECT_EQ(static_cast<ScriptedStage*>(late.Get())->m_newPaths, 1);
  QXTSmartPointer<MovementAgent> planner(new NoStageAgent);
  // An agent that does not answer for this stage is refused with false, both when added and when
  // removed.
  EXPECT_FALSE(m_arbiter->AddAgent(planner.Get()));
  EXPECT_FALSE(m_arbiter->RemoveAgent(planner.Get()));
  EXPECT_EQ(m_arbiter->GetAgentCount(), 3u);
  EXPECT_TRUE(m_arbiter->RemoveAgent(late.Get()));
  EXPECT_TRUE(m_arbiter->RemoveAgent(late.Get()));  // no longer there: reported
  EXPECT_EQ(capture.Count("MovementPathManagerArbiter::RemoveAgent() - Attempting to remove an agent that was not in "
                          "the list"),
            1);
  // The stage joined in SetUp. Adding it again is reported, yet the answer is still true.
  EXPECT_TRUE(m_arbiter->AddAgent(m_stages[0].Get()));
  EXPECT_EQ(capture.Count("MovementPathManagerArbiter::AddAgent() - Attempting to add the same agent twice"), 1);
  m_arbiter->ClearAgents();
  EXPECT_EQ(m_arbiter->GetAgentCount(), 0u);
  PathingReportCapture warnings;
  EXPECT_FALSE(m_arbiter->AddAgent(nullptr));
  EXPECT_FALSE(m_arbiter->RemoveAgent(nullptr));
  EXPECT_EQ(warnings.Count("MovementPathManagerArbiter - Attempting to add a NULL agent"), 1);
  EXPECT_EQ(warnings.Count("MovementPathManagerArbiter - Attempting to remove a NULL agent"), 1);
}

TEST_F(PathManagerArbiterTest, TheHighestActionWinsAndGivingUpForwardsTheLocations) {
  struct Case {
    uint32_t first, second;
    uint32_t dropAnswer;
    uint32_t state;
    int builds, resets, forwarded;
  } const cases[] = {
      {3, 1, 0, Arbiter::kBuildingPath, 2, 0, 0},    // 3 wins: a new build from here
      {1, 0, 0, Arbiter::kProcessingPath, 1, 0, 0},  // stop if arrived: still following
      {2, 0, 0, Arbiter::kProcessingPath, 1, 1, 0},  // the planner resets
      {4, 3, 2, Arbiter::kIdle, 1, 0, 1},            // 4 wins; the follower drops the path
      {4, 3, 0, Arbiter::kProcessingPath, 1, 0, 0},  // the follower keeps it: nothing forwarded
  };
  // Every build count includes the one made by Reach, so 1 means that no new build was started and
  // 2 that action 3 asked for one. In the row {4, 3, 2} action 4 wins, the follower answers 2, the
  // arbiter goes idle and the manager receives the place (1, 2, 3) with the value 77. In {4, 3, 0}
  // the follower keeps its path, so nothing is passed on.
  for (const Case& c : cases) {
    Reset();
    OwnMovementManagerScope own;
    CountingMovementManager manager;
    FakePlanner planner;
    // This has to follow Reset, which empties the registry.
    m_registry.RegisterInterface("IMovementPlannerSetArbitration", &planner);
    Follow();
    m_follower.m_dropAnswer = c.dropAnswer;
    m_state.m_position = {5.0f, 6.0f, 0.0f};
    Reach(Arbiter::kProcessingPath, Request());
    // The actions are set after Reach, so that the Update inside it sees action 0 from both stages
    // and the wanted state is reached undisturbed.
    Stage(0).m_action = c.first;
    Stage(1).m_action = c.second;
    Stage(0).m_placed = Stage(1).m_placed = true;
    Update();
    EXPECT_EQ(m_arbiter->GetState(), c.state) << c.first << c.second;
    EXPECT_EQ(m_builder.m_builds, c.builds) << c.first << c.second;
    EXPECT_EQ(planner.m_resets, c.resets);
    EXPECT_EQ(manager.m_calls, c.forwarded) << c.first << c.second;
    if (c.forwarded != 0) {
      EXPECT_EQ(manager.m_position, NiPoint3(1.0f, 2.0f, 3.0f));
      EXPECT_EQ(manager.m_value, 77u);
    }
    // The planner is local to this pass while the registry lives on, so its address must be taken
    // out before the pass ends.
    m_registry.UnregisterInterface("IMovementPlannerSetArbitration");
  }
}

TEST_F(PathManagerArbiterTest, ARepathStartsFromTheActorAndIdleOrCompleteStayAsTheyAre) {
  AssertionCapture capture;
  const QXTSmartPointer<QXPathingRequest> request = Request();
  Reach(Arbiter::kProcessingPath, request);
  // The actor moves after the path was taken, so a repath that reused the request's old start
  // would fail the checks below. Position, location and angles are all set because the new start
  // is made up of both a place and a heading.
  m_state.m_position = {40.0f, 50.0f, 0.0f};
  m_state.m_location.m_position = m_state.m_position;
  m_state.m_angles = {0.0f, 0.0f, 0.25f};
  m_arbiter->Repath();
  EXPECT_EQ(m_arbiter->GetState(), Arbiter::kBuildingPath);
  EXPECT_EQ(request->m_start.m_location.m_position, m_state.m_position);
  EXPECT_FLOAT_EQ(request->m_start.m_heading, 0.25f);
  EXPECT_EQ(request->m_start.m_location.m_ownerByte, 1);
  EXPECT_EQ(Stage(0).m_newRequests, 2);
  // The second build has already run inside Repath, although its result is not collected until the
  // next Update.
  EXPECT_EQ(m_builder.m_builds, 2);
  // Complete and idle keep their state and path.
  Follow();
  m_follower.m_finished = true;
  // The follower already says it has finished, so this single Update takes the new path and
  // completes it.
  Update();
  ASSERT_EQ(m_arbiter->GetState(), Arbiter::kComplete);
  EXPECT_EQ(Stage(1).m_completes, 1);
  EXPECT_EQ(Sent(MovementMessagePathComplete::GetClassTypeKey()), 1u);
  // In the complete state Repath does nothing: the state and the path stay and the build count
  // remains 2.
  m_arbiter->Repath();
  QXTSmartPointer<QXPathingSolution> path;
  EXPECT_EQ(m_arbiter->GetState(), Arbiter::kComplete);
  EXPECT_TRUE(m_arbiter->GetPath(path));
  EXPECT_EQ(m_builder.m_builds, 2);
  EXPECT_TRUE(capture.Reports().empty());
  // A follower that stopped short resets the path.
  m_follower.m_finished = false;
  Reach(Arbiter::kProcessingPath, request);
  // Stopped without finished means that the follower gave up before the end, so the arbiter drops
  // the path and goes idle.
  m_follower.m_stopped = true;
  Update();
  EXPECT_EQ(m_arbiter->GetState(), Arbiter::kIdle);
}

TEST_F(PathManagerArbiterTest, AStaticPathRunsNoActionAndIsUnsetWhenItEnds) {
  const uint32_t key = MovementMessageSetStaticPath::GetClassTypeKey();
  // Completed.
  const QXTSmartPointer<QXPathingRequest> request = Request(Arbiter::kStaticPath);
  // The path is supplied by the caller, so the builder is skipped and the arbiter is processing at
  // once, with no Update in between.
  m_arbiter->SetGoalWithPath(Path(3), request);
  EXPECT_EQ(m_arbiter->GetState(), Arbiter::kProcessingPath);
  ASSERT_EQ(Sent(key), 1u);
  EXPECT_TRUE(static_cast<MovementMessageSetStaticPath*>(m_messages.m_messages.back().Get())->m_staticPath);
  // Action 3 would normally start a new build. On a static path the stages' actions are not
  // carried out, so the build count stays 0.
  Stage(0).m_action = 3;
  Update();
  EXPECT_EQ(m_arbiter->GetState(), Arbiter::kProcessingPath);
  EXPECT_EQ(m_builder.m_builds, 0);
  Follow();
  m_follower.m_finished = true;
  Update();
  // Each static path sends the message twice, true at its start and false at its end, whatever
  // ends it. The totals therefore run 2, 4 and 6 over the three paths in this test.
  EXPECT_EQ(Sent(key), 2u);
  // The cast relies on the unset message being the last one sent when the path completes.
  EXPECT_FALSE(static_cast<MovementMessageSetStaticPath*>(m_messages.m_messages.back().Get())->m_staticPath);
  // Failed, and replaced.
  m_follower.m_finished = false;
  // Here the path ends because the follower stops short, so m_finished has to be off before the
  // path is set.
  m_arbiter->SetGoalWithPath(Path(3), request);
  m_follower.m_stopped = true;
  Update();
  EXPECT_EQ(m_arbiter->GetState(), Arbiter::kIdle);
  EXPECT_EQ(Sent(key), 4u);
  m_follower.m_stopped = false;
  m_arbiter->SetGoalWithPath(Path(3), request);
  // Setting another goal ends the static path as well, and the unset message is sent right away,
  // without waiting for an Update.
  EXPECT_TRUE(m_arbiter->SetGoal(Request()));
  EXPECT_EQ(Sent(key), 6u);
  EXPECT_FALSE(static_cast<MovementMessageSetStaticPath*>(m_messages.m_messages.back().Get())->m_staticPath);
}

TEST_F(PathManagerArbiterTest, SavedStatesLoadBackAndABuildUnderWayIsSubmittedAgain) {
  PathingReportCapture reports;
  struct Case {
    uint32_t state;
    bool path;
    uint32_t loaded;
    int builds;
  } const cases[] = {{Arbiter::kProcessingPath, true, Arbiter::kProcessingPath, 0},
                     {Arbiter::kComplete, true, Arbiter::kComplete, 0},
                     {Arbiter::kBuildingPath, false, Arbiter::kBuildingPath, 1},
                     {Arbiter::kProcessingPath, false, Arbiter::kIdle, 0},  // no path to follow
                     {7, false, Arbiter::kIdle, 0}};                          // no such state
  for (const Case& c : cases) {
    MemoryStream stream;
    // The stream is written by hand in the saved order: the state, the request, a flag for the
    // path and then the nodes if the flag is set. Writing it this way allows combinations an
    // arbiter would not save, such as processing with no path, or state 7.
    stream.WriteUInt32(c.state);
    QXTSmartPointer<QXPathingRequest> request(QXPathingRequest::Create());
    request->m_goal.m_location.m_flags |= QXPathingLocation::kNoFixedPlace;
    QXTPathingFactory<QXPathingRequest>::SaveSmartPointer(stream, request);
    stream.WriteBool(c.path);
    if (c.path) Path(3)->SaveNodes(stream);
    // This arbiter was never given a movement state or a registry, so Load has to manage without
    // either.
    QXTSmartPointer<MovementArbiter> loadedHolder(new Arbiter);
    auto* loaded = static_cast<Arbiter*>(loadedHolder.Get());
    const QXPathManagerMailbox* ticket = loaded->GetTicket().Get();
    const int before = m_builder.m_builds;
    loaded->Load(stream);
    EXPECT_EQ(loaded->GetState(), c.loaded) << c.state << c.path;
    QXTSmartPointer<QXPathingSolution> path;
    // The states are numbered in order, so anything from processing upwards has a path and the two
    // below it have none.
    EXPECT_EQ(loaded->GetPath(path), c.loaded >= Arbiter::kProcessingPath);
    // A build cannot be carried over in a save, so the request is submitted again and gets a new
    // ticket. The other states keep the ticket they had.
    EXPECT_EQ(loaded->GetTicket().Get() != ticket, c.state == Arbiter::kBuildingPath);
    EXPECT_EQ(stream.GetBytesLeft(), 0u);
    EXPECT_EQ(m_builder.m_builds - before, 0);  // base requests go to the engine's builder
    // Saved again, byte for byte the same.
    if (c.loaded == c.state && c.state != Arbiter::kBuildingPath) {
      MemoryStream again;
      loaded->Save(again);
      EXPECT_EQ(again.m_bytes, stream.m_bytes) << c.state;
    }
  }
  EXPECT_EQ(reports.Count("MovementPathManagerArbiter: saved state 7 is not a path manager state"), 1);
}

TEST_F(PathManagerArbiterTest, TheRequestIsDrawnWithItsGoalLineAndActorAvoidNodes) {
  AssertionCapture capture;
  QXPathingDebugRenderer renderer;
  renderer.SetEnabled(true);
  QXTSmartPointer<QXPathingRequest> request = Request();
  request->m_start.m_location.m_cell = new TestPathingCell;
  request->m_goal.m_location.m_position = {0.0f, 300.0f, 0.0f};
  request->m_hideAreas = new QXNavmeshHideAreas;
  QXNavmeshHideAreas::Entry actor;
  actor.a = {50.0f, 150.0f, 0.0f};
  actor.radius = 31.0f;
  actor.kind = QXNavmeshHideAreas::kSphereToo;
  QXNavmeshHideAreas::Entry capsule = actor;
  capsule.kind = QXNavmeshHideAreas::kCapsule;
  request->m_hideAreas->m_entries.Add(actor);
  request->m_hideAreas->m_entries.Add(capsule);
  ASSERT_TRUE(m_arbiter->SetGoal(request));
  // SetGoal alone draws the request; no Update has run.
  ASSERT_NE(m_arbiter->GetDebugNode(), nullptr);
  const DrawnGeometry drawn(m_arbiter->GetDebugNode());
  size_t green = 0, red = 0;
  for (const DrawnLine& line : drawn.lines) {
    if (line.colour == NiColorA(0.0f, 1.0f, 0.0f, 1.0f)) {
      ++green;
      // There is one green line, and it has to end at the goal's position.
      EXPECT_EQ(line.end, NiPoint3(0.0f, 300.0f, 0.0f));
    } else if (line.colour == NiColorA(1.0f, 0.0f, 0.0f, 1.0f)) {
      ++red;
      // The red lines trace the area to avoid, so each must start about 31 away from its centre
      // (50, 150, 0). Half a unit of slack allows for rounding.
      EXPECT_NEAR((line.start - actor.a).Length(), 31.0f, 0.5f);
    }
  }
  EXPECT_EQ(green, 1u);
  EXPECT_GT(red, 0u);
  EXPECT_FALSE(drawn.triangles.empty());  // the goal marker
  m_arbiter->ClearDebugGeometry();
  EXPECT_EQ(m_arbiter->GetDebugNode(), nullptr);
  // A path taken without a request is reported and nothing is drawn through it.
  m_arbiter->SetGoalWithPath(Path(2), QXTSmartPointer<QXPathingRequest>());
  EXPECT_EQ(capture.Count("MovementAgentPathFollowerStandard::CreatePathAndRequestDebugGeometry() - Can't create "
                          "debug geometry without a request"),
            1);
  EXPECT_EQ(m_arbiter->GetDebugNode(), nullptr);
}

// The same arbiter with the path manager building on its tasklets and the
// real path follower walking what comes back.
class PathManagerArbiterOnTasklets : public PathManagerArbiterTest {
 protected:
  // The tasklets are started once for all tests of this fixture, before the first SetUp.
  static void SetUpTestSuite() { QXTaskletManager::GetSingleton()->Start(); }
  void SetUp() override {
    PathManagerArbiterTest::SetUp();
    // The base SetUp has just switched to synchronous builds, so this must come after it. It has
    // already saved the earlier setting, which its TearDown restores.
    QXPathManagerAccess::Get().SetSynchronousOnly(false);
    // Walk turns the plan's normalized speed into a real one through the movement state, so the
    // state needs speed data.
    m_state.m_hasSpeedData = true;
    MovementSpeedRecord& r = m_state.m_speedData;
    r.leading[0] = r.leading[1] = r.leading[2] = r.leading[3] = 1.0f;
    r.speed1 = 100.0f;
    r.speed2 = 200.0f;
    m_followerAgent = new MovementAgentPathFollowerStandard;
    m_realFollower = static_cast<MovementAgentPathFollowerStandard*>(m_followerAgent.Get());
    m_realFollower->SetMovementState(&m_state);
    // The real follower registers in the same registry the arbiter looks in, so Follow is not
    // called here and the fake follower stays out of the way.
    m_realFollower->RegisterInterfaces(m_registry);
    m_realFollower->Initialize();
    EXPECT_TRUE(m_arbiter->AddAgent(m_realFollower));
  }
  void TearDown() override {
    // The follower leaves the registry and the arbiter drops its agents before the last count on
    // the follower is released. The base TearDown then destroys the arbiter.
    m_realFollower->UnregisterInterfaces();
    m_arbiter->ClearAgents();
    m_followerAgent.Release();
    PathManagerArbiterTest::TearDown();
  }
  // Updates the path manager and the arbiter until the build is collected (false after 10 s).
  bool Collect() {
    // The state leaves building once the path manager's Update and then the arbiter's Update have
    // both seen the finished build. The deadline turns a build that never finishes into a failed
    // test instead of a hang, and the yield gives the tasklets time to run.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (m_arbiter->GetState() == Arbiter::kBuildingPath) {
      if (std::chrono::steady_clock::now() > end) return false;
      QXPathManagerAccess::Get().GetPathManager()->Update();
      Update();
      std::this_thread::yield();
    }
    return true;
  }
  // Moves the actor as the follower's plan says for 0.1 s, then updates the arbiter.
  void Walk() {
    MovementPlan plan;
    const uint32_t value = 0;
    m_realFollower->Plan(&value, plan);
    // A plan without weight means that the follower wants nothing, so the actor stands still and
    // keeps its angles.
    const float speed = plan.translationWeight > 0.0f ? m_state.NormalizedToSpeed(plan.translation.m_speed) : 0.0f;
    const float heading = plan.translation.m_angles.z;
    if (speed > 0.0f) m_state.m_angles = {0.0f, 0.0f, heading};
    // Heading 0 points along y, hence sine for x and cosine for y. At speed 100 one step of 0.1 s
    // covers 10 units, so with heading pi / 2 the actor moves by (10, 0).
    m_state.m_position = m_state.m_position + NiPoint3(std::sin(heading), std::cos(heading), 0.0f) * (speed * 0.1f);
    // The state holds the position twice, and the two must stay in step or the follower and the
    // arbiter could see the actor in different places.
    m_state.m_location.m_position = m_state.m_position;
    m_state.m_speed = speed;
    Update();
  }

  // Made from the address of the base fixture's state, which is constructed before this member and
  // destroyed after it.
  InstalledControllerRegistry m_controllers{&m_state};
  QXTSmartPointer<MovementAgent> m_followerAgent;
  MovementAgentPathFollowerStandard* m_realFollower = nullptr;
};

TEST_F(PathManagerArbiterOnTasklets, ABuiltPathIsWalkedToItsEndAndAFailedBuildIsReported) {
  AssertionCapture capture;
  PathingTestWorld world;
  world.Add(1, [](TestNavmesh& m) { m.BuildQuadGrid(3); });
  // A plain request goes to the engine's builder, so the path comes from the navmesh and the
  // scripted builder's count stays at 0.
  QXTSmartPointer<QXPathingRequest> request(QXPathingRequest::Create());
  request->m_extension = new MovementParameters(1.0f, 1.0f, 1.0f, 1.0f, 1.0f);
  request->m_start.m_location = world.At(0, {50, 50, 0});
  request->m_goal.m_location = QXPathingLocation(NiPoint3(250, 130, 0), world.infos[0].get());
  // The actor is put where the request starts, otherwise the walk would begin off the path.
  m_state.m_position = {50, 50, 0};
  m_state.m_location = request->m_start.m_location;
  ASSERT_TRUE(m_arbiter->SetGoal(request));
  ASSERT_TRUE(Collect());
  ASSERT_EQ(m_arbiter->GetState(), Arbiter::kProcessingPath);
  EXPECT_EQ(Sent(MovementMessageNewPath::GetClassTypeKey()), 1u);
  // The follower was added as a stage agent, so it received the path together with its request
  // when the arbiter collected the build.
  ASSERT_TRUE(m_realFollower->GetPath());
  EXPECT_EQ(m_realFollower->GetRequest().Get(), request.Get());
  int updates = 0;
  // The limit of 400 steps is 40 s of movement for a straight distance of about 215 units. It
  // stops a follower that never arrives from looping forever.
  while (m_arbiter->GetState() == Arbiter::kProcessingPath && updates < 400) {
    Walk();
    ++updates;
  }
  EXPECT_EQ(m_arbiter->GetState(), Arbiter::kComplete);
  EXPECT_EQ(m_arbiter->DidRequestComplete(&request), 1);
  EXPECT_EQ(Sent(MovementMessagePathComplete::GetClassTypeKey()), 1u);
  // Arrival is judged by the follower and need not be exact, so being within 40 units of the goal
  // is enough.
  EXPECT_LT((m_state.m_position - NiPoint3(250, 130, 0)).Length(), 40.0f);
  // A build that fails on its tasklet.
  m_builder.m_succeed = false;
  m_builder.m_nodes = 1;
  QXTSmartPointer<QXPathingRequest> failing = Request();
  ASSERT_TRUE(m_arbiter->SetGoal(failing));
  ASSERT_TRUE(Collect());
  EXPECT_EQ(m_arbiter->GetState(), Arbiter::kIdle);
  EXPECT_EQ(m_arbiter->DidRequestFail(&failing), 1);
  EXPECT_EQ(Sent(MovementMessagePathFailed::GetClassTypeKey()), 1u);
  // Just the failing request used the scripted builder, and a failed build is not tried again.
  EXPECT_EQ(m_builder.m_builds, 1);
  EXPECT_TRUE(capture.Reports().empty());
}

}  // namespace
