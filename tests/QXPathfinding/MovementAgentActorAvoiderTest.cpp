/*
 * Drives a MovementAgentActorAvoider through fake services and checks whom it avoids, what action
 * it asks for and what it saves. AvoiderHost builds the avoider, registers the fakes and gives it
 * a first path; a test then places actors in the fake manager and calls Action or
 * ComputePushVectors, which scan that manager and refresh the avoided list. When an actor blocks
 * the path, SetNewRequest writes the avoid nodes into the next request and SetNewPath takes them
 * out again once the path is built. The fakes are plain members of the host, so a test can change
 * a speed or a blocked time between two calls.
 */
#include "QXPathfinding/MovementAgentActorAvoider.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "MovementTestHost.h"
#include "QXCore/AssertionCapture.h"
#include "QXMain/Setting.h"
#include "QXPathfinding/ActorAvoidanceManager.h"
#include "QXPathfinding/IMovementPlannerSetArbitration.h"
#include "QXPathfinding/IMovementQueryDeltas.h"
#include "QXPathfinding/MovementPlan.h"
#include "QXPathfinding/MovementUpdateData.h"
#include "QXPathfinding/PathManagerActionRecord.h"
#include "QXPathfinding/QXPathfindingSettings.h"
#include "QXPathfinding/QXPathingSolution.h"
#include "QXPathfinding/QXTPathingFactory.h"

namespace {

using Avoider = MovementAgentActorAvoider;

// The avoidance manager of a test: the actors it answers, every actor
// avoidable; the owner's token becomes (1, 0).
class FakeAvoidanceManager : public ActorAvoidanceManager {
 public:
  // Writes up to 32 entries whatever the maximum, so the caller's buffer must have room for 32,
  // and returns the full number of actors, which can be larger than both. Position and radius
  // filter nothing here: a test sees the radius only through m_radius, and cutting the list to the
  // maximum is left to the avoider.
  uint32_t FindNearbyActors(const NiPoint3&, float radius, NearbyActor* entries, uint32_t maximum) override {
    ++m_scans;
    m_radius = radius;
    m_maximum = maximum;
    const uint32_t written = std::min<uint32_t>(uint32_t(m_actors.size()), 32u);
    for (uint32_t i = 0; i < written; ++i) entries[i] = m_actors[i];
    return uint32_t(m_actors.size());
  }
  // Keeps each speed the owner reports, so that a test can look at the latest one with back().
  void UpdateActor(uint32_t, float, float speed, ActorAvoidanceToken& token) override {
    m_speeds.push_back(speed);
    token = {1, 0};
  }
  bool IsAvoidable(uint32_t, uint32_t) const override { return true; }

  // The entry faces along +x with radius 20, numbers the obstacle test relies on. The reference
  // returned is into the vector and may dangle after the next Add; use Actor to reach an entry
  // later.
  NearbyActor& Add(uint32_t actor, const NiPoint3& position, float speed) {
    NearbyActor entry;
    entry.actorID = actor;
    entry.position = position;
    entry.direction = {1.0f, 0.0f, 0.0f};
    entry.speed = speed;
    entry.radius = 20.0f;
    entry.token = {2, 0};
    m_actors.push_back(entry);
    return m_actors.back();
  }
  // The actor must have been added before: the result of the search is dereferenced without a
  // check for the end.
  NearbyActor& Actor(uint32_t actor) {
    return *std::find_if(m_actors.begin(), m_actors.end(), [&](const NearbyActor& e) { return e.actorID == actor; });
  }

  std::vector<NearbyActor> m_actors;
  std::vector<float> m_speeds;
  int m_scans = 0;
  float m_radius = 0.0f;
  uint32_t m_maximum = 0;
};

class FakeDeltas : public IMovementQueryDeltas {
 public:
  float GetAppliedSpeed() const override { return m_speed; }
  const NiPoint3* GetAppliedMovementAngles() const override { return &m_angles; }
  const NiPoint3* GetAppliedAngularSpeeds() const override { return &m_angles; }
  void PredictPosition(NiPoint3& out) const override { out = m_angles; }
  // Read as the owner's current speed, which sets the scan radius.
  float m_speed = 0.0f;
  NiPoint3 m_angles{0.0f, 0.0f, 0.0f};
};

// A path along x = 0 whose goal radius is still 500 away.
class PathAhead : public StraightPathQuery {
 public:
  bool GetDistanceToRadius(float& distance) const override {
    distance = m_toRadius;
    return true;
  }
  // 500 keeps the goal far off; a test lowers it to put the owner close to its arrival.
  float m_toRadius = 500.0f;
};

class BlockedPlanner : public IMovementPlannerSetArbitration {
 public:
  void SetTranslationArbitration(const TranslationScheme&) override {}
  void SetAngleArbitration(const AngleScheme&) override {}
  void SetMovementDirectionArbitration(const ParameterScheme&) override {}
  void ResetPlanning() override {}
  bool IsPlanningInitialized() const override { return true; }
  float GetBlockedTime() const override { return m_blocked; }
  float m_blocked = 0.0f;
};

// Changes a global setting for one scope and puts the old value back in the destructor, so a
// failed ASSERT that leaves the test early does not leak the value into later tests.
class IntSettingScope {
 public:
  IntSettingScope(const Setting& setting, int32_t value)
      : m_setting(const_cast<Setting&>(setting)), m_old(setting.GetInt()) {
    m_setting.SetInt(value);
  }
  ~IntSettingScope() { m_setting.SetInt(m_old); }

 private:
  Setting& m_setting;
  int32_t m_old;
};

// An avoider on the path along x = 0 with the test's manager and the
// owner's services; its request (actor speed normalized 1) is kept.
struct AvoiderHost {
  // The fakes go into the registry before the avoider's RegisterInterfaces and Initialize run, so
  // both find them in place. SetNewPath comes last and makes no scan, which is why m_scans is
  // still 0 when a test begins.
  AvoiderHost() {
    state.m_avoidance = true;
    state.m_speedData.leading[0] = state.m_speedData.leading[1] = 1.0f;
    state.m_speedData.leading[2] = state.m_speedData.leading[3] = 1.0f;
    // The request's normalized speed of 1 comes out as these 100 units in the speeds reported to
    // the manager.
    state.m_speedData.speed1 = 100.0f;
    state.m_speedData.speed2 = 200.0f;
    registry.RegisterInterface("IMovementQueryPathFollowing", &path);
    registry.RegisterInterface("IMovementQueryDeltas", &deltas);
    registry.RegisterInterface("IMovementPlannerSetArbitration", &planner);
    // The smart pointer owns the agent; the raw pointer beside it is only a typed view and is
    // valid as long as held is.
    held = new Avoider;
    avoider = static_cast<Avoider*>(held.Get());
    avoider->SetMovementState(&state);
    avoider->RegisterInterfaces(registry);
    avoider->Initialize();
    request = QXPathingRequest::Create();
    request->m_extension = new MovementParameters(1.0f, 1.0f, 1.0f, 1.0f, 1.0f);
    avoider->SetNewPath(request, QXTSmartPointer<QXPathingSolution>(QXPathingSolution::Create()));
  }
  // Runs before the members are destroyed, so the registry and the fakes still exist while the
  // avoider takes its interfaces out.
  ~AvoiderHost() { avoider->UnregisterInterfaces(); }
  // One decision step. The tests below expect 0 for nothing to do, 3 for building a new path round
  // an actor and 4 for giving the path up; whatever the action, the record's location must carry
  // kNoFixedPlace.
  uint32_t Action(float timeStep = 0.1f) {
    MovementUpdateData data;
    data.timeStep = timeStep;
    PathManagerActionRecord record;
    avoider->ComputeAction(data, record);
    EXPECT_NE(record.location.m_flags & QXPathingLocation::kNoFixedPlace, 0);
    return record.action;
  }
  // Null when the actor is not in the list. The pointer leads into the avoider's own array, so
  // look the actor up again after each update instead of keeping it.
  const AvoidedActor* Find(uint32_t actor) const {
    const QXTArray<AvoidedActor>& list = avoider->GetAvoidedActors();
    for (uint32_t i = 0; i < list.GetSize(); ++i) {
      if (list[i].actor == actor) return &list[i];
    }
    return nullptr;
  }

  FakeAvoidanceManager manager;
  TestMovementState state;
  TestInterfaceRegistry registry;
  PathAhead path;
  FakeDeltas deltas;
  BlockedPlanner planner;
  QXTSmartPointer<MovementAgent> held;
  // Not owned; see held.
  Avoider* avoider;
  QXTSmartPointer<QXPathingRequest> request;
};

TEST(MovementAgentActorAvoider, AnswersItsNamesStagesAndInterface) {
  AvoiderHost host;
  EXPECT_STREQ(host.avoider->GetName().c_str(), "Actor Avoider");
  EXPECT_EQ(host.avoider->GetSaveType(), 11);
  EXPECT_EQ(host.avoider->QueryStageInterface(IMovementPathManagerStage::GetStageName()),
            static_cast<IMovementPathManagerStage*>(host.avoider));
  EXPECT_EQ(host.avoider->QueryStageInterface(IMovementPlannerStage::GetStageName()),
            static_cast<IMovementPlannerStage*>(host.avoider));
  EXPECT_EQ(host.avoider->QueryStageInterface("Handler Stage"), nullptr);
  EXPECT_EQ(host.registry.QueryInterface("IMovementQueryActorAvoidance"),
            static_cast<IMovementQueryActorAvoidance*>(host.avoider));
  // The value before a first scan: the manager has not yet handed out a token, although a path is
  // already set.
  EXPECT_EQ(host.avoider->GetToken(), (ActorAvoidanceToken{0xFFFFFFFFu, 0}));
  QXTSmartPointer<MovementAgent> made(MovementAgent::GetFactoryManager().Create("Actor Avoider"));
  ASSERT_TRUE(made);
  EXPECT_STREQ(MovementAgent::GetSaveTypeName(11).c_str(), "Actor Avoider");
}

TEST(MovementAgentActorAvoider, TheScanRadiusFollowsTheSpeedAndTheActorCountIsBounded) {
  // The radius is a speed-dependent part held between 256 and 512, plus 20: speed 100 gives 300 +
  // 20 = 320. The number asked for is the setting held between 0 and 32, and the list keeps the
  // smaller of asked and answered, so a setting of 100 with 40 actors asks for 32 and keeps 32.
  struct Case {
    float appliedSpeed;
    int32_t maxActors;
    uint32_t answered;
    float radius;
    uint32_t asked, kept;
  } const cases[] = {
      {0.0f, 10, 3, 256.0f + 20.0f, 10, 3},   // standing: the minimum plus half the length
      {200.0f, 10, 3, 512.0f + 20.0f, 10, 3},  // fast: the maximum
      {100.0f, 10, 3, 300.0f + 20.0f, 10, 3},
      {0.0f, 100, 40, 276.0f, 32, 32},  // at most 32
      {0.0f, 2, 5, 276.0f, 2, 2},       // more answered than asked: cut
      {0.0f, -1, 5, 276.0f, 0, 0},      // below 0: nobody
  };
  for (const Case& c : cases) {
    AssertionCapture capture;
    // Set before the host is built, so the whole life of the avoider sees the changed limit.
    IntSettingScope maxActors(QXPathfindingSettings::MaxActorsToAvoid(), c.maxActors);
    AvoiderHost host;
    host.deltas.m_speed = c.appliedSpeed;
    // The place does not matter to the fake; only the number of actors counts in these cases.
    for (uint32_t i = 0; i < c.answered; ++i) host.manager.Add(0x100 + i, {500.0f, 0.0f, 0.0f}, 0.0f);
    host.avoider->ComputePushVectors(0.0f);
    EXPECT_FLOAT_EQ(host.manager.m_radius, c.radius) << c.appliedSpeed;
    EXPECT_EQ(host.manager.m_maximum, c.asked) << c.maxActors;
    EXPECT_EQ(host.avoider->GetAvoidedActors().GetSize(), c.kept) << c.maxActors << " " << c.answered;
    // The owner reports itself at the request's speed.
    ASSERT_FALSE(host.manager.m_speeds.empty());
    EXPECT_EQ(host.manager.m_speeds.back(), 100.0f);
    EXPECT_TRUE(capture.Reports().empty());
  }
}

TEST(MovementAgentActorAvoider, AnActorStoppingOnThePathGetsANewPathRoundIt) {
  AssertionCapture capture;
  AvoiderHost host;
  host.manager.Add(host.state.m_ownerID, {0.0f, 0.0f, 0.0f}, 0.0f);  // the owner itself is left out
  host.manager.Add(0x30, {0.0f, 100.0f, 0.0f}, 50.0f);
  EXPECT_EQ(host.Action(), 0u);  // still walking
  ASSERT_NE(host.Find(0x30), nullptr);
  EXPECT_EQ(host.avoider->GetAvoidedActors().GetSize(), 1u);
  // The change from walking to standing, 100 units ahead on the path, is what triggers the
  // rebuild.
  host.manager.Actor(0x30).speed = 0.0f;
  EXPECT_EQ(host.Action(), 3u);  // stopped in front: build round it
  EXPECT_TRUE(host.avoider->IsActorNear(100.0f));
  EXPECT_FALSE(host.avoider->IsActorNear(10.0f));
  // The new request gets one actor node.
  QXTSmartPointer<QXPathingRequest> next(QXPathingRequest::Create());
  // Turns the pending avoidance into a sphere node of the request. The actor's avoid flag is then
  // cleared, as the next path will go round it, and avoidPosition remembers the place it was
  // avoided at.
  host.avoider->SetNewRequest(next);
  ASSERT_TRUE(next->m_hideAreas);
  ASSERT_EQ(next->m_hideAreas->m_entries.GetSize(), 1u);
  const QXNavmeshHideAreas::Entry node = next->m_hideAreas->m_entries[0];  // a copy: the list goes below
  EXPECT_EQ(node.kind, QXNavmeshHideAreas::kSphereToo);
  EXPECT_EQ(node.a, NiPoint3(0.0f, 100.0f, 0.0f));
  EXPECT_EQ(node.radius, 31.0f);
  EXPECT_EQ(node.weight, 24.0f);
  EXPECT_FALSE(host.Find(0x30)->avoid);
  EXPECT_EQ(host.Find(0x30)->avoidPosition, NiPoint3(0.0f, 100.0f, 0.0f));
  EXPECT_EQ(host.manager.m_speeds.back(), 100.0f);  // the fresh token at the new request's speed
  // Once built, the request loses its actor nodes and, with only those, the list.
  host.avoider->SetNewPath(next, QXTSmartPointer<QXPathingSolution>(QXPathingSolution::Create()));
  EXPECT_FALSE(next->m_hideAreas);
  EXPECT_EQ(host.avoider->GetRequest().Get(), next.Get());
  // Other nodes stay.
  next->m_hideAreas = new QXNavmeshHideAreas;
  next->m_hideAreas->m_entries.Add(node);
  // The sphere is dropped by its kind while the capsule, otherwise a copy of it, survives, and
  // with an entry left the list itself stays too.
  QXNavmeshHideAreas::Entry capsule = node;
  capsule.kind = QXNavmeshHideAreas::kCapsule;
  next->m_hideAreas->m_entries.Add(capsule);
  host.avoider->SetNewPath(next, QXTSmartPointer<QXPathingSolution>());
  ASSERT_TRUE(next->m_hideAreas);
  ASSERT_EQ(next->m_hideAreas->m_entries.GetSize(), 1u);
  EXPECT_EQ(next->m_hideAreas->m_entries[0].kind, QXNavmeshHideAreas::kCapsule);
  EXPECT_TRUE(capture.Reports().empty());
}

TEST(MovementAgentActorAvoider, AnActorThatStartsMovingStaysAvoidedOnlyWithAnAvoidNode) {
  AvoiderHost host;
  host.manager.Add(0x30, {0.0f, 100.0f, 0.0f}, 0.0f);  // standing on the path
  host.manager.Add(0x31, {500.0f, 100.0f, 0.0f}, 50.0f);  // walking, off the path
  // Fills the avoided list; SetNewRequest can only make nodes for actors already in it.
  host.avoider->ComputePushVectors(0.1f);
  QXTSmartPointer<QXPathingRequest> next(QXPathingRequest::Create());
  host.avoider->SetNewRequest(next);
  EXPECT_TRUE(host.Find(0x30)->HasAvoidNode());
  EXPECT_FALSE(host.Find(0x31)->HasAvoidNode());  // moving: no node
  host.manager.Actor(0x31).speed = 0.0f;
  host.avoider->ComputePushVectors(0.1f);
  EXPECT_FALSE(host.Find(0x31)->avoid);  // stopped off the path
  host.manager.Actor(0x30).speed = 50.0f;
  host.manager.Actor(0x31).speed = 50.0f;
  // Both actors now change from standing to walking. The path was bent round the place 0x30 is
  // leaving, so it is flagged again; 0x31 never influenced the path and stays unflagged.
  host.avoider->ComputePushVectors(0.1f);
  EXPECT_TRUE(host.Find(0x30)->avoid);
  EXPECT_FALSE(host.Find(0x31)->avoid);
}

TEST(MovementAgentActorAvoider, WithoutAvoidanceAStandingActorIsReDecidedAfterASecond) {
  AvoiderHost host;
  host.state.m_avoidance = false;
  host.manager.Add(0x30, {0.0f, 100.0f, 0.0f}, 0.0f);
  // The first sight of the actor decides at once and starts the clock at 0. The second call brings
  // it to 0.6, under a second, so avoid is off; the third reaches 1.2, which decides again and
  // resets the clock to 0.
  struct Step {
    float timeStep;
    bool avoid;
    float elapsed;
  } const steps[] = {{0.6f, true, 0.0f}, {0.6f, false, 0.6f}, {0.6f, true, 0.0f}};
  for (const Step& step : steps) {
    host.avoider->ComputePushVectors(step.timeStep);
    ASSERT_NE(host.Find(0x30), nullptr);
    EXPECT_EQ(host.Find(0x30)->avoid, step.avoid) << step.elapsed;
    EXPECT_NEAR(host.Find(0x30)->elapsed, step.elapsed, 1e-5f);
  }
}

TEST(MovementAgentActorAvoider, BlockedTooLongGivesThePathUpAndModeOneNeverActs) {
  // Only the first row gives up: blocked for 1.5, avoidance enabled and the goal radius still far
  // away. Each following row changes one of these conditions and gets action 0. The scan still
  // happens in all rows but the last, where mode 1 skips it altogether.
  struct Case {
    float blocked;
    bool enabled;
    uint32_t mode;
    float toRadius;
    uint32_t action;
    int scans;
  } const cases[] = {
      {1.5f, true, 0, 500.0f, 4, 1},  {0.5f, true, 0, 500.0f, 0, 1},  {1.5f, false, 0, 500.0f, 0, 1},
      {1.5f, true, 0, 20.0f, 0, 1},   // about to reach the goal radius
      {1.5f, true, 1, 500.0f, 0, 0},  // the actor filter considers nobody
  };
  for (const Case& c : cases) {
    AvoiderHost host;
    host.planner.m_blocked = c.blocked;
    host.state.m_avoidance = c.enabled;
    host.path.m_toRadius = c.toRadius;
    // The mode is kept in the two lowest bits; the others are left as they were. The avoider holds
    // this same request object, so the change reaches it without another SetNewPath.
    host.request->m_formListParameter = (host.request->m_formListParameter & ~3u) | c.mode;
    // A walking actor by itself leads to action 0, so a 4 can only come from the blocked time.
    host.manager.Add(0x30, {0.0f, 100.0f, 0.0f}, 50.0f);
    EXPECT_EQ(host.Action(), c.action) << c.blocked << c.enabled << c.mode << c.toRadius;
    EXPECT_EQ(host.manager.m_scans, c.scans);
  }
  // Ignoring actors by the settings switches the decisions off.
  AvoiderHost host;
  // The same values that gave action 4 above, so the 0 at the end is due to the loaded setting
  // alone.
  host.planner.m_blocked = 1.5f;
  host.manager.Add(0x30, {0.0f, 100.0f, 0.0f}, 50.0f);
  MemoryStream settings;
  settings.WriteUInt32(1);
  host.avoider->LoadSettings(settings);
  EXPECT_EQ(host.Action(), 0u);
}

TEST(MovementAgentActorAvoider, ThePlannerGetsTheAvoidedActorsAsMovingObstacles) {
  AvoiderHost host;
  host.manager.Add(0x30, {0.0f, 100.0f, 0.0f}, 50.0f);
  host.avoider->ComputePushVectors(0.0f);
  QXTArray<MovementMovingCircle> obstacles;
  // A leftover entry: the size of 1 after Plan shows that the list is replaced and not appended
  // to.
  obstacles.Add(MovementMovingCircle());
  MovementPlan plan;
  plan.movingObstacles = &obstacles;
  const uint32_t value = 0;
  host.avoider->Plan(&value, plan);
  ASSERT_EQ(obstacles.GetSize(), 1u);
  EXPECT_EQ(obstacles[0].centre, NiPoint3(0.0f, 100.0f, 0.0f));
  EXPECT_EQ(obstacles[0].radius, 40.0f);  // both radii
  // Direction (1, 0, 0) times speed 50.
  EXPECT_EQ(obstacles[0].velocity, NiPoint3(50.0f, 0.0f, 0.0f));
  // Not enabled: the list is left alone.
  host.state.m_avoidance = false;
  obstacles.Clear(false);
  host.avoider->Plan(&value, plan);
  EXPECT_EQ(obstacles.GetSize(), 0u);
}

TEST(MovementAgentActorAvoider, TheListIsDroppedWhenThePathEndsOrIsCleared) {
  AssertionCapture capture;
  AvoiderHost host;
  host.manager.Add(0x30, {0.0f, 100.0f, 0.0f}, 50.0f);
  host.avoider->ComputePushVectors(0.0f);
  // This request is not the one the avoider holds. The mismatch is reported, yet the list is
  // dropped all the same.
  host.avoider->PathComplete(QXTSmartPointer<QXPathingRequest>(QXPathingRequest::Create()));
  EXPECT_EQ(capture.Count("Actor Avoider received path complete event, but requests do not match"), 1);
  EXPECT_EQ(host.avoider->GetAvoidedActors().GetSize(), 0u);
  // Scans again so that the next way of ending the path has a list to drop; the matching request
  // adds no report, as the total of two at the end confirms.
  host.avoider->ComputePushVectors(0.0f);
  host.avoider->PathComplete(host.request);
  EXPECT_EQ(host.avoider->GetAvoidedActors().GetSize(), 0u);
  host.avoider->ComputePushVectors(0.0f);
  host.avoider->ClearPath();
  EXPECT_EQ(host.avoider->GetAvoidedActors().GetSize(), 0u);
  EXPECT_FALSE(host.avoider->GetRequest());
  EXPECT_FALSE(host.avoider->IsActorNear(1000.0f));  // no request
  // A null request is reported and changes nothing.
  host.avoider->SetNewPath(QXTSmartPointer<QXPathingRequest>(), QXTSmartPointer<QXPathingSolution>());
  EXPECT_EQ(capture.Count("MovementAgentActorAvoider::SetNewPath() - NULL Pathing Request"), 1);
  EXPECT_EQ(capture.Reports().size(), 2u);
}

// Brings the avoider into a state with varied content first: one actor with an avoid node, one
// walking, a token from the manager and the ignore setting at 1.
TEST(MovementAgentActorAvoider, SavedRecordsLoadBackTheSame) {
  AvoiderHost host;
  host.manager.Add(0x30, {0.0f, 100.0f, 0.0f}, 0.0f);
  host.manager.Add(0x31, {500.0f, 100.0f, 0.0f}, 50.0f);
  host.avoider->ComputePushVectors(0.25f);
  QXTSmartPointer<QXPathingRequest> next(QXPathingRequest::Create());
  host.avoider->SetNewRequest(next);
  MemoryStream settings;
  settings.WriteUInt32(1);
  host.avoider->LoadSettings(settings);
  MemoryStream stream;
  host.avoider->Save(stream);
  QXTSmartPointer<MovementAgent> held(new Avoider);
  auto* loaded = static_cast<Avoider*>(held.Get());
  // Load works on a bare agent, with no movement state, registry or Initialize behind it. No bytes
  // left means that it reads exactly as much as Save wrote.
  loaded->Load(stream);
  EXPECT_EQ(stream.GetBytesLeft(), 0u);
  ASSERT_EQ(loaded->GetAvoidedActors().GetSize(), 2u);
  EXPECT_TRUE(loaded->GetAvoidedActors()[0].HasAvoidNode());
  EXPECT_EQ(loaded->GetToken(), host.avoider->GetToken());
  EXPECT_EQ(loaded->GetIgnoreActors(), 1u);
  // Saving the loaded avoider must give the same bytes, which covers the record fields that are
  // not compared one by one above.
  MemoryStream again;
  loaded->Save(again);
  EXPECT_EQ(again.m_bytes, stream.m_bytes);
  // A record count the data cannot hold is warned about; nothing is read for it.
  PathingReportCapture warnings;
  MemoryStream huge;
  // Follows the saved layout: the request comes first, here a null one, then the record count.
  // Only four bytes stand behind the count of 1000, so it must be checked against the bytes left
  // before any record is read.
  QXTPathingFactory<QXPathingRequest>::SaveSmartPointer(huge, QXTSmartPointer<QXPathingRequest>());
  huge.WriteUInt32(1000);
  huge.WriteUInt32(0);
  QXTSmartPointer<MovementAgent> other(new Avoider);
  static_cast<Avoider*>(other.Get())->Load(huge);
  EXPECT_EQ(warnings.Count("MovementAgentActorAvoider: avoided actor count 1000 is more than the data holds"), 1);
  EXPECT_EQ(static_cast<Avoider*>(other.Get())->GetAvoidedActors().GetSize(), 0u);
}

}  // namespace
