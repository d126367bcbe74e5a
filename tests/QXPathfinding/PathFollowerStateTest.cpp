/*
 * Drives the path follower's states and conditions against a small hand-built world. FollowWorld
 * owns the actor state, interface registry, request and path, and lends them to a
 * PathFollowerUpdateContext. A test then sets up a state, passes that context with a fresh
 * MovementPlan to Update, and checks the result (0 to go on, 1 when finished) and the weights
 * written into the plan. AssertionCapture collects the reports made meanwhile, and expected
 * reports are matched by m_line, so moving an assertion in the tested sources means changing the
 * numbers here. The last test sends the states through a stream with conditions saved as table
 * indices.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "MovementTestHost.h"
#include "QXCore/AssertionCapture.h"
#include "QXPathfinding/MovementPlan.h"
#include "QXPathfinding/PathFollowerConditionReachEnd.h"
#include "QXPathfinding/PathFollowerConditionReachParameter.h"
#include "QXPathfinding/PathFollowerConditionStopped.h"
#include "QXPathfinding/PathFollowerConditionTable.h"
#include "QXPathfinding/PathFollowerStateFollowToParameter.h"
#include "QXPathfinding/PathFollowerStateHoldDirection.h"
#include "QXPathfinding/PathFollowerStatePlayIdle.h"
#include "QXPathfinding/PathFollowerStateTurnToAngle.h"
#include "QXPathfinding/PathFollowerUpdateContext.h"

namespace {

QXPathingLocation At(const NiPoint3& position) {
  QXPathingLocation location;
  location.m_position = position;
  return location;
}

// Reports with their lines, in order.
std::vector<std::pair<int, std::string>> Lines(AssertionCapture& capture) {
  // Pairs compare and print as a whole, so one EXPECT_EQ checks the number, order and text of the
  // reports together.
  std::vector<std::pair<int, std::string>> out;
  for (const AssertionCapture::Report& report : capture.Reports()) out.emplace_back(report.m_line, report.m_message);
  return out;
}

// An actor of radius 2 beside a path along +Y (nodes at y = 0, 100, 200),
// its request moving at normalized speed 1.5.
struct FollowWorld {
  // Each node's tangent is as long as the step between nodes, and Context counts 100 units to a
  // whole parameter: the three nodes sit at parameters 0, 1 and 2.
  FollowWorld() {
    state.m_radius = 2.0f;
    request = QXPathingRequest::Create();
    request.Get()->m_extension = new MovementParameters(1.5f, 1, 1, 1, 1);
    path = QXPathingSolution::Create();
    for (float y : {0.0f, 100.0f, 200.0f}) path.Get()->AppendPathNode(At({0, y, 0}), {0, 100, 0});
  }
  // Set the actor's state before calling this, since the context takes position and angles when it
  // is made. It also keeps the address of closest, so the world has to outlive it, and a second
  // call moves the closest point of earlier contexts too. Parameter 0.25 puts that point at (0,
  // 25, 0). With withPath or withRequest false the context gets a null pointer in that place.
  PathFollowerUpdateContext Context(float parameter, bool withPath = true, bool withRequest = true) {
    closest = {0, parameter * 100.0f, 0};
    return PathFollowerUpdateContext(withRequest ? request : QXTSmartPointer<QXPathingRequest>(),
                                     withPath ? path : QXTSmartPointer<QXPathingSolution>(), &state, &registry,
                                     &closest, parameter, 7);
  }

  TestMovementState state;
  TestInterfaceRegistry registry;
  QXTSmartPointer<QXPathingRequest> request;
  QXTSmartPointer<QXPathingSolution> path;
  NiPoint3 closest;
};

// Numbers the three conditions for saving. IndexOf and At have to list them in the same order, or
// a saved state would load with another condition.
class Conditions : public PathFollowerConditionTable {
 public:
  int32_t IndexOf(const PathFollowerCondition* condition) const override {
    if (condition == &reachParameter) return 0;
    if (condition == &reachEnd) return 1;
    if (condition == &stopped) return 2;
    return -1;
  }
  // Any index outside 0 to 2 gives null, so the -1 that IndexOf returns for a null or foreign
  // condition comes back as no condition.
  PathFollowerCondition* At(int32_t index) const override {
    PathFollowerCondition* const all[] = {&reachParameter, &reachEnd, &stopped};
    return index >= 0 && index < 3 ? all[index] : nullptr;
  }

  // Mutable because At is const yet hands out pointers through which the conditions can be
  // changed.
  mutable PathFollowerConditionReachParameter reachParameter;
  mutable PathFollowerConditionReachEnd reachEnd;
  mutable PathFollowerConditionStopped stopped;
};

// Ends a state on its first Update, whatever the context holds. It is not in the Conditions table,
// which would give it index -1.
class AlwaysHolds : public PathFollowerCondition {
 public:
  bool Evaluate(const PathFollowerUpdateContext&) const override { return true; }
};

// The placement is filled with recognizable values: a target of (5, 5, 5) shows whether init has
// rewritten it, and valid = 1 shows whether a load brought the placement back.
QXTSmartPointer<MovementEndIdle> EndIdle(const char* name, NiPoint3 displacement) {
  QXTSmartPointer<MovementEndIdle> idle(new MovementEndIdle());
  idle.Get()->info.eventName = name;
  idle.Get()->info.values[0] = displacement.x;
  idle.Get()->info.values[1] = displacement.y;
  idle.Get()->info.values[2] = displacement.z;
  idle.Get()->placement.valid = 1;
  idle.Get()->placement.targetPosition = {5, 5, 5};
  return idle;
}

TEST(PathFollowerUpdateContext, ReadsTheActorOnceAndHoldsRequestAndPath) {
  FollowWorld world;
  world.state.m_position = {1, 2, 3};
  world.state.m_angles = {0, 0, 0.5f};
  {
    // The inner block destroys the context before the counts are read again. Inside it each count
    // is 2, one reference from the world and one from the context; afterwards only the world's is
    // left.
    PathFollowerUpdateContext context = world.Context(0.25f);
    EXPECT_EQ(context.position, NiPoint3(1, 2, 3));
    EXPECT_EQ(context.angles, NiPoint3(0, 0, 0.5f));
    EXPECT_EQ(world.request->GetRefCount(), 2u);
    EXPECT_EQ(world.path->GetRefCount(), 2u);
    EXPECT_EQ(context.updateValue, 7u);
    EXPECT_EQ(context.closestPoint, &world.closest);
  }
  EXPECT_EQ(world.request->GetRefCount(), 1u);
  EXPECT_EQ(world.path->GetRefCount(), 1u);
}

// The target moves to the idle's own end only when the service exists, the end mode is 1 and the
// end lies strictly nearer than the distance: 99.9 < 100 moves it, 100.0 does not. Without the
// service the state lets go of the idle and goes straight to play state 2.
TEST(PathFollowerStatePlayIdle, PlaysThroughTheServiceOrFinishesAtOnce) {
  // End mode 1, distance 100: the idle ends 99.9 or 100 from the point.
  struct Case {
    bool service;
    uint8_t endMode;
    float endDistance;
    uint32_t playState;
    bool moved;
  } const cases[] = {
      {false, 1, 99.9f, 2, false}, {true, 1, 99.9f, 1, true}, {true, 1, 100.0f, 1, false},
      {true, 0, 99.9f, 1, false},
  };
  for (const Case& c : cases) {
    AssertionCapture capture;
    FollowWorld world;
    // The tests pass the request's end mode through this byte of the goal location.
    world.request.Get()->m_goal.m_location.m_ownerByte = c.endMode;
    ScriptedSelectIdle service;
    if (c.service) world.registry.RegisterInterface("IMovementSelectIdle", &service);
    PathFollowerUpdateContext context = world.Context(0);
    PathFollowerStatePlayIdle state;
    QXTSmartPointer<MovementEndIdle> idle = EndIdle("IdleWave", {0, 10, 0});
    // The actor faces +Y at the origin: the idle ends at (0, 10, 0).
    state.init(context, idle, {c.endDistance, 10, 0}, 100.0f, MovementIdleListenerPointer());
    EXPECT_EQ(state.m_playState, c.playState) << c.endDistance;
    EXPECT_EQ(bool(state.m_idle), c.service);
    EXPECT_EQ(idle->placement.targetPosition, c.moved ? NiPoint3(0, 10, 0) : NiPoint3(5, 5, 5)) << c.endDistance;
    EXPECT_EQ(service.m_played.size(), c.service ? 1u : 0u);
    MovementPlan plan;
    // Update answers 0 while the idle plays and 1 when there was no service to play it. The plan's
    // translation weight stays 0 in both cases, so this state asks for no movement of its own.
    EXPECT_EQ(state.Update(context, plan), c.service ? 0u : 1u);
    EXPECT_EQ(plan.translationWeight, 0.0f);
    EXPECT_TRUE(capture.Reports().empty());
  }
}

// A wrong name or a message that was not expected is reported, but the state still drops its idle
// and ends, so the follower cannot hang on it. In the last row nothing was started, so two reports
// come and the name is not complained about as well.
TEST(PathFollowerStatePlayIdle, ItsEndIsCheckedAndFinishesWhateverWasReported) {
  struct Case {
    bool play;
    const char* doneName;
    std::vector<std::pair<int, std::string>> reports;
  } const cases[] = {
      {true, "IdleWave", {}},
      {true, "IdleBow", {{129, "Wrong idle event name"}}},
      {false, "IdleWave", {{127, "Wrong state"}, {128, "NULL Idle, yet we received a message that it was done"}}},
  };
  for (const Case& c : cases) {
    FollowWorld world;
    ScriptedSelectIdle service;
    world.registry.RegisterInterface("IMovementSelectIdle", &service);
    PathFollowerUpdateContext context = world.Context(0);
    PathFollowerStatePlayIdle state;
    if (c.play) state.initInPlace(context, EndIdle("IdleWave", {0, 1, 0}), MovementIdleListenerPointer());
    // Made after initInPlace, so that the reports compared below are those of OnIdleDone alone.
    AssertionCapture capture;
    state.OnIdleDone(c.doneName);
    EXPECT_EQ(Lines(capture), c.reports) << c.doneName;
    EXPECT_EQ(state.m_playState, 2u);
    EXPECT_FALSE(state.m_idle);
    MovementPlan plan;
    EXPECT_EQ(state.Update(context, plan), 1u);
  }
  // A missing idle is reported and nothing is played through it.
  FollowWorld world;
  ScriptedSelectIdle service;
  world.registry.RegisterInterface("IMovementSelectIdle", &service);
  PathFollowerUpdateContext context = world.Context(0);
  PathFollowerStatePlayIdle state;
  AssertionCapture capture;
  // A null idle gives one report, leaves the service untouched and puts the state at 2, finished.
  state.init(context, QXTSmartPointer<MovementEndIdle>(), {0, 0, 0}, 0, MovementIdleListenerPointer());
  EXPECT_EQ(Lines(capture), (std::vector<std::pair<int, std::string>>{{61, "NULL Idle Data"}}));
  EXPECT_TRUE(service.m_played.empty());
  EXPECT_EQ(state.m_playState, 2u);
  // A play state outside those used above is reported and Update answers 0, so the state goes on.
  // The same capture still holds the report from init, which is why only the last one is looked
  // at.
  state.m_playState = 7;
  MovementPlan plan;
  EXPECT_EQ(state.Update(context, plan), 0u);
  EXPECT_EQ(capture.Reports().back().m_line, 112);
  state.m_playState = 1;  // playing, with no idle held
  EXPECT_EQ(state.Update(context, plan), 1u);
  EXPECT_EQ(capture.Reports().back().m_line, 102);
}

// The rows with heading 1.0 are further from the wanted heading 0 than the tolerance of 0.1, so
// the state keeps turning; at heading 0 it is done at once. A registered query state with
// m_faceMovement true does not stop the turn.
TEST(PathFollowerStateTurnToAngle, TurnsUntilFacingUnlessTheFacingIsHeldElsewhere) {
  struct Case {
    bool queryState, faceMovement;
    float heading;
    uint32_t result;
  } const cases[] = {
      {true, false, 0.0f, 1},  // the actor state's face target decides
      {false, true, 1.0f, 0},  {true, true, 1.0f, 0},
      {false, true, 0.0f, 1},  // already facing
  };
  for (const Case& c : cases) {
    AssertionCapture capture;
    FollowWorld world;
    world.state.m_angles = {0, 0, c.heading};
    TestQueryState query;
    query.m_faceMovement = c.faceMovement;
    // Without this registration the state finds no query state, and the row's faceMovement has no
    // effect.
    if (c.queryState) world.registry.RegisterInterface("IMovementQueryState", &query);
    PathFollowerUpdateContext context = world.Context(0);
    MovementFaceTarget target;
    target.m_kind = MovementFaceTarget::kHeading;
    target.m_tolerance = 0.1f;
    PathFollowerStateTurnToAngle state;
    state.init(target);
    MovementPlan plan;
    EXPECT_EQ(state.Update(context, plan), c.result);
    // Turning is written as a full-weight translation at speed 0 with the wanted heading, so the
    // actor turns on the spot, and the movement parameters come from the request's extension. A
    // finished update leaves the plan's weights at 0.
    if (c.result == 0) {
      EXPECT_EQ(plan.angleWeight, 0.5f);
      EXPECT_EQ(plan.translationWeight, 1.0f);
      EXPECT_EQ(plan.translation.m_speed, 0.0f);
      EXPECT_NEAR(plan.translation.m_angles.z, 0.0f, 1e-6f);
      EXPECT_EQ(plan.parameterWeight, 1.0f);
      EXPECT_EQ(plan.parameters.Get(), world.request->m_extension.Get());
    } else {
      EXPECT_EQ(plan.translationWeight, 0.0f);
      EXPECT_EQ(plan.angleWeight, 0.0f);
    }
    EXPECT_TRUE(capture.Reports().empty());
  }
  // One capture spans init and Update: the default target is reported by init, then Update reports
  // the missing request and the target again. It ends the state without writing a translation.
  AssertionCapture capture;
  FollowWorld world;
  PathFollowerUpdateContext context = world.Context(0, true, false);
  PathFollowerStateTurnToAngle state;
  state.init(MovementFaceTarget());
  MovementPlan plan;
  EXPECT_EQ(state.Update(context, plan), 1u);
  EXPECT_EQ(plan.translationWeight, 0.0f);
  EXPECT_EQ(Lines(capture), (std::vector<std::pair<int, std::string>>{
                                {46, "Invalid face target"},
                                {57, "PathFollower in Follow Path State but has no pathing request"},
                                {58, "Invalid face target"}}));
}

// The path's parameters run from 0 to 2, so -0.5 and 2.5 fall outside on either side, each with
// its own report. With path and request both missing the two reports share one text and differ
// only in m_line. In every row the members still take the values passed in.
TEST(PathFollowerStateFollowToParameter, InitReportsBadInputAndStoresItAllTheSame) {
  struct Case {
    float end;
    bool path, request;
    std::vector<std::pair<int, std::string>> reports;
  } const cases[] = {
      {1.0f, true, true, {}},
      {-0.5f, true, true, {{69, "Invalid end parameter"}}},
      {2.5f, true, true, {{70, "Invalid end parameter"}}},
      {1.0f, false, false, {{67, "NULL Path passed in to init()"}, {68, "NULL Path passed in to init()"}}},
  };
  for (const Case& c : cases) {
    FollowWorld world;
    PathFollowerUpdateContext context = world.Context(0, c.path, c.request);
    PathFollowerStateFollowToParameter state;
    AlwaysHolds condition;
    AssertionCapture capture;
    state.init(context, c.end, 3.0f, 1.5f, &condition);
    EXPECT_EQ(Lines(capture), c.reports) << c.end;
    EXPECT_EQ(state.m_endParameter, c.end);
    EXPECT_EQ(state.m_stopSpeed, 3.0f);
    EXPECT_EQ(state.m_stopParameter, 1.5f);
    EXPECT_EQ(state.m_condition, &condition);
  }
}

// The expected direction is W times the unit vector to the look-ahead point plus (1 - W) times the
// path direction, and the rows fit W = distance / 4, capped at 1. For distance 3 that is 0.75 x
// (0.707, 0.707) + 0.25 x (0, 1) = (0.530, 0.780), which is not scaled back to length 1.
TEST(PathFollowerStateFollowToParameter, BlendsTheLookAheadPointWithThePathDirection) {
  // The actor stands off the path beside its closest point (0, 50): the
  // look-ahead point lies as far ahead, sqrt(2) x offset from the actor.
  const float w = 0.75f;
  const float s = std::sqrt(0.5f);
  struct Case {
    float offset;
    NiPoint3 direction;  // before it becomes angles
  } const cases[] = {
      {3.0f * s, {w * s + 0.0f, w * s + (1 - w), 0}},  // 3 from the look-ahead point: W = 0.75
      {4.0f * s, {s, s, 0}},                           // 4: W = 1
      {6.0f * s, {s, s, 0}},
      {0.0f, {0, 1, 0}},  // at the look-ahead point: the path direction alone
  };
  for (const Case& c : cases) {
    AssertionCapture capture;
    FollowWorld world;
    world.state.m_position = {-c.offset, 50, 0};
    PathFollowerUpdateContext context = world.Context(0.5f);
    NiPoint3 direction;
    // Called directly so that the blended vector can be checked before Update turns it into
    // angles.
    ASSERT_TRUE(PathFollowerStateFollowToParameter::ComputeFollowDirection(context, direction));
    EXPECT_NEAR(direction.x, c.direction.x, 2e-3f) << c.offset;
    EXPECT_NEAR(direction.y, c.direction.y, 2e-3f) << c.offset;
    PathFollowerStateFollowToParameter state;
    state.init(context, 1.0f, 2.0f, 1.5f, nullptr);
    MovementPlan plan;
    EXPECT_EQ(state.Update(context, plan), 0u);
    EXPECT_EQ(plan.translationWeight, 1.0f);
    // Headings are measured from +Y towards +X, hence atan2(x, y) with x first: (0, 1) gives 0,
    // (0.707, 0.707) gives about 0.785 and the blended (0.530, 0.780) about 0.597.
    EXPECT_NEAR(plan.translation.m_angles.z, std::atan2(c.direction.x, c.direction.y), 3e-3f);
    EXPECT_EQ(plan.translation.m_speed, 1.5f);
    EXPECT_EQ(plan.parameterWeight, 1.0f);
    EXPECT_EQ(plan.parameters.Get(), world.request->m_extension.Get());
    EXPECT_EQ(plan.angleWeight, 0.5f);
    EXPECT_EQ(plan.angles, NiPoint3(FLT_MAX, FLT_MAX, FLT_MAX));
    EXPECT_TRUE(plan.hasPredictedGoal);
    EXPECT_NEAR(plan.predictedGoal[0], 100.0f, 0.5f);  // from 0.5 to the stop at 1.5
    // The stop speed given to init, next to the distance left to the stop.
    EXPECT_EQ(plan.predictedGoal[1], 2.0f);
    EXPECT_FALSE(plan.predictedGoalFlag);
    EXPECT_TRUE(capture.Reports().empty());
  }
}

// GetPathDirection returns the path's tangent when it points the same way as the reference
// direction. When the reference points against it, the result is the direction to a point 10
// further along the path. The test works out both vectors itself and passes first the tangent,
// then its opposite.
TEST(PathFollowerStateFollowToParameter, ThePathDirectionAgreesWithTheReferenceOrLooksAlong) {
  // A bend from +Y to +X: the tangent and the way to the point 10 ahead differ.
  QXTSmartPointer<QXPathingSolution> bend(QXPathingSolution::Create());
  bend.Get()->AppendPathNode(At({0, 0, 0}), {0, 100, 0});
  bend.Get()->AppendPathNode(At({100, 100, 0}), {100, 0, 0});
  const float p = 0.3f;
  NiPoint3 point, tangent, ahead;
  bend->GetPositionAtParam(p, point);
  bend->GetTangentAtParam(p, tangent);
  // The curve's tangent carries a length, while the directions compared below have length 1.
  tangent.Unitize();
  float found;
  ASSERT_TRUE(bend->FindPointAtDistance(p, 10.0f, true, found, ahead, 0.01f));
  NiPoint3 along = ahead - point;
  along.Unitize();
  NiPoint3 out;
  ASSERT_TRUE(PathFollowerStateFollowToParameter::GetPathDirection(*bend.Get(), tangent, p, point, out));
  EXPECT_NEAR(out.x, tangent.x, 1e-5f);
  EXPECT_NEAR(out.y, tangent.y, 1e-5f);
  ASSERT_TRUE(PathFollowerStateFollowToParameter::GetPathDirection(*bend.Get(), -tangent, p, point, out));
  EXPECT_NEAR(out.x, along.x, 1e-5f);
  EXPECT_NEAR(out.y, along.y, 1e-5f);
  // Checks the bend itself: were the two directions alike, the expectations above could not tell
  // which one was returned.
  EXPECT_GT(std::fabs(along.x - tangent.x), 1e-2f);
  AssertionCapture capture;
  // A path without nodes has no direction to give: the call reports it and returns false.
  QXTSmartPointer<QXPathingSolution> empty(QXPathingSolution::Create());
  EXPECT_FALSE(PathFollowerStateFollowToParameter::GetPathDirection(*empty.Get(), tangent, 0, point, out));
  EXPECT_EQ(capture.Reports().back().m_line, 147);
}

TEST(PathFollowerStateFollowToParameter, ConditionsAndMissingPiecesEndOrHoldTheFollow) {
  FollowWorld world;
  AlwaysHolds holds;
  {
    PathFollowerUpdateContext context = world.Context(0.5f);
    PathFollowerStateFollowToParameter state;
    state.init(context, 1.0f, 0.0f, 1.5f, &holds);
    MovementPlan plan;
    // A condition that holds ends the state before anything is written to the plan, so the last
    // update gives no translation.
    EXPECT_EQ(state.Update(context, plan), 1u);
    EXPECT_EQ(plan.translationWeight, 0.0f);
  }
  AssertionCapture capture;
  PathFollowerUpdateContext context = world.Context(0.5f, false, false);
  PathFollowerStateFollowToParameter state;
  MovementPlan plan;
  // This state was never given to init. The missing request is reported before the missing path,
  // and the state ends instead of reading through either.
  EXPECT_EQ(state.Update(context, plan), 1u);
  EXPECT_EQ(plan.translationWeight, 0.0f);
  const auto reports = Lines(capture);
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0], std::make_pair(232, std::string("PathFollower in Follow Path State but has no pathing request")));
  EXPECT_EQ(reports[1], std::make_pair(233, std::string("PathFollower in Follow Path State but has no solution")));
  // End mode 1 measures to the last node.
  world.request.Get()->m_goal.m_location.m_ownerByte = 1;
  PathFollowerUpdateContext toEnd = world.Context(0.5f);
  state.init(toEnd, 1.0f, 0.0f, 1.0f, nullptr);
  // From parameter 0.5 the last node at 2.0 is 150 units away; the stop parameter 1.0 passed to
  // init would have given only 50.
  EXPECT_NEAR(state.GetDistanceToStop(toEnd), 150.0f, 0.5f);
}

// Unlike the follow state, this one writes its translation even on the update in which its
// condition ends it. A negative speed is reported but passed on unchanged, and the state goes on.
TEST(PathFollowerStateHoldDirection, WritesItsTranslationEveryUpdate) {
  struct Case {
    bool condition;
    float speed;
    uint32_t result;
    int report;
  } const cases[] = {{false, 2.0f, 0, 0}, {true, 2.0f, 1, 0}, {false, -1.0f, 0, 79}};
  for (const Case& c : cases) {
    FollowWorld world;
    PathFollowerUpdateContext context = world.Context(0.5f);
    AlwaysHolds holds;
    PathFollowerStateHoldDirection state;
    EXPECT_EQ(state.m_direction.m_speed, 0.0f);
    state.init({0, 0, 0.5f}, c.speed, c.condition ? &holds : nullptr);
    // Made after init, so the report counted in the negative-speed row comes from Update.
    AssertionCapture capture;
    MovementPlan plan;
    EXPECT_EQ(state.Update(context, plan), c.result);
    EXPECT_EQ(plan.translationWeight, 1.0f);
    EXPECT_EQ(plan.translation.m_angles, NiPoint3(0, 0, 0.5f));
    EXPECT_EQ(plan.translation.m_speed, c.speed);
    EXPECT_EQ(plan.parameterWeight, 1.0f);
    EXPECT_EQ(capture.Reports().size(), c.report != 0 ? 1u : 0u);
    if (c.report != 0) EXPECT_EQ(capture.Reports()[0].m_line, c.report);
  }
}

// Speed 4 counts as nearly stopped, 50 does not. Being 0.05 short is enough for the parameter only
// when nearly stopped, and 0.5 short is not enough even then. In end mode 1 the end is the last
// node at 2.0: at 1.5 the actor has not reached it at speed 50, but counts as there at speed 4.
TEST(PathFollowerConditions, HoldAtTheirParameterOrWhenNearlyStopped) {
  struct Case {
    float parameter, current, speed;
    uint8_t endMode;
    bool reachParameter, reachEnd, stopped;
  } const cases[] = {
      {1.0f, 1.0f, 50.0f, 0, true, true, false},    // exactly there
      {1.0f, 0.95f, 4.0f, 0, true, false, true},    // 0.05 short, nearly stopped
      {1.0f, 0.95f, 50.0f, 0, false, false, false},  // 0.05 short, moving
      {1.0f, 0.5f, 4.0f, 0, false, false, true},
      {1.0f, 1.5f, 50.0f, 1, true, false, false},   // end mode 1: not at the last node yet
      {1.0f, 2.0f, 50.0f, 1, true, true, false},
      {1.0f, 1.5f, 4.0f, 1, true, true, true},
  };
  for (const Case& c : cases) {
    FollowWorld world;
    world.state.m_speed = c.speed;
    // Standing 30 units beside the path keeps the actor more than a unit from the parameter's
    // point, so the nearness rule checked at the end of this test cannot decide a row.
    world.state.m_position = {30, c.current * 100.0f, 0};
    world.request.Get()->m_goal.m_location.m_ownerByte = c.endMode;
    PathFollowerUpdateContext context = world.Context(c.current);
    Conditions conditions;
    conditions.reachParameter.m_parameter = c.parameter;
    conditions.reachEnd.m_parameter = c.parameter;
    EXPECT_EQ(conditions.reachParameter.Evaluate(context), c.reachParameter) << c.current << " " << c.speed;
    EXPECT_EQ(conditions.reachEnd.Evaluate(context), c.reachEnd) << c.current << " " << c.speed;
    EXPECT_EQ(conditions.stopped.Evaluate(context), c.stopped) << c.speed;
  }
  // Nearly stopped within a unit of the parameter's point.
  FollowWorld world;
  world.state.m_speed = 1.0f;
  // The point of parameter 1.0 is (0, 100, 0), about 0.71 away. The current parameter 0.5 is far
  // too low by itself, as the fourth row shows, so the condition holds through nearness alone.
  world.state.m_position = {0.5f, 100.5f, 0};
  PathFollowerUpdateContext context = world.Context(0.5f);
  PathFollowerConditionReachParameter near;
  near.m_parameter = 1.0f;
  EXPECT_TRUE(near.Evaluate(context));
}

// The four states share one stream and have to be loaded in the order they were saved. Index -1
// stands for a state without a condition.
TEST(PathFollowerStates, SaveAndLoadWithTheirConditionIndex) {
  Conditions conditions;
  for (int32_t index : {0, 1, 2, -1}) {
    PathFollowerCondition* condition = conditions.At(index);
    StringMemoryStream stream;
    PathFollowerStateFollowToParameter follow;
    follow.m_endParameter = 1.25f;
    follow.m_stopSpeed = 3.0f;
    follow.m_stopParameter = 1.75f;
    follow.m_condition = condition;
    PathFollowerStateHoldDirection hold;
    hold.init({0.1f, 0.2f, 0.3f}, 4.0f, condition);
    PathFollowerStateTurnToAngle turn;
    turn.m_target.m_kind = MovementFaceTarget::kPoint;
    turn.m_target.m_point = {1, 2, 3};
    turn.m_target.m_tolerance = 0.25f;
    PathFollowerStatePlayIdle play;
    play.m_idle = EndIdle("IdleWave", {0, 1, 0});
    play.m_playState = 1;
    ASSERT_TRUE(follow.Save(stream, conditions));
    ASSERT_TRUE(hold.Save(stream, conditions));
    ASSERT_TRUE(turn.Save(stream, conditions));
    ASSERT_TRUE(play.Save(stream, conditions));
    // Three floats and the index; four floats and the index.
    EXPECT_EQ(stream.m_bytes.substr(12, 4), std::string(reinterpret_cast<const char*>(&index), 4));
    EXPECT_EQ(stream.m_bytes.substr(32, 4), std::string(reinterpret_cast<const char*>(&index), 4));
    PathFollowerStateFollowToParameter follow2;
    // Set beforehand so that loading index -1 has to clear it; a condition left in place would
    // fail the comparison below.
    follow2.m_condition = &conditions.stopped;
    PathFollowerStateHoldDirection hold2;
    PathFollowerStateTurnToAngle turn2;
    PathFollowerStatePlayIdle play2;
    ASSERT_TRUE(follow2.Load(stream, conditions));
    ASSERT_TRUE(hold2.Load(stream, conditions));
    ASSERT_TRUE(turn2.Load(stream, conditions));
    ASSERT_TRUE(play2.Load(stream, conditions));
    // Nothing left over means that the loads together read as many bytes as the saves wrote.
    EXPECT_EQ(stream.GetBytesLeft(), 0u);
    EXPECT_EQ(follow2.m_endParameter, 1.25f);
    EXPECT_EQ(follow2.m_stopSpeed, 3.0f);
    EXPECT_EQ(follow2.m_stopParameter, 1.75f);
    EXPECT_EQ(follow2.m_condition, condition) << index;
    EXPECT_EQ(hold2.m_direction.m_angles, NiPoint3(0.1f, 0.2f, 0.3f));
    EXPECT_EQ(hold2.m_direction.m_speed, 4.0f);
    EXPECT_EQ(hold2.m_condition, condition);
    EXPECT_EQ(turn2.m_target.m_kind, uint32_t(MovementFaceTarget::kPoint));
    EXPECT_EQ(turn2.m_target.m_point, NiPoint3(1, 2, 3));
    ASSERT_TRUE(play2.m_idle);
    EXPECT_STREQ(play2.m_idle->info.eventName.c_str(), "IdleWave");
    EXPECT_EQ(play2.m_idle->placement.valid, 0u);  // only the name survives
    EXPECT_EQ(play2.m_playState, 1u);
  }
  // No idle held: the flag byte 0 and the play state.
  StringMemoryStream stream;
  PathFollowerStatePlayIdle play;
  play.m_playState = 2;
  ASSERT_TRUE(play.Save(stream, conditions));
  // The length is given because the text begins with a zero byte and would otherwise end there.
  // The play state follows the flag as four bytes, lowest first.
  EXPECT_EQ(stream.m_bytes, std::string("\0\2\0\0\0", 5));
}

}  // namespace
