/*
 * Drives the planner arbiter through whole updates and checks the planned movement it returns,
 * using agents whose proposals are fixed by the test. PlannerHost wires the arbiter to a movement
 * state and an interface registry, Add hands it a scripted agent, and Run performs one update on a
 * MovementUpdateData that is kept from run to run. Obstacles go into that same data before Run,
 * and results are read from its planned member afterwards. Misuse is observed through captured
 * assertion reports and pathing warnings, so a test that expects none ends by checking that its
 * capture is empty.
 */
#include "QXPathfinding/MovementPlannerArbiter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include "MovementTestHost.h"
#include "QXCore/AssertionCapture.h"
#include "QXCore/FrameTimer.h"
#include "QXMain/Setting.h"
#include "QXPathfinding/MovementDirectUpdateData.h"
#include "QXPathfinding/MovementPlan.h"
#include "QXPathfinding/MovementPlannerAgent.h"
#include "QXPathfinding/MovementUpdateData.h"
#include "QXPathfinding/QXPathfindingSettings.h"
#include "QXPathfinding/QXPathingDebugRenderer.h"
#include "VisibilityTestSupport.h"

namespace {

// Radians per degree, since headings here are in radians: 90 * kDegree is about 1.5708, a quarter
// turn to the right.
constexpr float kDegree = 3.14159265f / 180.0f;

// A planner-stage agent that proposes the plan the test gives it.
class ScriptedPlanner : public MovementPlannerAgent {
 public:
  QXFixedString GetName() const override { return "Scripted Planner"; }
  int8_t GetSaveType() const override { return 19; }
  // Copying m_plan over the whole plan would also replace the two obstacle list pointers the
  // arbiter passed in, so they are put aside first and restored after the copy.
  void Plan(const uint32_t* updateValue, MovementPlan& plan) override {
    m_seenValue = *updateValue;
    QXTArray<MovementMovingCircle>* moving = plan.movingObstacles;
    const QXTArray<VelocityObstacle>* fixed = plan.staticObstacles;
    plan = m_plan;
    plan.movingObstacles = moving;
    plan.staticObstacles = fixed;
    ++m_plans;
  }
  // The added 1000 tells a direct update from an ordinary one: an update value of 3 is recorded as
  // 1003 here but as 3 by Plan.
  void PlanDirect(const uint32_t* updateValue, uint8_t*) override { m_seenValue = *updateValue + 1000; }

  // Set this before the update runs; Plan copies it out afresh on each call, so later changes take
  // effect at the next update.
  MovementPlan m_plan;
  uint32_t m_seenValue = 0;
  int m_plans = 0;
};

// A planner arbiter as its owner sets it up, over a movement state with
// speeds 100 and 200 at normalized 1 and 2 and rotation speeds 1 and 2.
struct PlannerHost {
  // The speed record is filled in before the state is handed over, and the state and registry are
  // given to the planner before Initialize is called.
  PlannerHost() {
    MovementSpeedRecord& r = state.m_speedData;
    r.leading[0] = r.leading[1] = r.leading[2] = r.leading[3] = 1.0f;
    r.speed1 = 100.0f;
    r.speed2 = 200.0f;
    r.rotationSpeed1 = 1.0f;
    r.rotationSpeed2 = 2.0f;
    r.last = 3.0f;
    arbiter = new MovementPlannerArbiter;
    // A plain alias of the object that arbiter keeps alive, typed so that tests can reach the
    // planner's own methods.
    planner = static_cast<MovementPlannerArbiter*>(arbiter.Get());
    planner->SetMovementState(&state);
    planner->RegisterInterfaces(registry);
    planner->Initialize();
  }
  // The returned reference stays good when more agents are added: the vector may move its smart
  // pointers, but the agents themselves stay where they are on the heap. The heading is in radians
  // and the speed is normalized, so 1 stands for 100 and 2 for 200.
  ScriptedPlanner& Add(float weight, float heading, float speed) {
    agents.push_back(new ScriptedPlanner);
    auto* agent = static_cast<ScriptedPlanner*>(agents.back().Get());
    agent->m_plan.translationWeight = weight;
    agent->m_plan.translation.Set(0.0f, 0.0f, heading, speed);
    EXPECT_TRUE(planner->AddAgent(agent));
    return *agent;
  }
  // Returns the host's own data, not a copy. The next Run overwrites the planned result, so a test
  // comparing two updates must copy it first, while obstacles already added stay in place until
  // cleared.
  MovementUpdateData& Run() {
    data.updateValue = 7;
    planner->Update(data);
    return data;
  }

  // Members are destroyed in reverse order, so the host lets go of the arbiter before the agents,
  // registry and state that it was given.
  TestMovementState state;
  TestInterfaceRegistry registry;
  std::vector<QXTSmartPointer<MovementAgent>> agents;
  QXTSmartPointer<MovementArbiter> arbiter;
  MovementPlannerArbiter* planner;
  MovementUpdateData data;
};

// Builds an obstacle in the ground plane; both the centre and the velocity have a z of 0.
MovementMovingCircle Circle(float x, float y, float radius, float vx, float vy) {
  MovementMovingCircle circle;
  circle.centre = {x, y, 0.0f};
  circle.radius = radius;
  circle.velocity = {vx, vy, 0.0f};
  return circle;
}

// A closed box (clockwise, the first corner repeated).
VelocityObstacle Box(float x0, float y0, float x1, float y1) {
  VelocityObstacle box;
  box.m_type = VelocityObstacle::kClosedPolygon;
  // The corners run up the left side, across the top and down the right side, with y pointing up.
  // The fifth vertex equals the first and closes the outline.
  for (const NiPoint3& v : {NiPoint3(x0, y0, 0), NiPoint3(x0, y1, 0), NiPoint3(x1, y1, 0), NiPoint3(x1, y0, 0),
                            NiPoint3(x0, y0, 0)}) {
    box.m_vertices.Add(v);
  }
  return box;
}

// The frame timer steps 100 ms for the scope; the whole timer is put back after.
class FixedFrameStep {
 public:
  // The copy is taken in the initializer list, before the body changes the shared timer, so the
  // destructor can restore the earlier state.
  FixedFrameStep() : m_saved(GetFrameTimer()) {
    GetFrameTimer().SetFixedStep(100.0f);
    GetFrameTimer().Update(0);
  }
  ~FixedFrameStep() { GetFrameTimer() = m_saved; }

 private:
  FrameTimer m_saved;
};

TEST(MovementPlannerArbiter, AnswersItsNamesOffersItsInterfaceAndKeepsTheInitializedByte) {
  AssertionCapture capture;
  PlannerHost host;
  EXPECT_STREQ(host.planner->GetName().c_str(), "Planner Arbiter");
  EXPECT_STREQ(host.planner->GetStageName().c_str(), "Planner Stage");
  EXPECT_EQ(host.planner->GetSaveType(), 2);
  // The cast matters because the interface is one base of the planner, and the address of a base
  // part can differ from that of the whole object.
  EXPECT_EQ(host.registry.QueryInterface("IMovementPlannerSetArbitration"),
            static_cast<IMovementPlannerSetArbitration*>(host.planner));
  EXPECT_EQ(host.planner->GetDebugGeometryInterface(), static_cast<IMovementDebugGeometry*>(host.planner));
  QXTSmartPointer<MovementArbiter> made(MovementArbiter::GetFactoryManager().Create("Planner Arbiter"));
  ASSERT_TRUE(made);
  EXPECT_EQ(made->GetSaveType(), 2);
  EXPECT_STREQ(MovementArbiter::GetSaveTypeName(2).c_str(), "Planner Arbiter");
  // Saved as one byte; a load also clears the blocked time.
  EXPECT_TRUE(host.planner->IsPlanningInitialized());
  // The flag has just been seen to be true, so clearing it makes the saved byte differ from the
  // state the host started in.
  host.planner->ResetPlanning();
  MemoryStream stream;
  host.planner->Save(stream);
  // The length is given explicitly because a string built from the literal "\0" would stop at the
  // terminator and be empty, not one zero byte.
  EXPECT_EQ(stream.m_bytes, std::string(1, '\0'));
  auto* loaded = static_cast<MovementPlannerArbiter*>(made.Get());
  loaded->Load(stream);
  EXPECT_FALSE(loaded->IsPlanningInitialized());
  EXPECT_EQ(loaded->GetBlockedTime(), 0.0f);
  host.planner->UnregisterInterfaces();
  EXPECT_EQ(host.registry.QueryInterface("IMovementPlannerSetArbitration"), nullptr);
  EXPECT_TRUE(capture.Reports().empty());
}

// Each case lists the proposals and the movement expected from them. In the last, two plans with
// heading 0 and normalized speed 1 add up to 2, which the state's speed record turns into 200.
TEST(MovementPlannerArbiter, TranslationsAreSummedOverPlansOfNonZeroWeight) {
  struct Plan {
    float weight, heading, speed;
  };
  struct Case {
    std::vector<Plan> plans;
    float heading, speed;
    // How many plans should be kept as weighted velocities; in the second case one of the two has
    // weight 0, so 1 remains.
    size_t weighted;
  } const cases[] = {
      {{}, 0.5f, 0.0f, 0},                                  // no agents: along GetForward, standing
      {{{0.0f, 1.0f, 1.0f}, {1.0f, 0.2f, 1.0f}}, 0.2f, 100.0f, 1},  // weight 0 counts nowhere
      {{{1.0f, 0.0f, 1.0f}, {2.0f, 0.0f, 1.0f}}, 0.0f, 200.0f, 2},  // normalized speeds summed
  };
  for (const Case& c : cases) {
    AssertionCapture capture;
    PlannerHost host;
    // A facing other than 0 lets the case without agents show that the heading comes from the
    // state and is not just a default.
    host.state.m_angles = {0.0f, 0.0f, 0.5f};
    for (const Plan& p : c.plans) host.Add(p.weight, p.heading, p.speed);
    const MovementPlannedMovement& planned = host.Run().planned;
    EXPECT_NEAR(planned.translation.m_angles.z, c.heading, 1e-4f) << c.plans.size();
    EXPECT_NEAR(planned.translation.m_speed, c.speed, 1e-3f) << c.plans.size();
    EXPECT_EQ(planned.updateValue, 7u);
    EXPECT_EQ(host.planner->GetWeightedVelocities().GetSize(), c.weighted);
    // Agents are asked to plan whatever their weight, so even the one with weight 0 must have seen
    // the update value.
    for (const auto& agent : host.agents) EXPECT_EQ(static_cast<ScriptedPlanner*>(agent.Get())->m_seenValue, 7u);
    EXPECT_TRUE(capture.Reports().empty());
  }
}

// The agent proposes heading 0.2 at speed 100 throughout. The first update after the reset ignores
// that and stands still at the state's 0.5, but sets the flag again, so the second update follows
// the agent.
TEST(MovementPlannerArbiter, AResetHoldsTheFacingOnceThenPlanningResumes) {
  AssertionCapture capture;
  PlannerHost host;
  host.state.m_angles = {0.0f, 0.0f, 0.5f};
  host.Add(1.0f, 0.2f, 1.0f);
  host.planner->ResetPlanning();
  EXPECT_FALSE(host.planner->IsPlanningInitialized());
  // Taken by value, because the second Run writes its result into the same data.
  MovementPlannedMovement planned = host.Run().planned;
  EXPECT_EQ(planned.translation.m_angles.z, 0.5f);
  EXPECT_EQ(planned.translation.m_speed, 0.0f);
  EXPECT_EQ(planned.angles.z, 0.5f);
  EXPECT_TRUE(host.planner->IsPlanningInitialized());
  planned = host.Run().planned;
  EXPECT_NEAR(planned.translation.m_angles.z, 0.2f, 1e-4f);
  EXPECT_NEAR(planned.translation.m_speed, 100.0f, 1e-3f);
  EXPECT_TRUE(capture.Reports().empty());
}

// Goals are taken in the order the agents were added: the first offers (3, 13), the second (4,
// 14), and the later one replaces the earlier with exactly one report.
TEST(MovementPlannerArbiter, ASecondPredictedGoalIsReportedAndWins) {
  AssertionCapture capture;
  PlannerHost host;
  for (float goal : {3.0f, 4.0f}) {
    MovementPlan& plan = host.Add(1.0f, 0.0f, 1.0f).m_plan;
    plan.hasPredictedGoal = true;
    plan.predictedGoal[0] = goal;
    plan.predictedGoal[1] = goal + 10.0f;
  }
  const MovementPlannedMovement planned = host.Run().planned;
  EXPECT_TRUE(planned.hasPredictedGoal);
  EXPECT_EQ(planned.predictedGoal[0], 4.0f);
  EXPECT_EQ(planned.predictedGoal[1], 14.0f);
  ASSERT_EQ(capture.Reports().size(), 1u);
  // The line and file are compared literally, so they are part of what the report must keep,
  // whatever the layout of the source.
  EXPECT_EQ(capture.Reports()[0].m_line, 735);
  EXPECT_EQ(capture.Reports()[0].m_message, "Trying to plan for too many predicted goals.");
  EXPECT_EQ(capture.Reports()[0].m_file, "QXPathfinding\\MovementPlannerArbiter");
}

// Null agents are answered with false and a pathing warning, while an unknown or repeated agent is
// answered with true and an assertion report. That is why two kinds of capture are used.
TEST(MovementPlannerArbiter, TheAgentListReportsMisuseAndKeepsItsOrder) {
  PlannerHost host;
  ScriptedPlanner& first = host.Add(1.0f, 0.0f, 1.0f);
  ScriptedPlanner& second = host.Add(1.0f, 0.0f, 1.0f);
  {
    PathingReportCapture warnings;
    EXPECT_FALSE(host.planner->AddAgent(nullptr));
    EXPECT_FALSE(host.planner->RemoveAgent(nullptr));
    EXPECT_EQ(warnings.Count("MovementPlannerArbiter - Attempting to add a NULL agent"), 1);
    EXPECT_EQ(warnings.Count("MovementPlannerArbiter - Attempting to remove a NULL agent"), 1);
  }
  AssertionCapture capture;
  // This agent was never added. Removing it still returns true, leaves the count at 2 and produces
  // the first of the two reports.
  QXTSmartPointer<MovementAgent> stranger(new ScriptedPlanner);
  EXPECT_TRUE(host.planner->RemoveAgent(stranger.Get()));
  EXPECT_EQ(host.planner->GetAgentCount(), 2u);
  EXPECT_TRUE(host.planner->AddAgent(&first));  // twice: reported, appended
  EXPECT_EQ(host.planner->GetAgentCount(), 3u);
  // The list now holds first, second, first. Removal takes out a single entry, so first is still
  // planned, once, in the run that follows.
  EXPECT_TRUE(host.planner->RemoveAgent(&first));
  host.Run();
  EXPECT_EQ(first.m_plans, 1);
  EXPECT_EQ(second.m_plans, 1);
  const std::vector<AssertionCapture::Report> reports = capture.Reports();
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].m_line, 889);
  EXPECT_EQ(reports[1].m_line, 857);
  EXPECT_EQ(reports[1].m_message, "MovementPlannerArbiter::AddAgent() - Attempting to add the same agent twice");
  // The direct update passes the update value's address to every agent.
  MovementDirectUpdateData direct;
  direct.updateValue = 3;
  host.planner->UpdateDirect(direct);
  EXPECT_EQ(second.m_seenValue, 1003u);
  host.planner->ClearAgents();
  EXPECT_EQ(host.planner->GetAgentCount(), 0u);
}

// Acceleration and deceleration scale with a speed: 400 and 600 are 2 and 3 times speed2, which is
// 200. When the actor already moves at 250, that larger speed is used and they become 500 and 750.
// The rotation limits instead depend on whether the movement counts as slow or fast.
TEST(MovementPlannerArbiter, TheLimitsFollowTheParametersInSlowAndFastMode) {
  struct Case {
    float normalized, currentSpeed;
    // Passed on inverted as m_faceMovement. It selects the slow limits even at normalized speed 1,
    // as comparing the first and third rows shows.
    bool holdsFacing;
    float acceleration, deceleration, rotation, limited, angular;
  } const cases[] = {
      {1.0f, 0.0f, false, 400.0f, 600.0f, 2.25f, 0.0f, 6.0f},  // fast: by the turn rate
      {0.0f, 0.0f, false, 400.0f, 600.0f, 1.5f, 1.0f, 8.0f},   // standing: slow
      {1.0f, 0.0f, true, 400.0f, 600.0f, 1.5f, 1.0f, 8.0f},    // facing a target: slow
      {1.0f, 250.0f, false, 500.0f, 750.0f, 2.25f, 0.0f, 6.0f},  // faster than speed 2
  };
  for (const Case& c : cases) {
    AssertionCapture capture;
    PlannerHost host;
    TestQueryState query;
    query.m_faceMovement = !c.holdsFacing;
    // The query is registered after the planner has been initialized, and the update must still
    // take it into account.
    host.registry.RegisterInterface("IMovementQueryState", &query);
    host.state.m_speed = c.currentSpeed;
    MovementPlan& plan = host.Add(1.0f, 0.0f, c.normalized).m_plan;
    // The plan needs this weight besides its translation weight, as its parameters are what the
    // expected limits are built from.
    plan.parameterWeight = 1.0f;
    plan.parameters = new MovementParameters(1.0f, 2.0f, 3.0f, 1.5f, 4.0f);
    const MovementPlannedMovement& planned = host.Run().planned;
    EXPECT_NEAR(planned.acceleration, c.acceleration, 1e-3f) << c.normalized << c.currentSpeed;
    EXPECT_NEAR(planned.deceleration, c.deceleration, 1e-3f);
    EXPECT_NEAR(planned.rotationSpeed, c.rotation, 1e-4f) << c.normalized << c.holdsFacing;
    EXPECT_NEAR(planned.limitedRotationSpeed, c.limited, 1e-4f);
    EXPECT_NEAR(planned.angularAcceleration, c.angular, 1e-4f);
    EXPECT_TRUE(capture.Reports().empty());
  }
}

// Straight on is tried first, then the turns, then a lower speed, and stopping is the last resort.
// Against the circle ahead, a 45-degree turn at speed 100 gives a relative velocity of about (71,
// 81), passing some 53 units from its centre, inside the radius of 60. A 90-degree turn gives
// (100, 10), passing about 80 units away, so it is free, and the right side is preferred over the
// left.
TEST(MovementPlannerArbiter, CollisionSteeringTriesTheCandidatesInOrder) {
  // A head-on circle ahead blocks straight on and both 45-degree turns; a
  // second one to the east blocks the right turn.
  const MovementMovingCircle ahead = Circle(0, 80, 60, 0, -10);
  const MovementMovingCircle east = Circle(100, 0, 40, -10, 0);
  // Its near edge is 140 units away. At speed 300 the gap closes at 310, in about 0.45; at speed
  // 100 it closes at 110, in about 1.27. Only the faster approach falls within the horizon.
  const MovementMovingCircle far = Circle(0, 200, 60, 0, -10);
  struct Case {
    std::vector<MovementMovingCircle> moving;
    std::vector<VelocityObstacle> fixed;
    // speed2 replaces the host's 200 for the case, so normalized 2 can mean 300 while normalized 1
    // remains 100.
    float speed2, normalized;
    float heading, speed;  // speed 0: blocked, the start heading kept
  } const cases[] = {
      {{ahead}, {}, 200, 1, 90 * kDegree, 100},
      {{ahead, east}, {}, 200, 1, -90 * kDegree, 100},
      {{ahead, east}, {Box(-90, -20, -80, 20)}, 200, 1, -90 * kDegree, 100},  // beyond the stop horizon
      {{ahead, east}, {Box(-40, -20, -30, 20)}, 200, 1, 0, 0},                // inside it: all blocked
      // Every turn walled off, but the slower speed reaches the circle only after the horizon.
      {{far},
       {Box(80, 80, 120, 120), Box(80, -20, 120, 20), Box(-120, 80, -80, 120), Box(-120, -20, -80, 20)},
       300,
       2,
       0,
       100},
      {{}, {}, 200, 1, 0, 100},  // nothing to meet
  };
  for (const Case& c : cases) {
    AssertionCapture capture;
    PlannerHost host;
    // Steering round obstacles is switched on through the state; the host's users that do not test
    // it leave this alone.
    host.state.m_avoidance = true;
    host.state.m_speedData.speed2 = c.speed2;
    host.Add(1.0f, 0.0f, c.normalized);
    // The arbiter reads obstacles from the planned data it also writes to, so they must be in
    // place before Run.
    for (const MovementMovingCircle& circle : c.moving) host.data.planned.movingObstacles.Add(circle);
    for (const VelocityObstacle& box : c.fixed) host.data.planned.staticObstacles.Add(box);
    const MovementPlannedMovement& planned = host.Run().planned;
    EXPECT_NEAR(planned.translation.m_angles.z, c.heading, 1e-4f) << c.moving.size() << " " << c.fixed.size();
    EXPECT_NEAR(planned.translation.m_speed, c.speed, 1e-3f) << c.moving.size() << " " << c.fixed.size();
    EXPECT_TRUE(capture.Reports().empty());
  }
}

// The circle is the same in both cases, standing still at (0, 50) with radius 30. When the path
// ends at its centre there is no point in going round, so the speed is 0; with the end at (0, 500)
// the actor keeps moving at 100.
TEST(MovementPlannerArbiter, AnActorStandingOnThePathsEndBlocksIt) {
  struct Case {
    NiPoint3 end;
    float speed;
  } const cases[] = {{{0, 50, 0}, 0.0f}, {{0, 500, 0}, 100.0f}};  // the end far off: steered round
  for (const Case& c : cases) {
    AssertionCapture capture;
    PlannerHost host;
    host.state.m_avoidance = true;
    StraightPathQuery path;
    path.m_endPoint = c.end;
    host.registry.RegisterInterface("IMovementQueryPathFollowing", &path);
    host.Add(1.0f, 0.0f, 1.0f);
    host.data.planned.movingObstacles.Add(Circle(0, 50, 30, 0, 0));
    const MovementPlannedMovement& planned = host.Run().planned;
    EXPECT_NEAR(planned.translation.m_speed, c.speed, 1e-3f) << c.end.y;
    EXPECT_TRUE(capture.Reports().empty());
  }
}

// The circle ahead rules out straight on and the 45-degree turns, and the boxes 30 units to either
// side rule out the 90-degree turns, so the actor is blocked on each of the three updates.
TEST(MovementPlannerArbiter, BlockedTimeGrowsByTheFrameTimeUntilAFreeUpdate) {
  AssertionCapture capture;
  // Declared before the host so that the step is in force for all its updates and undone only
  // after the host is gone.
  FixedFrameStep step;
  PlannerHost host;
  host.state.m_avoidance = true;
  host.Add(1.0f, 0.0f, 1.0f);
  host.data.planned.movingObstacles.Add(Circle(0, 80, 60, 0, -10));
  host.data.planned.staticObstacles.Add(Box(30, -20, 40, 20));
  host.data.planned.staticObstacles.Add(Box(-40, -20, -30, 20));
  const float frame = GetFrameTimer().GetFrameTime();
  // With a frame time of 0 the growth check below would hold even if no time were ever added.
  ASSERT_GT(frame, 0.0f);
  for (int update = 1; update <= 3; ++update) {
    EXPECT_EQ(host.Run().planned.translation.m_speed, 0.0f);
    EXPECT_NEAR(host.planner->GetBlockedTime(), frame * float(update), 1e-5f);
  }
  // Only the circle goes; the boxes at the sides stay. Straight on is now free, and one such
  // update drops the blocked time to 0 at once.
  host.data.planned.movingObstacles.Clear(false);
  host.Run();
  EXPECT_EQ(host.planner->GetBlockedTime(), 0.0f);
  EXPECT_TRUE(capture.Reports().empty());
}

// The conditions are met one at a time, with an update after each: a renderer exists, it is
// enabled, and its filter names this owner. Only the last update may leave a debug node.
TEST(MovementPlannerArbiter, ArrowsAreDrawnOnlyWhileTheRendererDrawsForTheOwner) {
  AssertionCapture capture;
  PlannerHost host;
  host.Add(1.0f, 0.0f, 1.0f);
  host.Add(1.0f, 1.0f, 1.0f);
  host.Run();
  EXPECT_EQ(host.planner->GetDebugNode(), nullptr);  // no renderer
  // The renderer is never handed to the planner, which has to find it by itself once it exists.
  QXPathingDebugRenderer renderer;
  host.Run();
  EXPECT_EQ(host.planner->GetDebugNode(), nullptr);  // not drawing
  renderer.SetEnabled(true);
  renderer.SetActorFilter(host.state.m_ownerID + 1);
  host.Run();
  EXPECT_EQ(host.planner->GetDebugNode(), nullptr);  // drawing for another actor
  renderer.SetActorFilter(host.state.m_ownerID);
  host.Run();
  ASSERT_NE(host.planner->GetDebugNode(), nullptr);
  const DrawnGeometry drawn(host.planner->GetDebugNode());
  // An arrow is made of many triangles, so a set reduces them to the distinct colours, here
  // exactly opaque red and opaque cyan.
  std::set<std::vector<float>> colours;
  for (const DrawnTriangle& triangle : drawn.triangles) {
    colours.insert({triangle.colour.r, triangle.colour.g, triangle.colour.b, triangle.colour.a});
  }
  EXPECT_EQ(colours, (std::set<std::vector<float>>{{1, 0, 0, 1}, {0, 1, 1, 1}}));
  // Clearing must drop the node itself, not just empty it, so the getter returns null again.
  host.planner->ClearDebugGeometry();
  EXPECT_EQ(host.planner->GetDebugNode(), nullptr);
  EXPECT_TRUE(capture.Reports().empty());
}

}  // namespace
