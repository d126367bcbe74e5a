/*
 * Steers an actor along a path by filling a movement plan at each update. Update lets the
 * condition end the state first; then ComputeFollowDirection picks a point ahead on the path and
 * blends the way to it with the path's own direction from GetPathDirection, and GetDistanceToStop
 * tells the planner how much path is left. Places on the path are float parameters, with the last
 * node at the node count minus one. The condition is only pointed to and must outlive its use
 * here.
 */
#include "QXPathfinding/PathFollowerStateFollowToParameter.h"

#include <cfloat>
#include <cmath>

#include "QXCore/QXAssert.h"
#include "QXMain/Setting.h"
#include "QXPathfinding/IMovementState.h"
#include "QXPathfinding/MovementParameters.h"
#include "QXPathfinding/MovementPlan.h"
#include "QXPathfinding/PathFollowerCondition.h"
#include "QXPathfinding/PathFollowerConditionTable.h"
#include "QXPathfinding/PathFollowerUpdateContext.h"
#include "QXPathfinding/QXPathfindingSettings.h"
#include "QXPathfinding/QXPathingStreamRead.h"
#include "QXPathfinding/QXPathingStreamWrite.h"

namespace {

const char kFollowSource[] = "QXPathfinding\\PathFollowerStateFollowToParameter";
const char kFollowTypesSource[] = "QXPathfinding\\MovementTypes";
// 0.1 squared: shorter horizontal directions count as none.
const float kMinDirectionSquared = 0.1f * 0.1f;
// How far along the path a direction is looked for when the tangent does not serve.
constexpr float kDirectionLookDistance = 10.0f;
// How close to the distance asked a point along the path is taken.
constexpr float kPointTolerance = 0.01f;

float FollowHorizontalLength(const NiPoint3& v) { return std::sqrt(v.x * v.x + v.y * v.y); }

}  // namespace

void PathFollowerStateFollowToParameter::init(PathFollowerUpdateContext& context, float endParameter,
                                              float stopSpeed, float stopParameter,
                                              PathFollowerCondition* condition) {
  if (!context.path) ReportAssertionFailure(kFollowSource, 67, "NULL Path passed in to init()");
  if (!context.request) ReportAssertionFailure(kFollowSource, 68, "NULL Path passed in to init()");
  if (!(endParameter >= 0.0f)) ReportAssertionFailure(kFollowSource, 69, "Invalid end parameter");
  if (context.path) {
    const uint32_t lastIndex = context.GetPath()->GetPathNodeCount() - 1u;
    // With four nodes the last index is 3, so 3 is accepted and 3.5 is reported.
    if (endParameter > float(lastIndex)) ReportAssertionFailure(kFollowSource, 70, "Invalid end parameter");
  }
  m_endParameter = endParameter;
  m_stopSpeed = stopSpeed;
  m_stopParameter = stopParameter;
  m_condition = condition;
}

float PathFollowerStateFollowToParameter::GetDistanceToStop(const PathFollowerUpdateContext& context) const {
  const QXPathingSolution* path = context.GetPath();
  if (path == nullptr) return 0.0f;
  if (context.GetEndMode() == 1) {
    const uint32_t count = path->GetPathNodeCount();
    if (count == 0) return 0.0f;
    const float last = float(count - 1);
    // The comparison keeps the two parameters in ascending order; at or past the last node nothing
    // is left to walk.
    return context.currentParameter < last ? path->GetDistanceBetween(context.currentParameter, last) : 0.0f;
  }
  // A stop that has already been passed leaves a distance of zero, not a negative one.
  if (m_stopParameter > context.currentParameter) {
    return path->GetDistanceBetween(context.currentParameter, m_stopParameter);
  }
  return 0.0f;
}

// Tries four sources in turn: the tangent, the chord to a point 10 units further on, the chord
// from a point 10 units back, and the way to the last node. The first that serves is made unit
// length. False means that no direction could be found, and out is then not to be used.
bool PathFollowerStateFollowToParameter::GetPathDirection(const QXPathingSolution& solution,
                                                          const NiPoint3& reference, float parameter,
                                                          const NiPoint3& point, NiPoint3& out) {
  // A solution without the nodes for a tangent leaves none.
  out = {0.0f, 0.0f, 0.0f};
  solution.GetTangentAtParam(parameter, out);
  // The tangent must have some horizontal length and must not point against the reference. A
  // tangent (1, 0, 0) with reference (-2, 1, 0) has a dot product of -2 and is passed over; a
  // product of zero is accepted.
  if (out.x * out.x + out.y * out.y > kMinDirectionSquared && out.Dot(reference) >= 0.0f) {
    out.Unitize();
    return true;
  }
  float found = 0.0f;
  NiPoint3 there;
  if (solution.FindPointAtDistance(parameter, kDirectionLookDistance, true, found, there, kPointTolerance)) {
    out = there - point;
    out.Unitize();
    return true;
  }
  if (solution.FindPointAtDistance(parameter, kDirectionLookDistance, false, found, there, kPointTolerance)) {
    // The operands are swapped against the forward case because this point lies behind, so both
    // chords point along the path.
    out = point - there;
    out.Unitize();
    return true;
  }
  const QXPathingNode* last = solution.GetPathNodeCount() != 0 ? solution.GetLastPathNode() : nullptr;
  if (last == nullptr) {
    ReportAssertionFailure(kFollowSource, 147,
                           "Path doesn't have any nodes, why are we even in the Path Following state?");
    return false;
  }
  out = last->m_location.m_position - point;
  // Closer than 0.1 to the last node, height included, the difference is too short to give a
  // direction.
  if (out.SqrLength() < kMinDirectionSquared) return false;
  out.Unitize();
  return true;
}

// Looks as far ahead along the path as the actor is away from it, so a distant actor joins at a
// slant. On a straight path, 30 units off means aiming 30 units past the closest point, at 45
// degrees. The path and closestPoint must be set, as both are dereferenced at once; Update has
// tested the path. The result is not unit length, which is enough for SetFromDirection because it
// uses only ratios.
bool PathFollowerStateFollowToParameter::ComputeFollowDirection(const PathFollowerUpdateContext& context,
                                                                NiPoint3& out) {
  const QXPathingSolution& path = *context.GetPath();
  NiPoint3 u = *context.closestPoint - context.position;
  u.z = 0.0f;
  const float distance = FollowHorizontalLength(u);
  // The search's answer is not looked at, so both values start at the closest point as something
  // to go on with.
  NiPoint3 ahead = *context.closestPoint;
  float aheadParameter = context.currentParameter;
  path.FindPointAtDistance(context.currentParameter, distance, true, aheadParameter, ahead, kPointTolerance);
  NiPoint3 direction(0.0f, 0.0f, 0.0f);
  if (GetPathDirection(path, ahead - context.position, aheadParameter, ahead, direction)) {
    NiPoint3 v = ahead - context.position;
    v.z = 0.0f;
    const float length = FollowHorizontalLength(v);
    // This near the point the path's direction is taken alone, which also keeps the division by
    // length away from zero.
    if (length > 0.1f) {
      const float reach =
          context.movementState->GetRadius() * QXPathfindingSettings::DistFromPathForFollowingRadiusMult().GetFloat();
      // The pull towards the point grows with distance. With a reach of 40 and a length of 10 the
      // weight is 0.25: a quarter of the unit vector to the point plus three quarters of the path
      // direction. From 40 on the actor heads straight for the point. A reach of zero counts as
      // full weight.
      float weight = reach > 0.0f ? length / reach : 1.0f;
      weight = weight < 0.0f ? 0.0f : (weight > 1.0f ? 1.0f : weight);
      out = v * (weight / length) + direction * (1.0f - weight);
    } else {
      out = direction;
    }
    return true;
  }
  // With no path direction the actor goes back to the closest point if it is more than 0.1 away
  // horizontally; otherwise there is nowhere to go and Update ends the state.
  if (u.x * u.x + u.y * u.y > kMinDirectionSquared) {
    out = u;
    return true;
  }
  return false;
}

uint32_t PathFollowerStateFollowToParameter::Update(PathFollowerUpdateContext& context, MovementPlan& plan) {
  if (!context.request) {
    ReportAssertionFailure(kFollowSource, 232, "PathFollower in Follow Path State but has no pathing request");
  }
  if (!context.path) {
    ReportAssertionFailure(kFollowSource, 233, "PathFollower in Follow Path State but has no solution");
  }
  // Nothing to follow: plan nothing and let the follower move on.
  if (!context.request || !context.path) return 1;
  // Comes before any write to the plan, so a finished state leaves the plan untouched.
  if (m_condition != nullptr && m_condition->Evaluate(context)) return 1;
  // A path without nodes does not end the state; it plans nothing and asks again at the next
  // update.
  if (context.GetPath()->GetPathNodeCount() == 0) return 0;
  NiPoint3 direction;
  if (!ComputeFollowDirection(context, direction)) return 1;
  MovementParameters* parameters = context.GetParameters();
  const float speed = parameters != nullptr ? parameters->GetSpeed() : 0.0f;
  if (speed < 0.0f) ReportAssertionFailure(kFollowTypesSource, 79, "MovementVector - Negative Speed");
  plan.translationWeight = 1.0f;
  plan.translation.SetFromDirection(direction);
  // SetFromDirection sets only the angles, so the speed has to be written separately. This goes
  // past SetSpeed and its check, which is why the sign is tested above.
  plan.translation.m_speed = speed;
  plan.parameterWeight = 1.0f;
  plan.parameters = parameters;
  plan.angleWeight = 0.5f;
  plan.angles = {FLT_MAX, FLT_MAX, FLT_MAX};
  plan.predictedGoal[0] = GetDistanceToStop(context);
  plan.predictedGoal[1] = m_stopSpeed;
  plan.hasPredictedGoal = true;
  // True when the distance was measured to the path's last node, false when it was measured to
  // m_stopParameter.
  plan.predictedGoalFlag = context.GetEndMode() == 1;
  return 0;
}

bool PathFollowerStateFollowToParameter::Save(QXPathingStreamWrite& stream,
                                              const PathFollowerConditionTable& conditions) const {
  // Load reads in this same order, so the two must change together. The first failed write skips
  // the rest.
  return stream.WriteFloat(m_endParameter) && stream.WriteFloat(m_stopSpeed) && stream.WriteFloat(m_stopParameter) &&
         conditions.SaveCondition(stream, m_condition);
}

bool PathFollowerStateFollowToParameter::Load(QXPathingStreamRead& stream,
                                              const PathFollowerConditionTable& conditions) {
  const bool ok = stream.ReadFloat(&m_endParameter) && stream.ReadFloat(&m_stopSpeed) &&
                  stream.ReadFloat(&m_stopParameter);
  if (!ok) {
    // Some floats may already be overwritten by now. Clearing the pointer keeps a condition from
    // before the load from being used with them.
    m_condition = nullptr;
    return false;
  }
  return conditions.LoadCondition(stream, m_condition);
}
