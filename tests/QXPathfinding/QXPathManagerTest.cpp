/*
 * Tests the path manager from submission to posted result, with real worker threads and builders
 * whose timing the test controls. The fixture puts a fresh manager in the access object for each
 * test. A test submits a request with BuildPath, a builder runs for it, and the outcome is read
 * from a mailbox and from the state recorded for the actor. Deferred requests and sub-requests
 * move on only when the test calls Update, so tests loop on Update or Drain. The registry holds
 * plain pointers to the builders, so a builder has to be removed from it before it is destroyed.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "OwnMovementManagerScope.h"
#include "PathingTestWorld.h"
#include "VisibilityTestSupport.h"
#include "QXCore/QXTaskletManager.h"
#include "QXMain/Setting.h"
#include "QXPathfinding/IPathBuilderFactoryBase.h"
#include "QXPathfinding/MovementManager.h"
#include "QXPathfinding/QXPathBuilderRegistry.h"
#include "QXPathfinding/QXPathManager.h"
#include "QXPathfinding/QXPathManagerAccess.h"
#include "QXPathfinding/QXPathManagerMailbox.h"
#include "QXPathfinding/QXPathfindingSettings.h"
#include "QXPathfinding/QXPathingGroundCheck.h"
#include "QXPathfinding/QXPathingRequest.h"
#include "QXPathfinding/QXPathingSolution.h"

namespace {

// Sets a setting for one scope. The old value is read in the initializer list, before the body
// overwrites it, and the destructor puts it back even when an ASSERT leaves the test early.
class ValueOverride {
 public:
  ValueOverride(const Setting& setting, int32_t value)
      : m_setting(const_cast<Setting&>(setting)), m_previous(setting.GetUnsigned()) {
    m_setting.SetUnsigned(uint32_t(value));
  }
  ~ValueOverride() { m_setting.SetUnsigned(m_previous); }

 private:
  Setting& m_setting;
  uint32_t m_previous;
};

// Locations in the same cell are within a distance when their positions are.
class DistanceCellManager : public TestCellManager {
 public:
  bool IsWithinDistance(const NiPoint3& a, const QXPathingCell* cellA, const NiPoint3& b, const QXPathingCell* cellB,
                        float distance) const override {
    // Two null cells would compare equal, so null is ruled out first. Squared lengths are
    // compared, which saves a square root, and a point exactly at the distance counts as within
    // it.
    return cellA != nullptr && cellA == cellB && (a - b).SqrLength() <= distance * distance;
  }
};

// Requests of this kind are built by GatedBuilder: it fails at once, or,
// while the gate is closed, waits for it to open.
class GatedRequest : public QXPathingRequest {
 public:
  // BuildPath reaches GatedBuilder through this key: the fixture registers the builder under it,
  // and GetTypeKey returns it.
  static constexpr uint32_t kTypeKey = 0x7E57BA7Eu;
  uint32_t GetTypeKey() const override { return kTypeKey; }
};

class GatedBuilder : public IPathBuilderFactoryBase {
 public:
  bool Build(QXTSmartPointer<QXPathingRequest>, QXTSmartPointer<QXPathingSolution>) const override {
    // Counted before the wait, so a test that sees a nonzero count knows that a thread has entered
    // Build and, with the gate closed, stays there.
    ++m_started;
    while (!m_open.load()) std::this_thread::yield();
    // Every gated request ends as a failure, which is why the tests below expect kFailed even for
    // requests that ran normally.
    return false;
  }
  // Mutable because Build is const; atomic because workers write it while the test thread reads
  // it.
  mutable std::atomic<int> m_started{0};
  std::atomic<bool> m_open{true};
};

// The path manager of a test (in the access object, as start-up stores it),
// the movement manager for its empty solution and the gated builder.
class QXPathManagerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { QXTaskletManager::GetSingleton()->Start(); }
  void SetUp() override {
    // The builder is registered before the manager exists, so no request can be submitted without
    // it.
    GetPathBuilderRegistry().RegisterFactory(GatedRequest::kTypeKey, &m_builder);
    QXPathManagerAccess::Get().SetPathManager(new QXPathManager);
  }
  void TearDown() override {
    // The gate opens first: a worker still spinning in Build would otherwise never return. The
    // manager goes next, and only then the builder's registration. The builder itself is a member
    // of the fixture and outlives all three steps.
    m_builder.m_open = true;
    QXPathManagerAccess::Get().DestroyPathManager();
    GetPathBuilderRegistry().Remove(GatedRequest::kTypeKey);
  }
  QXPathManager& Manager() { return *QXPathManagerAccess::Get().GetPathManager(); }
  static QXTSmartPointer<QXPathingRequest> Gated(uint32_t actor, uint16_t extraFlags = 0) {
    QXTSmartPointer<QXPathingRequest> request(new GatedRequest);
    request.Get()->m_actorID = actor;
    // The flags are or-ed in, so the defaults set by the request's constructor stay.
    request.Get()->m_pathFlags |= extraFlags;
    return request;
  }
  // Updates until nothing is in flight (false after 10 seconds).
  bool Drain() {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Both counts are needed, since a deferred request is not in flight: with one deferred and
    // none in flight, the first test alone would end the loop too early.
    while (Manager().GetRequestsInFlight() > 0 || Manager().GetDeferredCount() > 0) {
      if (std::chrono::steady_clock::now() > end) return false;
      Manager().Update();
      std::this_thread::yield();
    }
    return true;
  }
  int32_t State(uint32_t actor) {
    // -9 is a marker that shows up in a failed comparison if the manager writes no state for the
    // actor.
    int32_t state = -9;
    Manager().GetRecordState(actor, state);
    return state;
  }

  PathingReportCapture m_capture;
  DistanceCellManager m_cells;
  OwnMovementManagerScope m_ownMovement;
  MovementManager m_movement;
  GatedBuilder m_builder;
};

TEST_F(QXPathManagerTest, WithoutBackgroundPathingTheResultIsPostedBeforeBuildPathReturns) {
  PathingTestWorld world;
  world.Add(1, [](TestNavmesh& m) { m.BuildQuadGrid(3); });
  // With background pathing off, the result must be there when BuildPath returns, so this test
  // calls neither Update nor Drain.
  ValueOverride background(QXPathfindingSettings::BackgroundPathing(), 0);
  struct Case {
    NiPoint3 goal;
    int32_t status;
    int32_t state;
  };
  const Case cases[] = {{{250, 130, 0}, QXPathManagerMailbox::kSuccess, QXPathManager::kSucceeded},
                        {{250, 5000, 0}, QXPathManagerMailbox::kFailure, QXPathManager::kFailed}};
  for (const Case& c : cases) {
    QXTSmartPointer<QXPathingRequest> request(QXPathingRequest::Create());
    request.Get()->m_actorID = 7;
    request.Get()->m_start.m_location = world.At(0, {50, 50, 0});
    request.Get()->m_goal.m_location = QXPathingLocation(c.goal, world.infos[0].get());
    // A default-constructed location takes the place of the goal in the failing case. BuildPath
    // still returns true there: its return value tells that the request was accepted, not that a
    // path was found.
    if (c.status == QXPathManagerMailbox::kFailure) request.Get()->m_goal.m_location = QXPathingLocation();
    QXTSmartPointer<QXPathManagerMailbox> mailbox(new QXPathManagerMailbox);
    EXPECT_TRUE(Manager().BuildPath(request, mailbox, true));
    QXPathManagerMailbox::Result result;
    ASSERT_TRUE(mailbox.Get()->PopResult(result));
    EXPECT_EQ(result.status, c.status);
    // A failure carries a solution too, so a reader of the mailbox has to look at the status and
    // not at the pointer.
    EXPECT_TRUE(bool(result.solution));
    EXPECT_EQ(State(7), c.state);
  }
}

TEST_F(QXPathManagerTest, AWorkerSmoothsAPathRoundTheCornerOfAnL) {
  PathingTestWorld world;
  // The mask keeps the quads with i or j equal to 0, five of nine, which leaves an L whose inner
  // corner is at (100, 100).
  world.Add(1, [](TestNavmesh& m) { m.BuildQuadMask(3, [](uint32_t i, uint32_t j) { return i == 0 || j == 0; }); });
  QXTSmartPointer<QXPathingRequest> request(QXPathingRequest::Create());
  request.Get()->m_actorID = 8;
  request.Get()->m_actorRadius = 10.0f;
  request.Get()->m_start.m_location = world.At(0, {50, 240, 0});
  request.Get()->m_goal.m_location = world.At(0, {260, 40, 0});
  QXTSmartPointer<QXPathManagerMailbox> mailbox(new QXPathManagerMailbox);
  ASSERT_TRUE(Manager().BuildPath(request, mailbox, true));
  ASSERT_TRUE(Drain());
  QXPathManagerMailbox::Result result;
  ASSERT_TRUE(mailbox.Get()->PopResult(result));
  ASSERT_EQ(result.status, QXPathManagerMailbox::kSuccess);
  // The reference stays valid because result holds the solution until the end of the test.
  const QXPathingSolution& path = *result.solution.Get();
  bool rounded = false;
  for (uint32_t i = 0; i < path.GetPathNodeCount(); ++i) {
    const float distance = (path.GetPathNode(i)->m_location.m_position - NiPoint3(100, 100, 0)).Length();
    // One node is enough: for an actor of radius 10 the smoothed path must have a node 14.5 to
    // 15.5 units from the corner.
    rounded = rounded || std::fabs(distance - 15.0f) < 0.5f;
  }
  EXPECT_TRUE(rounded);
  EXPECT_EQ(path.GetLastPathNode()->m_location.m_position, NiPoint3(260, 40, 0));
}

TEST_F(QXPathManagerTest, TheRequestPastTheQueueLimitIsRefusedUnlessExempt) {
  QXTSmartPointer<QXPathManagerMailbox> mailbox(new QXPathManagerMailbox);
  // The gate is open, so workers may have built some of these fifty already. No Update runs in
  // between, and the 51st must be refused all the same.
  for (uint32_t actor = 1; actor <= 50; ++actor) ASSERT_TRUE(Manager().BuildPath(Gated(actor), mailbox, true));
  EXPECT_FALSE(Manager().BuildPath(Gated(51), mailbox, true));
  EXPECT_EQ(State(51), QXPathManager::kRefused);
  EXPECT_TRUE(Manager().BuildPath(Gated(52, QXPathingRequest::kNoQueueLimit), mailbox, true));
  ASSERT_TRUE(Drain());
  int refused = 0;
  int results = 0;
  QXPathManagerMailbox::Result result;
  while (mailbox.Get()->PopResult(result)) {
    ++results;
    EXPECT_EQ(result.status, QXPathManagerMailbox::kFailure);
    // The refused request is known by its solution, the movement manager's shared empty one,
    // compared by address. The requests that were built fail with a solution of their own.
    if (result.solution.Get() == m_movement.GetEmptySolution().Get()) ++refused;
  }
  // 50 accepted, 1 refused and 1 exempt: this kind of refusal posts a result as well.
  EXPECT_EQ(results, 52);
  EXPECT_EQ(refused, 1);
  // kFailed and not kRefused shows that the exempt request was really built.
  EXPECT_EQ(State(52), QXPathManager::kFailed);
}

TEST_F(QXPathManagerTest, ASecondSubmissionOfARunningRequestWarnsOnceAndFails) {
  // Closed before the submission, or the first build could be over before the second BuildPath and
  // there would be no overlap to detect.
  m_builder.m_open = false;
  const QXTSmartPointer<QXPathingRequest> request = Gated(3);
  QXTSmartPointer<QXPathManagerMailbox> mailbox(new QXPathManagerMailbox);
  ASSERT_TRUE(Manager().BuildPath(request, mailbox, true));
  while (m_builder.m_started.load() == 0) std::this_thread::yield();
  EXPECT_FALSE(Manager().BuildPath(request, mailbox, true));
  char warning[256];
  std::snprintf(warning, sizeof(warning),
                "Request %08x from Actor %08x was submitted to path manager twice without the waiting for the first "
                "submission to complete. Failing the second request submission.",
                uint32_t(reinterpret_cast<uintptr_t>(request.Get())), 3u);
  EXPECT_EQ(m_capture.Count(warning), 1);
  QXPathManagerMailbox::Result result;
  ASSERT_TRUE(mailbox.Get()->PopResult(result));
  // The first result out belongs to the second submission, since the first is still held at the
  // gate.
  EXPECT_EQ(result.solution.Get(), m_movement.GetEmptySolution().Get());
  // Drain would run into its ten seconds if the gate stayed closed.
  m_builder.m_open = true;
  ASSERT_TRUE(Drain());
  ASSERT_TRUE(mailbox.Get()->PopResult(result));
  // The first submission is not disturbed by the duplicate: it completes with its own solution,
  // though its status is a failure because of the builder.
  EXPECT_NE(result.solution.Get(), m_movement.GetEmptySolution().Get());
  EXPECT_EQ(State(3), QXPathManager::kFailed);
}

TEST_F(QXPathManagerTest, AnEmptyMailboxLeavesTheResultAlone) {
  QXPathManagerMailbox mailbox;
  QXPathManagerMailbox::Result result;
  // A value set by hand, so that any write by PopResult on an empty mailbox would show.
  result.status = 5;
  EXPECT_FALSE(mailbox.PopResult(result));
  EXPECT_EQ(result.status, 5);
  EXPECT_FALSE(result.solution);
}

TEST_F(QXPathManagerTest, ADeferredRequestWaitsForTheUpdate) {
  QXTSmartPointer<QXPathManagerMailbox> mailbox(new QXPathManagerMailbox);
  ASSERT_TRUE(Manager().BuildPath(Gated(4, QXPathingRequest::kDeferred), mailbox, true));
  EXPECT_EQ(State(4), QXPathManager::kDeferred);
  EXPECT_EQ(Manager().GetDeferredCount(), 1u);
  // Deferred requests are counted apart from those in flight; the Update calls in Drain are what
  // get this one built.
  EXPECT_EQ(Manager().GetRequestsInFlight(), 0u);
  ASSERT_TRUE(Drain());
  QXPathManagerMailbox::Result result;
  ASSERT_TRUE(mailbox.Get()->PopResult(result));
  EXPECT_EQ(State(4), QXPathManager::kFailed);
}

TEST_F(QXPathManagerTest, TheUnloadedCellsRefusalPostsNothing) {
  ValueOverride unloaded(QXPathfindingSettings::DisableUnloadedPaths(), 1);
  QXTSmartPointer<QXPathManagerMailbox> mailbox(new QXPathManagerMailbox);
  // Unlike a refusal at the queue limit, this one leaves the mailbox empty. A caller that waited
  // for a result would wait in vain, so it has to check the return value.
  EXPECT_FALSE(Manager().BuildPath(Gated(5), mailbox, true));
  EXPECT_EQ(State(5), QXPathManager::kRefused);
  QXPathManagerMailbox::Result result;
  EXPECT_FALSE(mailbox.Get()->PopResult(result));
}

TEST_F(QXPathManagerTest, ResultsArePoppedWhileWorkersPostThem) {
  QXTSmartPointer<QXPathManagerMailbox> mailbox(new QXPathManagerMailbox);
  // Kept below the fifty that the queue takes, so that each BuildPath is accepted.
  constexpr int kRequests = 40;
  for (uint32_t actor = 1; actor <= kRequests; ++actor) ASSERT_TRUE(Manager().BuildPath(Gated(actor), mailbox, true));
  int popped = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // No Update is called here: the results must come straight from the workers while this thread
  // pops.
  while (popped < kRequests && std::chrono::steady_clock::now() < end) {
    QXPathManagerMailbox::Result result;
    if (mailbox.Get()->PopResult(result)) ++popped;
  }
  EXPECT_EQ(popped, kRequests);
  // Update still has to run after the last result is popped, to bring the in-flight count down to
  // zero.
  EXPECT_TRUE(Drain());
}

// A ray-cast search answering with the location the test gives.
struct AnsweringRaycast {
  // SetCreator returns the creator it replaces, which the destructor puts back. The search count
  // starts from zero for each test.
  AnsweringRaycast() : m_previous(QXPathingGroundCheck::SetCreator(&Create)) { s_searches = 0; }
  ~AnsweringRaycast() { QXPathingGroundCheck::SetCreator(m_previous); }
  class Search : public QXPathingGroundCheck {
   public:
    int32_t Run(QXPathingGroundCheckTask& task, QXPathingGroundCheckResult& result) override {
      (void)task;
      result.locations.Add(*s_answer);
      return result.code = kFound;
    }
  };
  static QXPathingGroundCheck* Create() {
    // Counts the searches created, which the tests use to show that a repeated question is not
    // searched again.
    ++s_searches;
    return new Search;
  }
  static inline std::atomic<int> s_searches{0};
  // Not owned. The test sets it before any search runs, and the location has to outlive the
  // searches.
  static inline const QXPathingLocation* s_answer = nullptr;
  QXPathingGroundCheck::Creator m_previous;
};

TEST_F(QXPathManagerTest, SubRequestsMatchWithinATenthOfAUnitAndAreAnsweredByTheUpdate) {
  PathingTestWorld world;
  world.Add(1, [](TestNavmesh& m) { m.BuildQuadGrid(3); });
  const QXPathingLocation answer = world.At(0, {60, 60, 0});
  // Declared after the answer, so it is destroyed first and the previous creator is back before
  // the location goes away.
  AnsweringRaycast raycasts;
  AnsweringRaycast::s_answer = &answer;
  QXTSmartPointer<QXPathManagerMailbox> mailbox(new QXPathManagerMailbox);
  // The tasklet is driven by hand, without BuildPath or a worker, so each step can be checked in
  // turn.
  QXPathManagerTasklet tasklet(Manager(), Gated(6), mailbox);
  QXPathingGroundCheckTask asked;
  asked.first = world.At(0, {50, 50, 0});
  asked.second = world.At(0, {250, 130, 0});
  QXPathManagerTasklet::LocationList out;
  EXPECT_EQ(tasklet.AskSubRequest(asked, out), QXPathManagerTasklet::kPending);
  EXPECT_TRUE(tasklet.HasNewSubRequests());
  // Runs the one pending search and stores its answer; the next question is matched against the
  // stored one.
  tasklet.ServeSubRequests();
  EXPECT_FALSE(tasklet.HasNewSubRequests());
  EXPECT_EQ(AnsweringRaycast::s_searches.load(), 1);
  // Both ends move by 0.05, the first to x 50.05 and the second to y 129.95. That is within the
  // tolerance, so the stored answer is returned and no new sub-request appears.
  asked.first.m_position.x += 0.05f;
  asked.second.m_position.y -= 0.05f;
  EXPECT_EQ(tasklet.AskSubRequest(asked, out), QXPathManagerTasklet::kAnswered);
  ASSERT_EQ(out.GetSize(), 1u);
  EXPECT_FLOAT_EQ(out[0].m_position.x, 60.0f);
  EXPECT_FALSE(tasklet.HasNewSubRequests());
  // 0.2 away is another sub-request.
  asked.first.m_position.x += 0.2f;
  // The first end is now at x 50.25, a quarter of a unit from the stored 50, so the question is
  // new and pending again.
  EXPECT_EQ(tasklet.AskSubRequest(asked, out), QXPathManagerTasklet::kPending);
}

TEST_F(QXPathManagerTest, AWorkersBuildThatNeedsARaycastRunsAgainOnceTheUpdateAnswersIt) {
  PathingTestWorld world;
  TestNavmesh& mesh = world.Add(1, [](TestNavmesh& m) { m.BuildQuadGrid(3); });
  m_cells.m_navmeshes.push_back(&mesh);
  const QXPathingLocation answer = world.At(0, {150, 20, 0});
  AnsweringRaycast raycasts;
  AnsweringRaycast::s_answer = &answer;
  // The start lies beside the navmesh: the worker asks how to get onto it.
  QXTSmartPointer<QXPathingRequest> request(QXPathingRequest::Create());
  request.Get()->m_actorID = 8;
  request.Get()->m_start.m_location = QXPathingLocation({150, -20, 0}, world.infos[0].get());
  request.Get()->m_goal.m_location = world.At(0, {150, 250, 0});
  QXTSmartPointer<QXPathManagerMailbox> mailbox(new QXPathManagerMailbox);
  ASSERT_TRUE(Manager().BuildPath(request, mailbox, true));
  QXPathManagerMailbox::Result result;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  bool posted = false;
  while (!posted && std::chrono::steady_clock::now() < end) {
    // As long as no search has been made the build lacks its answer, so nothing may have been
    // posted yet.
    if (AnsweringRaycast::s_searches.load() == 0) {
      EXPECT_FALSE(mailbox.Get()->PopResult(result));
    }
    Manager().Update();
    posted = mailbox.Get()->PopResult(result);
  }
  ASSERT_TRUE(posted);
  // One search for the whole request: the repeated build found the stored answer instead of asking
  // again.
  EXPECT_EQ(AnsweringRaycast::s_searches.load(), 1);
  EXPECT_EQ(result.status, QXPathManagerMailbox::kSuccess);
  ASSERT_TRUE(Drain());
  EXPECT_EQ(State(8), QXPathManager::kSucceeded);
}

// "Builds" requests of its own kind by asking the path manager for one
// sub-path (start to goal); it makes no path, and keeps the number of its
// builds and the answer of the last.
class AskingBuilder : public IPathBuilderFactoryBase {
 public:
  static constexpr uint32_t kTypeKey = 0x7E57A5C0u;
  bool Build(QXTSmartPointer<QXPathingRequest> request, QXTSmartPointer<QXPathingSolution>) const override {
    // Counted before the question is asked, so a count of 1 does not yet mean that m_lastAnswer is
    // set.
    ++m_builds;
    QXPathManager::LocationList out;
    const int code = QXPathManagerAccess::Get().GetPathManager()->RequestSubPath(
        request, request.Get()->m_start.m_location, request.Get()->m_goal.m_location, out);
    m_lastAnswer = code;
    return false;
  }
  mutable std::atomic<int> m_builds{0};
  // -1 until a build has asked.
  mutable std::atomic<int> m_lastAnswer{-1};
};

class AskingRequest : public QXPathingRequest {
 public:
  uint32_t GetTypeKey() const override { return AskingBuilder::kTypeKey; }
};

TEST_F(QXPathManagerTest, ATaskletWaitingForASubRequestLeavesTheQueueUntilTheUpdateAnswersIt) {
  PathingTestWorld world;
  world.Add(1, [](TestNavmesh& m) { m.BuildQuadGrid(3); });
  const QXPathingLocation answer = world.At(0, {150, 150, 0});
  AnsweringRaycast raycasts;
  AnsweringRaycast::s_answer = &answer;
  AskingBuilder builder;
  GetPathBuilderRegistry().RegisterFactory(AskingBuilder::kTypeKey, &builder);
  QXTSmartPointer<QXPathingRequest> request(new AskingRequest);
  request.Get()->m_actorID = 9;
  request.Get()->m_start.m_location = world.At(0, {50, 50, 0});
  request.Get()->m_goal.m_location = world.At(0, {250, 250, 0});
  QXTSmartPointer<QXPathManagerMailbox> mailbox(new QXPathManagerMailbox);
  ASSERT_TRUE(Manager().BuildPath(request, mailbox, true));
  // The raw pointer is used only before the first Update below, while the unanswered sub-request
  // keeps the request from finishing.
  QXPathManagerTasklet* tasklet = Manager().FindTasklet(request.Get());
  ASSERT_NE(tasklet, nullptr);
  // The first run asks and ends; the workers then hold the tasklet no more
  // (a tasklet run again and again stays queued all the while).
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Both conditions matter: the count shows that the build has begun, and the null group that the
  // workers have let go of the tasklet, after which m_lastAnswer can be checked.
  while ((builder.m_builds.load() == 0 || tasklet->GetGroup() != nullptr) && std::chrono::steady_clock::now() < end) {
    std::this_thread::yield();
  }
  EXPECT_EQ(builder.m_builds.load(), 1);
  // Gives a tasklet that was wrongly queued again time to show up in a group before the check is
  // repeated.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(tasklet->GetGroup(), nullptr);
  EXPECT_TRUE(tasklet->HasNewSubRequests());
  EXPECT_EQ(builder.m_lastAnswer.load(), QXPathManagerTasklet::kPending);
  QXPathManagerMailbox::Result result;
  EXPECT_FALSE(mailbox.Get()->PopResult(result));
  // The update answers the sub-request and queues the tasklet; its second build gets the answer.
  bool posted = false;
  while (!posted && std::chrono::steady_clock::now() < end) {
    Manager().Update();
    posted = mailbox.Get()->PopResult(result);
  }
  ASSERT_TRUE(posted);
  EXPECT_EQ(result.status, QXPathManagerMailbox::kFailure);
  // Exactly two builds: one that asked and one that got the answer. More would mean that the
  // tasklet was run while it had nothing new to work with.
  EXPECT_EQ(builder.m_builds.load(), 2);
  EXPECT_EQ(builder.m_lastAnswer.load(), QXPathManagerTasklet::kAnswered);
  EXPECT_EQ(AnsweringRaycast::s_searches.load(), 1);
  EXPECT_TRUE(Drain());
  // The builder is a local variable, so its registration must end before the test returns, and
  // Drain comes first so that no request still needs it.
  GetPathBuilderRegistry().Remove(AskingBuilder::kTypeKey);
}

}  // namespace
