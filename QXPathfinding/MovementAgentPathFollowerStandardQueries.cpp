// The path follower's answers about its path, its end facing and the idles
// it chooses for the start and the end of the path.

#include <cfloat>
#include <cmath>

#include "Platform/Gamebryo/NiMatrix3.h"
#include "QXCore/QXAssert.h"
#include "QXCore/QXMathConstants.h"
#include "QXCore/QXReadWriteLock.h"
#include "QXMain/Setting.h"
#include "QXPathfinding/MovementTimeOfImpact.h"
#include "QXPathfinding/IMovementInterfaceRegistry.h"
#include "QXPathfinding/IMovementQueryActorAvoidance.h"
#include "QXPathfinding/IMovementQueryState.h"
#include "QXPathfinding/IMovementSelectIdle.h"
#include "QXPathfinding/IMovementState.h"
#include "QXPathfinding/MovementAgentPathFollowerStandard.h"
#include "QXPathfinding/MovementMessageActivateDoor.h"
#include "QXPathfinding/MovementParameters.h"
#include "QXPathfinding/MovementSelectIdleUtils.h"
#include "QXPathfinding/MovementUtils.h"
#include "QXPathfinding/PathFollowerUpdateContext.h"
#include "QXPathfinding/QXPathfindingSettings.h"


namespace {

// How close to the distance asked a point along the path is taken.
constexpr float kPointTolerance = 0.01f;

// Looks a service up by name and casts it to the interface asked for. A null registry, which is
// what m_registry starts as, an unknown name that yields null and an object of another type all
// come back as null, so callers need to test only the result.
template <class Interface>
Interface* QueryService(IMovementInterfaceRegistry* registry, const char* name) {
  return registry != nullptr ? dynamic_cast<Interface*>(registry->QueryInterface(name)) : nullptr;
}

// Brings an angle in radians into the range from minus pi to pi by whole turns, so that a
// difference of two headings is the short way round. Headings of 3.0 and -3.0 differ by 6.0, which
// wraps to about -0.28.
float WrapQueryAngle(float angle) {
  while (angle > QXMath::kPi) angle -= 2.0f * QXMath::kPi;
  while (angle < -QXMath::kPi) angle += 2.0f * QXMath::kPi;
  return angle;
}

}  // namespace

// Finished is wider than IsComplete: it also covers having no path at all, having reached the
// path's end and running on at an end speed. A Complete state that did not come from reaching the
// goal is complete but not finished.
bool MovementAgentPathFollowerStandard::IsFinished() const {
  QXReadLockHold hold(m_lock);
  if (m_state == kIdle || m_state == kPathEndReached) return true;
  // Complete at the end of a path that reaches the goal (not after a stop or
  // a clear): the path manager completes it rather than dropping it.
  if (m_state == kComplete && m_reachedGoal) return true;
  // An actor that is to arrive moving never comes to rest, so holding the end speed counts as
  // finished. That applies only on the last section, since on an earlier one there is still path
  // to come.
  return m_state == kHoldingEndSpeed && m_request && m_path && m_request->m_goal.m_endSpeed > 0.0f &&
         m_path->IsLastSection();
}

bool MovementAgentPathFollowerStandard::IsComplete() const {
  QXReadLockHold hold(m_lock);
  return m_state == kComplete;
}

bool MovementAgentPathFollowerStandard::IsActive() const {
  QXReadLockHold hold(m_lock);
  // The range test depends on the numeric order of the State values: it takes in 1 to 7 and leaves
  // out settling, complete, path end reached and the two waiting states. A state inserted or
  // renumbered within that range changes the answer here.
  return (m_state >= kNewPath && m_state <= kTurningToEndFacing) || m_state == kHoldingEndSpeed ||
         m_state == kSectionDone || m_state == kFollowingToStop;
}

bool MovementAgentPathFollowerStandard::IsMovingOnPath() const {
  QXReadLockHold hold(m_lock);
  return m_state == kFollowingPath || m_state == kFollowingToStop;
}

// Gives the place and radius that count as arriving. The outputs are written only when it returns
// true.
bool MovementAgentPathFollowerStandard::GetPathEndPoint(NiPoint3& point, float& radius) const {
  QXReadLockHold hold(m_lock);
  // As in the other path queries, m_path is used below without a null test of its own, so
  // IsFollowing has to be false whenever there is no path.
  if (!IsFollowing()) return false;
  if (!m_request) {
    ReportAssertionFailure(kSource, 2603, "PathFollowerStandard - state if following path, but no request?");
    return false;
  }
  const QXPathingNode* last = m_path->GetLastPathNode();
  const QXPathingGoal& goal = m_request->m_goal;
  const bool unspecified = (goal.m_location.m_flags & QXPathingLocation::kNoFixedPlace) != 0;
  // The last node stands in for the goal whenever the path itself fixes where this walk ends: it
  // reaches the goal, it is one section of a longer route, it stops at a door or a link, or the
  // goal has no fixed place. Otherwise the goal's own position and radius apply. A section that
  // ends midway therefore answers with its last node and a radius of 10.
  if (last != nullptr && (m_path->ReachesGoal() || !m_path->IsLastSection() || last->IsDoorNode() ||
                          m_path->EndsAtLink() || unspecified)) {
    point = last->m_location.m_position;
    radius = kNodeEndRadius;
  } else {
    point = goal.m_location.m_position;
    radius = goal.GetRadius();
  }
  return true;
}

bool MovementAgentPathFollowerStandard::GetDistanceToParameter(float parameter, float& distance) const {
  QXReadLockHold hold(m_lock);
  if (!IsFollowing()) return false;
  // Path parameters count in nodes, so 2.5 lies between nodes 2 and 3. A parameter at or behind
  // the actor gives a distance of 0 and still returns true; the result is never a negative
  // distance.
  distance = parameter > m_currentParameter ? m_path->GetDistanceBetween(m_currentParameter, parameter) : 0.0f;
  return true;
}

bool MovementAgentPathFollowerStandard::GetDistanceToEnd(float& distance) const {
  QXReadLockHold hold(m_lock);
  if (!IsFollowing() || !m_request) return false;
  const QXPathingSolution& path = *m_path.Get();
  // Node i sits at parameter i, so a path of 5 nodes ends at parameter 4. The subtraction needs a
  // path with at least one node.
  const float last = float(path.GetPathNodeCount() - 1);
  distance = last > m_currentParameter ? path.GetDistanceBetween(m_currentParameter, last) : 0.0f;
  // On the last section a path can stop short of the goal without ending at a link. The gap from
  // its last node to the goal is then added, so the distance covers the stretch beyond the path as
  // well.
  if (!path.ReachesGoal() && !path.EndsAtLink() && path.IsLastSection()) {
    const NiPoint3 d = m_request->m_goal.m_location.m_position - path.GetLastPathNode()->m_location.m_position;
    distance += std::fabs(d.z) < m_request->m_goal.m_parameter ? std::sqrt(d.x * d.x + d.y * d.y) : d.Length();
  }
  return true;
}

// Works out which way the actor should face at the end, either from the path's last node or from
// the goal, and returns false when no facing is asked for. It takes no lock itself; HasEndFacing
// and GetEndTurnTarget hold the read lock around it. A true result also means that m_request is
// set, which GetEndTurnTarget relies on.
bool MovementAgentPathFollowerStandard::BuildEndFacing(MovementFaceTarget& out) const {
  out = MovementFaceTarget();
  if (!m_request) return false;
  const QXPathingNode* last = IsFollowing() ? m_path->GetLastPathNode() : nullptr;
  // The last node decides the facing ahead of the goal's own heading mode when the path reaches
  // the goal, or when an earlier section ends at a door the actor has to go through.
  if (last != nullptr && (m_path->ReachesGoal() || (!m_path->IsLastSection() && last->IsDoorNode()))) {
    out.m_kind = MovementFaceTarget::kHeading;
    float doorHeading = 0.0f;
    const MovementMessageActivateDoor* door =
        last->IsDoorNode() ? static_cast<const MovementMessageActivateDoor*>(last->m_message.Get()) : nullptr;
    if (door != nullptr && door->m_door && door->m_door->GetThisSideHeading(doorHeading)) {
      // The door gives the heading of its near side, and the half turn reverses it. Without a door
      // message, a door or a heading from it, the path's tangent at the node is used instead.
      out.m_heading = doorHeading + QXMath::kPi;
    } else {
      // The x component comes first because headings are measured from the y axis towards the x
      // axis: a tangent of (0, 1) gives 0 and one of (1, 0) gives half pi.
      out.m_heading = std::atan2(last->m_tangent.x, last->m_tangent.y);
    }
    out.m_tolerance = QXPathfindingSettings::TeleportNodeAngleTolerance().GetFloat() * kDegrees;
    return true;
  }
  const QXPathingGoal& goal = m_request->m_goal;
  // One goal byte carries two settings: the low two bits are the end mode that GetDistanceToRadius
  // reads, and the heading mode sits above them, hence the shift by 2.
  const uint32_t mode = uint32_t(goal.m_location.m_ownerByte & QXPathingGoal::kHeadingModeMask) >> 2;
  if (mode == 0) return false;
  // The mode is stored as the kind without translation, so the goal's heading modes and the
  // MovementFaceTarget kinds must keep the same numbers.
  out.m_kind = mode;
  // m_target has two meanings: for a plain heading its x component is the angle, and for the other
  // modes the whole vector is the point to face.
  if (mode == MovementFaceTarget::kHeading) {
    out.m_heading = goal.m_target.x;
  } else {
    out.m_point = goal.m_target;
  }
  // The goal's angle limit is in degrees.
  out.m_tolerance = goal.m_parameter * kDegrees;
  return true;
}

bool MovementAgentPathFollowerStandard::HasEndFacing() const {
  QXReadLockHold hold(m_lock);
  MovementFaceTarget target;
  return BuildEndFacing(target);
}

bool MovementAgentPathFollowerStandard::GetEndTurnTarget(NiPoint3& angles) const {
  QXReadLockHold hold(m_lock);
  MovementFaceTarget target;
  if (!BuildEndFacing(target)) return false;
  // The angles are worked out from the goal's position and from zero angles, not from where the
  // actor is now, so the answer describes the facing at the end even while the actor is still far
  // away.
  target.ComputeFaceAngles(m_request->m_goal.m_location.m_position, NiPoint3(0.0f, 0.0f, 0.0f),
                           m_movementState->GetAimHeight(), angles);
  return true;
}

bool MovementAgentPathFollowerStandard::GetPointAtDistance(float distance, NiPoint3& point) const {
  QXReadLockHold hold(m_lock);
  if (!IsFollowing()) return false;
  float parameter = -1.0f;
  // Past the path's end the last node.
  m_path->FindPointAtDistance(m_currentParameter, distance, true, parameter, point, kPointTolerance);
  return true;
}

bool MovementAgentPathFollowerStandard::GetPointAtDistanceWithTangent(float distance, NiPoint3& point,
                                                                      NiPoint3& tangent) const {
  QXReadLockHold hold(m_lock);
  if (!IsFollowing()) return false;
  const QXPathingSolution& path = *m_path.Get();
  const float last = float(path.GetPathNodeCount() - 1);
  float parameter = -1.0f;
  path.FindPointAtDistance(m_currentParameter, distance, true, parameter, point, kPointTolerance);
  // Unlike GetPointAtDistance, this fails when the distance runs past the path's end. The small
  // margin absorbs rounding: with the last node at 4, a parameter of 4.00005 passes and 4.001 does
  // not. The point may already have been written by then, so callers should use it only on true.
  if (parameter > last + 0.0001f) return false;
  path.GetTangentAtParam(parameter, tangent);
  return true;
}

bool MovementAgentPathFollowerStandard::GetPointAhead(float time, NiPoint3& point) const {
  // Turns time into distance at the actor's present speed, so 200 units a second and half a second
  // look 100 units ahead. An actor standing still gets the point at its current parameter.
  return GetPointAtDistance(m_movementState->GetSpeed() * time, point);
}

bool MovementAgentPathFollowerStandard::GetPointAheadWithTangent(float time, NiPoint3& point,
                                                                 NiPoint3& tangent) const {
  return GetPointAtDistanceWithTangent(m_movementState->GetSpeed() * time, point, tangent);
}

// Finds the highest speed at which the actor can still take the bends ahead. It looks only as far
// as the actor needs to stop from its present speed, because a bend beyond that can still be
// handled in a later call.
bool MovementAgentPathFollowerStandard::GetSlowdownSpeed(float rotationSpeed, float angularAcceleration,
                                                         float deceleration, float maxRotationSpeed,
                                                         float& speed) const {
  QXReadLockHold hold(m_lock);
  // Written as negated comparisons so that a NaN limit is turned away together with zero and
  // negative ones.
  if (!IsFollowing() || !(maxRotationSpeed > 0.0f) || !(deceleration > 0.0f)) return false;
  float time = 0.0f, distance = 0.0f;
  MovementUtils::ComputeStoppingDistance(m_movementState->GetSpeed(), deceleration, time, distance);
  MovementUtils::LookAheadSpeed record;
  // The search starts from no limit. If nothing ahead lowers it, the caller gets FLT_MAX with a
  // true result and must read that as free to keep its speed.
  record.maximum = FLT_MAX;
  record.maxRotationSpeed = maxRotationSpeed;
  record.rotationSpeed = rotationSpeed;
  record.angularAcceleration = angularAcceleration;
  record.deceleration = deceleration;
  m_path->FindMaxSpeedAhead(record, m_currentParameter, distance);
  speed = record.maximum;
  return true;
}

bool MovementAgentPathFollowerStandard::GetDirectionToPath(const NiPoint3& position, float& parameter,
                                                           NiPoint3& point, NiPoint3& direction) const {
  QXReadLockHold hold(m_lock);
  if (!IsFollowing()) return false;
  const QXPathingSolution& path = *m_path.Get();
  // Movement mode 0 uses the search that takes height into account, and the other modes use the
  // plain nearest point. The parameter found goes only to the caller; m_currentParameter stays as
  // it was.
  if (m_movementState->GetMovementMode() == 0) {
    path.FindClosestPointWithinHeight(position, m_currentParameter, parameter, point);
  } else {
    path.FindClosestPoint(position, m_currentParameter, parameter, point);
  }
  NiPoint3 tangent;
  path.GetTangentAtParam(parameter, tangent);
  return PathFollowerStateFollowToParameter::GetPathDirection(path, tangent, parameter, point, direction);
}

bool MovementAgentPathFollowerStandard::GetDistanceToRadius(float& distance) const {
  QXReadLockHold hold(m_lock);
  if (!IsFollowing() || !m_request) return false;
  // End mode 1 means the path is followed to its last node; in the other modes the walk ends where
  // the path meets the goal radius. GetRadiusPoint repeats this choice and must agree with it, or
  // its point and distance would describe different places.
  const bool toLast = (m_request->m_goal.m_location.m_ownerByte & 0x03) == 1;
  // This call takes the read lock again while it is already held, and GetRadiusPoint adds one more
  // level. The lock must therefore let a thread nest its reads.
  return GetDistanceToParameter(toLast ? float(m_path->GetPathNodeCount() - 1) : m_pointOnRadiusParameter,
                                distance);
}

bool MovementAgentPathFollowerStandard::GetRadiusPoint(NiPoint3& point, float& distance) const {
  QXReadLockHold hold(m_lock);
  if (!GetDistanceToRadius(distance)) return false;
  const bool toLast = (m_request->m_goal.m_location.m_ownerByte & 0x03) == 1;
  m_path->GetPositionAtParam(toLast ? float(m_path->GetPathNodeCount() - 1) : m_pointOnRadiusParameter, point);
  return true;
}

bool MovementAgentPathFollowerStandard::GetNextAction(float& nodeIndex,
                                                      QXTSmartPointer<MovementMessage>& action) const {
  QXReadLockHold hold(m_lock);
  // A value of -1 means no node with an action lies ahead. The upper bound keeps an index that
  // does not fit the present path from being used.
  if (!IsFollowing() || m_nextActionNode < 0 || uint32_t(m_nextActionNode) >= m_path->GetPathNodeCount()) {
    return false;
  }
  const QXPathingNode* node = m_path->GetPathNode(uint32_t(m_nextActionNode));
  if (!node->m_message) {
    ReportAssertionFailure(kSource, 2794,
                           "We have a next node action index, but the node didn't return an actual action?");
    return false;
  }
  // The index is returned as a float because it is also the node's path parameter, so it can be
  // passed straight to GetDistanceToParameter.
  nodeIndex = float(m_nextActionNode);
  action = node->m_message;
  return true;
}

// Hands the visitor each node from the actor onwards with its distance along the path. The visitor
// runs with the read lock held, so it must not call anything that changes the follow state. A
// visitor that stops early still gives a true result.
bool MovementAgentPathFollowerStandard::VisitNodesAhead(INodeVisitor& visitor) const {
  QXReadLockHold hold(m_lock);
  if (!IsFollowing()) return false;
  const QXPathingSolution& path = *m_path.Get();
  float distance = 0.0f;
  float from = m_currentParameter;
  // The parameter is cut down to a whole node, so the walk begins with the node at or just behind
  // the actor. At 2.6 it visits node 2 at distance 0, then node 3 at the length from 2.6 to 3,
  // then node 4 with the length from 3 to 4 added.
  for (uint32_t i = uint32_t(m_currentParameter); i < path.GetPathNodeCount(); ++i) {
    const QXPathingNode* node = path.GetPathNode(i);
    if (node == nullptr) {
      ReportAssertionFailure(kSource, 2825, "NUll node returned from path");
      return false;
    }
    if (float(i) > from) {
      distance += path.GetDistanceBetween(from, float(i));
      from = float(i);
    }
    if (!visitor.VisitNode(*node, float(i), distance)) break;
  }
  return true;
}

bool MovementAgentPathFollowerStandard::GetDirectionAlongPath(NiPoint3& direction) const {
  QXReadLockHold hold(m_lock);
  if (!IsFollowing()) return false;
  NiPoint3 position;
  m_movementState->GetPosition(position);
  NiPoint3 tangent;
  m_path->GetTangentAtParam(m_currentParameter, tangent);
  // Uses the stored parameter and the actor's real position, where GetDirectionToPath searches for
  // the closest point to a given position first.
  return PathFollowerStateFollowToParameter::GetPathDirection(*m_path.Get(), tangent, m_currentParameter, position,
                                                              direction);
}

// End facing and idles.

bool MovementAgentPathFollowerStandard::NeedsEndFacing() const {
  const IMovementQueryState* query = QueryService<IMovementQueryState>(m_registry, "IMovementQueryState");
  // A face target that is already set decides where the actor looks, so the path's end must not
  // turn it elsewhere.
  if (query != nullptr && query->GetFaceTarget() != nullptr && query->GetFaceTarget()->IsSet()) return false;
  // Turning at the end is for an actor that stops there; one that arrives with speed keeps moving.
  if (GetEndSpeed() > 0.0f) return false;
  MovementFaceTarget target;
  return BuildEndFacing(target);
}

// Decides whether the actor should turn towards the path before it starts to walk. It needs a
// large enough heading difference, an actor able to turn on the spot, and no reason to move off at
// once.
bool MovementAgentPathFollowerStandard::ShouldTurnFirst(PathFollowerUpdateContext& context) const {
  if (!m_path) return false;
  // The direction is preset along the y axis so that it has a value even if the helper below does
  // not supply one; its result is not checked.
  NiPoint3 tangent, direction(0.0f, 1.0f, 0.0f);
  m_path->GetTangentAtParam(m_currentParameter, tangent);
  PathFollowerStateFollowToParameter::GetPathDirection(*m_path.Get(), tangent, m_currentParameter, m_closestPoint,
                                                       direction);
  const float difference = std::fabs(WrapQueryAngle(MovementUtils::GetHeading(direction) - context.angles.z));
  const bool speedData = m_movementState->HasSpeedData();
  const IMovementQueryState* query = QueryService<IMovementQueryState>(m_registry, "IMovementQueryState");
  const bool turnInPlace = query != nullptr && query->ShouldFaceMovementDirection() &&
                           m_movementState->GetSpeed() <= PathFollowerConditionStopped::kStoppedSpeed;
  const float threshold = QXPathfindingSettings::HeadingToPathTangentMaxAngle().GetFloat() * kDegrees;
  // An actor without speed data may turn whatever its speed. One with speed data does so only if
  // it should face its movement direction and is practically standing.
  if (!(difference >= threshold && (!speedData || turnInPlace))) return false;
  // Turning first only while moving off along the path meets no other actor
  // before the collision time.
  const IMovementQueryActorAvoidance* avoidance =
      QueryService<IMovementQueryActorAvoidance>(m_registry, "IMovementQueryActorAvoidance");
  if (m_movementState->IsAvoidanceEnabled() && avoidance != nullptr) {
    QXTArray<MovementMovingCircle> obstacles;
    avoidance->AddMovingObstacles(obstacles);
    NiPoint3 position;
    m_movementState->GetPosition(position);
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    const float speed = GetRequestSpeed();
    // Scales the horizontal direction to the requested speed: (3, 4) at speed 100 becomes (60,
    // 80). A direction with no horizontal length gives zero velocity instead of a division by
    // zero.
    const NiPoint3 velocity =
        length > 0.0f ? NiPoint3(direction.x / length * speed, direction.y / length * speed, 0.0f) : NiPoint3(0, 0, 0);
    float impact = FLT_MAX;
    if (MovementTimeOfImpact::AgainstMovingObstacles(obstacles, position, velocity, false, impact) &&
        impact < QXPathfindingSettings::MaxCollisionTime().GetFloat()) {
      return false;
    }
  }
  const float backPedal = QXPathfindingSettings::BackPedalAngle().GetFloat() * kDegrees;
  const bool veto = query != nullptr && query->GetFaceTarget() != nullptr && query->GetFaceTarget()->IsSet();
  // An actor without speed data that has a face target and a path well behind it starts at once,
  // so it can walk backwards and keep facing the target. With a back pedal angle of 120 degrees, a
  // difference of 150 gives false here, but true if no face target is set.
  return !(!speedData && difference > backPedal && veto);
}

bool MovementAgentPathFollowerStandard::ReadyToPlayEndIdle() const {
  if (m_idleHold != 0) return false;
  if (!m_endIdle) {
    ReportAssertionFailure(kSource, 2735,
                           "Shouldn't be checking if we're ready to play the idle when we don't have an idle to play");
    return false;
  }
  // An idle that does not ask for a stop first may play at any speed.
  return !m_endIdle->info.stopFirst || m_movementState->GetSpeed() < PathFollowerConditionStopped::kStoppedSpeed;
}

// Chooses an idle for an actor that stays where it is. The candidate is built apart and stored in
// m_endIdle only on success, so a failed selection leaves the earlier idle in place. Start and end
// idles share that one member.
bool MovementAgentPathFollowerStandard::SelectIdleInPlace() {
  IMovementSelectIdle* service = QueryService<IMovementSelectIdle>(m_registry, "IMovementSelectIdle");
  IMovementState* current = QueryService<IMovementState>(m_registry, "CurrentMovementState");
  if (service == nullptr || current == nullptr) return false;
  QXTSmartPointer<MovementEndIdle> idle(new MovementEndIdle());
  if (!MovementSelectIdleUtils::SelectIdleStanding(*current, *service, *this, idle.Get()->info,
                                                   idle.Get()->placement)) {
    return false;
  }
  m_endIdle = idle;
  return true;
}

bool MovementAgentPathFollowerStandard::SelectStartIdle() {
  IMovementSelectIdle* service = QueryService<IMovementSelectIdle>(m_registry, "IMovementSelectIdle");
  IMovementState* current = QueryService<IMovementState>(m_registry, "CurrentMovementState");
  if (service == nullptr || current == nullptr || !m_path) return false;
  float speed = GetRequestSpeed();
  const IMovementQueryActorAvoidance* avoidance =
      QueryService<IMovementQueryActorAvoidance>(m_registry, "IMovementQueryActorAvoidance");
  const float reach = m_movementState->GetRadius() * QXPathfindingSettings::AvoidanceDistanceRadiusMult().GetFloat();
  // No room to move off: the path ahead is no longer than the actor's reach,
  // or another actor stands within it.
  const uint32_t nodes = m_path->GetPathNodeCount();
  // The node count is tested because subtracting 1 from an unsigned zero would wrap. A path
  // without nodes gives no clearance, which leads to the standing choice below.
  const float clearance = nodes > 0 ? m_path->GetDistanceBetween(m_currentParameter, float(nodes - 1)) : 0.0f;
  // A speed of 0 makes the selection treat the actor as not moving off. With a radius of 30 and a
  // multiplier of 2 the reach is 60, so a path with 50 units left clears the speed.
  if (reach >= clearance || (avoidance != nullptr && avoidance->IsActorNear(reach))) speed = 0.0f;
  const MovementParameters* parameters = PathFollowerUpdateContext::GetParameters(m_request.Get());
  const float deceleration = m_movementState->ScaleBySpeedAtTwo(parameters != nullptr ? parameters->GetDeceleration()
                                                                                      : 0.0f);
  // FLT_MAX in m_stopParameter stands for no planned stop. That case and a stop already passed
  // both give 0, so the selection cannot tell them apart.
  const float toStop =
      m_stopParameter > m_currentParameter && m_stopParameter != FLT_MAX
          ? m_path->GetDistanceBetween(m_currentParameter, m_stopParameter)
          : 0.0f;
  QXTSmartPointer<MovementEndIdle> idle(new MovementEndIdle());
  if (!MovementSelectIdleUtils::SelectIdleAtSpeed(*current, *service, *this, speed, deceleration, toStop, m_stopSpeed,
                                                  idle.Get()->info, idle.Get()->placement)) {
    return false;
  }
  m_endIdle = idle;
  return true;
}

// Chooses the idle that ends the walk, checks where it would leave the actor, and sets the stop
// parameter and stop speed the walk should meet. Once a selection has been tried, failure cancels
// the pending idle, unlike the other two selections; a missing path or service returns before
// that.
bool MovementAgentPathFollowerStandard::PickEndIdle(PathFollowerUpdateContext& context) {
  if (!m_path) {
    ReportAssertionFailure(kSource, 2510, "Can't pick an end idle without a path");
    return false;
  }
  const float last = float(m_path->GetPathNodeCount() - 1);
  // These two checks only report; the selection carries on with the parameter as it is.
  if (m_pointOnRadiusParameter < 0.0f) ReportAssertionFailure(kSource, 2511, "Invalid Point On Radius parameter");
  if (m_pointOnRadiusParameter > last) ReportAssertionFailure(kSource, 2512, "Invalid Point On Radius parameter");
  IMovementSelectIdle* service = QueryService<IMovementSelectIdle>(m_registry, "IMovementSelectIdle");
  IMovementState* current = QueryService<IMovementState>(m_registry, "CurrentMovementState");
  if (service == nullptr || current == nullptr) return false;
  const bool toLast = context.GetEndMode() == 1;
  const float end = toLast ? last : m_pointOnRadiusParameter;
  const float toEnd = end > m_currentParameter ? m_path->GetDistanceBetween(m_currentParameter, end) : 0.0f;
  const MovementParameters* parameters = context.GetParameters();
  const float deceleration = m_movementState->ScaleBySpeedAtTwo(parameters != nullptr ? parameters->GetDeceleration()
                                                                                      : 0.0f);
  QXTSmartPointer<MovementEndIdle> idle(new MovementEndIdle());
  MovementEndIdle& chosen = *idle.Get();
  if (!MovementSelectIdleUtils::SelectIdleAtSpeed(*current, *service, *this, GetRequestSpeed(), deceleration, toEnd,
                                                  GetEndSpeed(), chosen.info, chosen.placement)) {
    CancelPendingIdle();
    return false;
  }
  // Where the idle leaves the actor must lie within the goal radius, unless the path is followed to its end.
  NiMatrix3 rotation;
  // The idle's displacement is relative to the way the actor faces when it starts, so it is
  // rotated by the target angles before it is added to the world position.
  MovementUtils::AnglesToMatrix(chosen.placement.targetAngles.z, chosen.placement.targetAngles.x,
                                chosen.placement.targetAngles.y, rotation);
  const NiPoint3 idleEnd = chosen.placement.targetPosition + rotation * chosen.info.GetDisplacement();
  const NiPoint3 goal = context.GetRequest()->m_goal.m_location.m_position;
  const float radius = context.GetRequest()->m_goal.GetRadius();
  const float dx = idleEnd.x - goal.x, dy = idleEnd.y - goal.y;
  // Compares squared horizontal distances, leaving height out. With a radius of 50, an offset of
  // (30, 40) gives 2500 and just passes, while (40, 40) gives 3200 and is refused.
  if (!toLast && !(dx * dx + dy * dy <= radius * radius)) {
    CancelPendingIdle();
    return false;
  }
  // Stored only now, after the placement has been accepted, so m_endIdle never holds a candidate
  // that failed the radius check.
  m_endIdle = idle;
  float startParameter = end;
  NiPoint3 startPoint;
  m_path->FindClosestPoint(chosen.placement.targetPosition, m_currentParameter, startParameter, startPoint);
  const NiPoint3 mismatch = startPoint - chosen.placement.targetPosition;
  m_stopParameter =
      mismatch.Length() * chosen.info.GetRate() > QXPathfindingSettings::MinFrictionSpeed().GetFloat() ? startParameter
                                                                                                       : end;
  const NiPoint3 startVelocity(chosen.info.values[6], chosen.info.values[7], chosen.info.values[8]);
  // The walk should arrive with the speed the idle starts with, so that one runs into the other.
  // Only the length is kept: a start velocity of (0, 30, 40) gives 50. SelectStartIdle later reads
  // this as the speed at the stop.
  m_stopSpeed = startVelocity.Length();
  return true;
}
