/*
 * Checks how a MovementAgentActorState turns a face target into a planned heading. StateHost sets
 * the agent up with a test movement state; a test gives it a target through SetState or
 * SetStateDefault, changes the actor's angle or speed, and reads the proposal from a fresh plan.
 * The facing mode carries over from one call to the next, so the order of the steps inside a test
 * matters. Settings and saved data are fed in through memory streams.
 */
#include "QXPathfinding/MovementAgentActorState.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "MovementTestHost.h"
#include "QXCore/AssertionCapture.h"
#include "QXPathfinding/IMovementPathManagerStage.h"
#include "QXPathfinding/MovementPlan.h"

namespace {

using ActorState = MovementAgentActorState;
// Radians in one degree; headings and tolerances in these tests are in radians.
constexpr float kDegree = 3.14159265f / 180.0f;

// The memory stream at a chosen dynamic version.
class VersionedStream : public MemoryStream {
 public:
  explicit VersionedStream(uint32_t version) : m_version(version) {}
  // Both Save and Load can ask for this, so one stream stands for data of one version throughout.
  uint32_t GetDynamicVersion() const override { return m_version; }
  uint32_t m_version;
};

// The path follower's direction along the path.
class AlongPath : public StraightPathQuery {
 public:
  bool GetDirectionAlongPath(NiPoint3& direction) const override {
    direction = m_direction;
    return true;
  }
  NiPoint3 m_direction{0.0f, 1.0f, 0.0f};
};

// Registers no path service; a test that needs one adds it to the registry itself.
struct StateHost {
  StateHost() {
    held = new ActorState;
    actor = static_cast<ActorState*>(held.Get());
    actor->SetMovementState(&state);
    actor->RegisterInterfaces(registry);
    actor->Initialize();
  }
  ~StateHost() { actor->UnregisterInterfaces(); }
  // Starts from a new plan each time, so a weight of 0 means that the agent proposed nothing, not
  // that an old value was cleared.
  MovementPlan Plan() {
    MovementPlan plan;
    const uint32_t value = 0;
    actor->Plan(&value, plan);
    return plan;
  }
  static MovementFaceTarget Heading(float heading, float tolerance) {
    MovementFaceTarget target;
    target.m_kind = MovementFaceTarget::kHeading;
    target.m_heading = heading;
    target.m_tolerance = tolerance;
    return target;
  }

  TestMovementState state;
  TestInterfaceRegistry registry;
  QXTSmartPointer<MovementAgent> held;
  ActorState* actor;
};

TEST(MovementAgentActorState, AnswersItsNamesStageAndInterfaces) {
  StateHost host;
  EXPECT_STREQ(host.actor->GetName().c_str(), "Actor State");
  EXPECT_EQ(host.actor->GetSaveType(), 10);
  EXPECT_EQ(host.actor->QueryStageInterface(IMovementPlannerStage::GetStageName()),
            static_cast<IMovementPlannerStage*>(host.actor));
  EXPECT_EQ(host.actor->QueryStageInterface(IMovementPathManagerStage::GetStageName()), nullptr);
  EXPECT_EQ(host.registry.QueryInterface("IMovementSetState"), static_cast<IMovementSetState*>(host.actor));
  EXPECT_EQ(host.registry.QueryInterface("IMovementQueryState"), static_cast<IMovementQueryState*>(host.actor));
  // The state before any target: holding, no target set, and turn rates of 1.
  EXPECT_EQ(host.actor->GetFacingMode(), ActorState::kHolding);
  EXPECT_FALSE(host.actor->GetFaceTarget()->IsSet());
  const MovementParameters* turn = host.actor->GetTurnParameters();
  EXPECT_EQ(turn->GetSpeed(), 0.0f);
  EXPECT_EQ(turn->GetMaxRotationSpeed(), 1.0f);
  EXPECT_EQ(turn->GetAngularAcceleration(), 1.0f);
  QXTSmartPointer<MovementAgent> made(MovementAgent::GetFactoryManager().Create("Actor State"));
  ASSERT_TRUE(made);
  EXPECT_STREQ(MovementAgent::GetSaveTypeName(10).c_str(), "Actor State");
  // The host's destructor unregisters once more, so a second call has to be harmless.
  host.actor->UnregisterInterfaces();
  EXPECT_TRUE(host.registry.m_interfaces.empty());
}

TEST(MovementAgentActorState, HoldingKeepsTheHeadingWithinTheToleranceThenTurnsUntilWithinADegree) {
  AssertionCapture capture;
  StateHost host;
  host.state.m_angles = {0.0f, 0.0f, 0.0f};
  host.actor->SetState(StateHost::Heading(0.1f, 0.2f), 2.0f, 3.0f);
  EXPECT_EQ(host.actor->GetTurnParameters()->GetMaxRotationSpeed(), 2.0f);
  EXPECT_EQ(host.actor->GetTurnParameters()->GetAngularAcceleration(), 3.0f);
  // Two limits apply: a held heading is left only when the target is more than the tolerance of
  // 0.2 away, and a turn ends only within one degree. At 0.3 towards 0.5 the actor is about 0.2
  // off, near the tolerance but far more than a degree, so it goes on turning. All steps use one
  // agent, and each depends on the mode left by the step before.
  struct Step {
    float target, current;
    uint32_t mode;
    float proposed;
  } const steps[] = {
      {0.1f, 0.0f, ActorState::kHolding, 0.0f},   // within the tolerance: the actor stays
      {0.5f, 0.0f, ActorState::kTurning, 0.5f},   // strayed: turns
      {0.5f, 0.3f, ActorState::kTurning, 0.5f},   // still more than a degree off
      {0.5f, 0.5f - 0.5f * kDegree, ActorState::kHolding, 0.5f},  // settled
      {0.55f, 0.5f, ActorState::kHolding, 0.5f},  // held again
  };
  for (const Step& step : steps) {
    MovementFaceTarget target = StateHost::Heading(step.target, 0.2f);
    host.actor->SetStateDefault(target);
    host.state.m_angles.z = step.current;
    const MovementPlan plan = host.Plan();
    EXPECT_EQ(host.actor->GetFacingMode(), step.mode) << step.target << " " << step.current;
    EXPECT_FLOAT_EQ(plan.angles.z, step.proposed) << step.target << " " << step.current;
    EXPECT_EQ(plan.parameterWeight, 0.1f);
    // The plan carries the agent's own parameter object, not a copy.
    EXPECT_EQ(plan.parameters.Get(), host.actor->GetTurnParameters());
    EXPECT_EQ(plan.translationWeight, 0.0f);
  }
  // Moving, the target heading is proposed whatever the mode.
  host.state.m_speed = 50.0f;
  host.actor->SetStateDefault(StateHost::Heading(0.6f, 0.2f));
  EXPECT_FLOAT_EQ(host.Plan().angles.z, 0.6f);
  EXPECT_TRUE(capture.Reports().empty());
}

TEST(MovementAgentActorState, NoTargetOrADisabledFacingProposesNothing) {
  StateHost host;
  EXPECT_EQ(host.Plan().angleWeight, 0.0f);  // no target
  // A target of kind 0 starts turning; a settings byte of 0 disables for good.
  host.actor->SetStateDefault(MovementFaceTarget());
  EXPECT_EQ(host.actor->GetFacingMode(), ActorState::kTurning);
  MemoryStream settings;
  // The settings hold the always-face value first, then the byte that enables facing.
  settings.WriteUInt32(1);
  settings.WriteUInt8(0);
  host.actor->LoadSettings(settings);
  EXPECT_EQ(host.actor->GetFacingMode(), ActorState::kDisabled);
  EXPECT_EQ(host.actor->GetAlwaysFaceTarget(), 1u);
  host.actor->SetStateDefault(MovementFaceTarget());
  // Neither an empty target nor a real one brings the agent out of the disabled mode.
  host.actor->SetStateDefault(StateHost::Heading(1.0f, 0.1f));
  EXPECT_EQ(host.actor->GetFacingMode(), ActorState::kDisabled);
  const MovementPlan plan = host.Plan();
  EXPECT_EQ(plan.angleWeight, 0.0f);
  EXPECT_EQ(plan.parameterWeight, 0.0f);
}

TEST(MovementAgentActorState, TheAngleWeightIsLightOnlyWhileThePathRunsTowardsTheTarget) {
  // In the first two rows only the path's direction differs: 90 degrees off the target is still
  // light, 170 gets full weight. The last two rows run straight at the target, so their full
  // weight comes from the speed data and the always-face setting, and these also stop the actor
  // from facing its movement.
  struct Case {
    bool speedData, alwaysFace;
    float pathHeading;  // degrees; the target heading is 0
    float weight;
    bool faceMovement;
  } const cases[] = {
      {false, false, 90.0f, 0.1f, true},  {false, false, 170.0f, 1.0f, true}, {true, false, 0.0f, 1.0f, false},
      {false, true, 0.0f, 1.0f, false},
  };
  for (const Case& c : cases) {
    StateHost host;
    AlongPath path;
    // Heading 0 points along +y and 90 degrees along +x, hence sine for x and cosine for y.
    path.m_direction = {std::sin(c.pathHeading * kDegree), std::cos(c.pathHeading * kDegree), 0.0f};
    // Added after the agent was initialized, so the agent has to find the service later than that.
    host.registry.RegisterInterface("IMovementQueryPathFollowing", &path);
    host.state.m_hasSpeedData = c.speedData;
    host.state.m_speedData.leading[0] = host.state.m_speedData.leading[1] = 1.0f;
    host.state.m_speedData.leading[2] = host.state.m_speedData.leading[3] = 1.0f;
    // Moving, so the target heading is proposed whatever the facing mode is.
    host.state.m_speed = 50.0f;
    MemoryStream settings;
    settings.WriteUInt32(c.alwaysFace ? 1 : 0);
    settings.WriteUInt8(1);
    host.actor->LoadSettings(settings);
    EXPECT_TRUE(host.actor->ShouldFaceMovementDirection());  // no target yet
    host.actor->SetStateDefault(StateHost::Heading(0.0f, 0.1f));
    EXPECT_FLOAT_EQ(host.Plan().angleWeight, c.weight) << c.speedData << c.alwaysFace << c.pathHeading;
    EXPECT_EQ(host.actor->ShouldFaceMovementDirection(), c.faceMovement) << c.speedData << c.alwaysFace;
  }
}

TEST(MovementAgentActorState, SavedStateLoadsAtDynamicVersions26And27) {
  for (uint32_t version : {26u, 27u}) {
    StateHost saved;
    MovementFaceTarget target;
    target.m_kind = MovementFaceTarget::kPoint;
    target.m_point = {1.0f, 2.0f, 3.0f};
    target.m_heading = 0.5f;
    target.m_tolerance = 0.25f;
    saved.actor->SetState(target, 2.5f, 3.5f);
    VersionedStream stream(version);
    saved.actor->Save(stream);
    ASSERT_EQ(stream.m_bytes.size(), 40u);  // kind, 5 floats, 2 rates, mode, flag
    // Four bytes of kind, twenty of floats and four of rotation speed put the angular acceleration
    // at offset 28. Save writes it at version 26 as well, so it is cut out by hand to get the
    // older layout.
    if (version == 26) stream.m_bytes.erase(28, 4);  // written before the angular acceleration was kept
    StateHost loaded;
    loaded.actor->Load(stream);
    EXPECT_EQ(stream.GetBytesLeft(), 0u) << version;
    const MovementFaceTarget* face = loaded.actor->GetFaceTarget();
    EXPECT_EQ(face->m_kind, MovementFaceTarget::kPoint);
    EXPECT_EQ(face->m_point, NiPoint3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(face->m_heading, 0.5f);
    EXPECT_EQ(face->m_tolerance, 0.25f);
    EXPECT_EQ(loaded.actor->GetTurnParameters()->GetMaxRotationSpeed(), 2.5f);
    // At 26 nothing is read for the acceleration, and the agent keeps its initial 1 instead of the
    // saved 3.5.
    EXPECT_EQ(loaded.actor->GetTurnParameters()->GetAngularAcceleration(), version == 26 ? 1.0f : 3.5f);
    EXPECT_EQ(loaded.actor->GetFacingMode(), saved.actor->GetFacingMode());
  }
}

}  // namespace
