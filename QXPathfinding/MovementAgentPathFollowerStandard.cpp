/*
 * Drives an actor along a path with a state machine that the planner stage advances. SetNewPath
 * projects the actor onto the path, finds the first node with an action and enters kNewPath; each
 * Plan then renews the projection, updates the current state object and lets Transition choose the
 * next state when that one is done. Progress is a path parameter whose whole numbers are node
 * indices, so 2.5 lies between nodes 2 and 3. The private helpers share the progress, stop
 * parameter and pending idle, and rely on their callers for the lock. The handler stage separately
 * limits the planned speed during turns.
 */
#include "QXPathfinding/MovementAgentPathFollowerStandard.h"

#include <cfloat>
#include <cmath>

#include "QXCore/QXAssert.h"
#include "QXCore/QXReadWriteLock.h"
#include "QXMain/Setting.h"
#include "QXPathfinding/QXNavmeshInfo.h"
#include "QXPathfinding/IMovementInterfaceRegistry.h"
#include "QXPathfinding/IMovementMessageInterface.h"
#include "QXPathfinding/IMovementSelectIdle.h"
#include "QXPathfinding/IMovementState.h"
#include "QXPathfinding/MovementActionHandler.h"
#include "QXPathfinding/MovementControllerRegistry.h"
#include "QXPathfinding/MovementParameters.h"
#include "QXPathfinding/MovementPlan.h"
#include "QXPathfinding/MovementPlannedMovement.h"
#include "QXPathfinding/MovementSpeedRecord.h"
#include "QXPathfinding/MovementUtils.h"
#include "QXPathfinding/PathFollowerUpdateContext.h"
#include "QXPathfinding/PathManagerActionRecord.h"
#include "QXPathfinding/QXPathfindingSettings.h"
#include "QXPathfinding/QXPathingStreamRead.h"


const QXFixedString& MovementAgentPathFollowerStandard::GetClassName() {
  static const QXFixedString name("Path Follower");
  return name;
}

// FLT_MAX in m_currentParameter means no progress is known yet; Plan starts its search from 0 in
// that case.
MovementAgentPathFollowerStandard::MovementAgentPathFollowerStandard()
    : m_closestPoint(FLT_MAX, FLT_MAX, FLT_MAX), m_currentParameter(FLT_MAX), m_stopParameter(FLT_MAX) {}

MovementAgentPathFollowerStandard::~MovementAgentPathFollowerStandard() { ReleasePathDebugGeometry(); }

IMovementInterface* MovementAgentPathFollowerStandard::QueryStageInterface(const QXFixedString& stageName) {
  if (stageName == IMovementPlannerStage::GetStageName()) return static_cast<IMovementPlannerStage*>(this);
  if (stageName == IMovementPathManagerStage::GetStageName()) return static_cast<IMovementPathManagerStage*>(this);
  if (stageName == IMovementHandlerStage::GetStageName()) return static_cast<IMovementHandlerStage*>(this);
  return nullptr;
}

void MovementAgentPathFollowerStandard::RegisterInterfaces(IMovementInterfaceRegistry& registry) {
  m_registry = &registry;
  registry.RegisterInterface("IMovementQueryPathFollowing", static_cast<IMovementQueryPathFollowing*>(this));
  registry.RegisterInterface("IMovementSetPathFollowing", static_cast<IMovementSetPathFollowing*>(this));
}

void MovementAgentPathFollowerStandard::UnregisterInterfaces() {
  if (m_registry == nullptr) return;
  m_registry->UnregisterInterface("IMovementQueryPathFollowing");
  m_registry->UnregisterInterface("IMovementSetPathFollowing");
  m_registry = nullptr;
}

// The five idle-related states keep their idle; any other state drops one that may be left over.
void MovementAgentPathFollowerStandard::Initialize() {
  m_ownerID = m_movementState->GetOwnerID();
  switch (m_state) {
    case kPlayingStartIdle:
    case kUnused:
    case kPlayingEndIdle:
    case kWaitingForStartIdle:
    case kWaitingForEndIdle:
      break;
    default:
      CancelPendingIdle();
  }
}

void MovementAgentPathFollowerStandard::LoadSettings(QXPathingStreamRead& stream) {
  NiPoint3 movement, angles;
  m_movementState->GetMovementAngles(movement);
  m_movementState->GetAngles(angles);
  // The movement angle is added to the actor's facing to give the heading of travel, so that
  // holding a direction has a starting value before any plan has moved the actor.
  m_lastMoveAngles = {0.0f, 0.0f, movement.z + angles.z};
  if (!stream.ReadUInt32(&m_idleHold)) m_idleHold = 0;
}

uint32_t MovementAgentPathFollowerStandard::GetState() const {
  QXReadLockHold hold(m_lock);
  return m_state;
}

float MovementAgentPathFollowerStandard::GetCurrentParameter() const {
  QXReadLockHold hold(m_lock);
  return m_currentParameter;
}

void MovementAgentPathFollowerStandard::IncRefCount() {
  QXTSmartPointerIntrusiveRefCount<MovementAgent>::Acquire(this);
}

void MovementAgentPathFollowerStandard::DecRefCount() {
  QXTSmartPointerIntrusiveRefCount<MovementAgent>::Release(this);
}

void MovementAgentPathFollowerStandard::OnIdleDone(const QXFixedString& eventName) {
  // Plan updates m_playIdle under this same write lock, so the event cannot arrive in the middle
  // of an update.
  QXWriteLockHold hold(m_lock);
  m_playIdle.OnIdleDone(eventName);
}

// Path manager stage.

void MovementAgentPathFollowerStandard::SetNewPath(const QXTSmartPointer<QXPathingRequest>& request,
                                                   const QXTSmartPointer<QXPathingSolution>& path) {
  QXWriteLockHold hold(m_lock);
  // Handing over the path already in use keeps the progress and state; the request passed with it
  // is not taken over either.
  if (path == m_path) return;
  m_request = request;
  m_path = path;
  // The defaults are written into the shared request itself, because GetRequestSpeed later reads
  // the parameters from there.
  if (m_request && PathFollowerUpdateContext::GetParameters(m_request.Get()) == nullptr) {
    QXTSmartPointer<MovementParameters> defaults;
    if (m_movementState->GetDefaultMovementParameters(defaults) && defaults) {
      m_request.Get()->m_extension = defaults.Get();
    } else {
      ReportAssertionFailure(kSource, 1004,
                             "MovementPathManagerArbiter::SetGoal() - No movement parameters were specified, and no "
                             "default could be fetched");
    }
  }
  MovementControllerRegistry* controllers = MovementControllerRegistry::GetSingleton();
  IMovementState* state = controllers != nullptr ? controllers->GetMovementState(m_ownerID) : nullptr;
  const uint32_t count = m_path ? m_path->GetPathNodeCount() : 0;
  // Without a movement state or any nodes there is nothing to project, so progress starts at 0,
  // with the first node as closest point if there is one.
  if (state == nullptr || count == 0) {
    m_currentParameter = 0.0f;
    if (count != 0) m_closestPoint = m_path->GetPathNode(0)->m_location.m_position;
  } else {
    NiPoint3 position;
    state->GetPosition(position);
    m_path->FindClosestPoint(position, 0.0f, m_currentParameter, m_closestPoint);
  }
  // States that play, await or may have picked an idle tell the idle service to cancel; the others
  // only let go of the reference.
  switch (m_state) {
    case kPlayingStartIdle:
    case kUnused:
    case kPlayingEndIdle:
    case kFollowingToStop:
    case kWaitingForStartIdle:
    case kWaitingForEndIdle:
      CancelPendingIdle();
      break;
    default:
      m_endIdle.Release();
  }
  if (count == 0) {
    Enter(kSectionDone, nullptr);
  } else {
    // Must come before the stop speed is worked out: GetEndSpeed returns 0 unless the state counts
    // as following.
    Enter(kNewPath, nullptr);
    // Has to run before AdvanceNextActionNode, which copies its result into m_stopParameter when
    // no action node comes before the last node.
    ComputePointOnRadiusParameter();
    // AdvanceNextActionNode searches from the node after this one. Parameter 2.4 rounds to 2 and
    // the search starts at node 3; 2.6 rounds to 3 and it starts at node 4.
    m_nextActionNode = int32_t(std::lround(m_currentParameter));
    AdvanceNextActionNode();
    m_stopSpeed = ActionNodeBeforeLast() ? GetRequestSpeed() : GetEndSpeed();
  }
  ReleasePathDebugGeometry();
  CreatePathAndRequestDebugGeometry();
}

// Measures to the closest point stored by the last projection, without searching the path again.
// Mode 0 ignores height, modes 3 to 5 use the full distance, and any other mode gives 0, which
// ComputeAction can never take as having strayed.
float MovementAgentPathFollowerStandard::DistanceFromPath() const {
  NiPoint3 position;
  m_movementState->GetPosition(position);
  const NiPoint3 d = position - m_closestPoint;
  const uint32_t mode = m_movementState->GetMovementMode();
  if (mode == 0) return std::sqrt(d.x * d.x + d.y * d.y);
  if (mode >= 3 && mode <= 5) return d.Length();
  return 0.0f;
}

// Asks for a build (action 3) when the actor has strayed too far, but only in the two states that
// move along the path. With an actor radius of 20 and a multiplier of 3 the limit is 60: a
// distance of 60 is accepted, 61 is not.
void MovementAgentPathFollowerStandard::ComputeAction(MovementUpdateData&, PathManagerActionRecord& action) {
  QXReadLockHold hold(m_lock);
  action.action = 0;
  if (m_state != kFollowingPath && m_state != kFollowingToStop) return;
  if (!m_path) ReportAssertionFailure(kSource, 1089, "State is moving on path but path is NULL?");
  if (!m_request) ReportAssertionFailure(kSource, 1090, "State is moving on path but request is NULL?");
  if (!m_path || !m_request) return;
  const float limit = m_request->m_actorRadius * QXPathfindingSettings::MaxDistFromPathRadiusMult().GetFloat();
  if (DistanceFromPath() > limit) action.action = 3;
}

// Only the adjacency list of the first navmesh is searched, so the order of the arguments matters
// if a link is listed on one side only.
bool MovementAgentPathFollowerStandard::AreNavmeshesConnected(const QXNavmeshInfo& from, const QXNavmeshInfo& to) {
  if (&from == &to || from.m_navmeshID == to.m_navmeshID) return true;
  for (uint32_t i = 0; i < from.m_adjacencyCount; ++i) {
    if (from.m_adjacent[i] == to.m_navmeshID) return true;
  }
  return false;
}

// Answers true whenever it cannot judge: no speed data, no navmesh under the actor, or a goal on
// an unconnected navmesh. Only the turning test at the end can give false.
bool MovementAgentPathFollowerStandard::CanReachGoal(const QXPathingRequest& request) const {
  MovementSpeedRecord record;
  if (!m_movementState->GetMovementSpeedData(record)) return true;
  QXPathingLocation location;
  m_movementState->GetLocation(location);
  if (location.m_navmeshInfo == nullptr) return true;
  // A goal on a navmesh the actor's does not connect to is a path's to judge.
  const QXPathingLocation& goal = request.m_goal.m_location;
  if ((goal.m_flags & QXPathingLocation::kNoFixedPlace) == 0 && goal.m_navmeshInfo != nullptr &&
      !AreNavmeshesConnected(*location.m_navmeshInfo, *goal.m_navmeshInfo)) {
    return true;
  }
  NiPoint3 angles;
  m_movementState->GetAngles(angles);
  return MovementUtils::CanReachByTurning(location.m_position, request.m_goal.m_location.m_position, angles.z,
                                          m_movementState->GetSpeed(), record);
}

void MovementAgentPathFollowerStandard::SetNewRequest(const QXTSmartPointer<QXPathingRequest>& request) {
  if (!request) return;
  if (!CanReachGoal(*request.Get())) request.Get()->m_start.m_location.m_ownerByte = 0;
}

// Leaves m_state alone, so each caller also enters a state that needs no path.
void MovementAgentPathFollowerStandard::DropPath() {
  m_request.Release();
  m_path.Release();
  m_currentParameter = 0.0f;
}

void MovementAgentPathFollowerStandard::ClearPath() {
  {
    QXWriteLockHold hold(m_lock);
    // Dropping the path first is harmless here because the states entered below, kComplete and
    // kIdle, are set up without reading it.
    DropPath();
    switch (m_state) {
      case kIdle:
      case kComplete:
        break;
      case kPlayingStartIdle:
      case kUnused:
      case kPlayingEndIdle:
      case kFollowingToStop:
      case kWaitingForStartIdle:
      case kWaitingForEndIdle:
        CancelPendingIdle();
        Enter(kComplete, nullptr);
        break;
      // This state ends in kIdle, whereas the other active states end in kComplete.
      case kPathEndReached:
        Enter(kIdle, nullptr);
        break;
      default:
        if (m_state > kWaitingForEndIdle) ReportAssertionFailure(kSource, 1207, "PathFollower - Invalid state");
        Enter(kComplete, nullptr);
    }
  }
  ReleasePathDebugGeometry();
}

// Stopping.

uint32_t MovementAgentPathFollowerStandard::StopPathFollowing(bool onlyIfArrived) {
  // Returns 0 when nothing was changed, 1 when the actor already stands within the end radius and
  // goes on to its closing states, and 2 when the path was given up. With onlyIfArrived set, an
  // actor still on its way gets 0 and keeps moving.
  QXWriteLockHold hold(m_lock);
  if (!IsFollowing()) return 0;
  if (!m_path) ReportAssertionFailure(kSource, 1843, "PathFollowerStandard - state if following path, but no path?");
  if (!m_request) {
    ReportAssertionFailure(kSource, 1844, "PathFollowerStandard - state if following path, but no request?");
  }
  m_requestDebugGeometry = nullptr;
  NiPoint3 position;
  m_movementState->GetPosition(position);
  NiPoint3 end = position;
  float radius = 0.0f;
  // Without an end point the actor's own position is used; as long as the radius is still 0, the
  // strict test below compares 0 with 0 and does not count as arrival.
  if (!GetPathEndPoint(end, radius)) end = position;
  const float dx = end.x - position.x, dy = end.y - position.y;
  const float tolerance = m_request ? m_request->m_goal.m_parameter : 0.0f;
  // The radius applies on the ground plane and the goal's parameter to the height. For a radius of
  // 50 and offsets of 30 and 30, 1800 is below 2500, so the actor is inside.
  if (dx * dx + dy * dy < radius * radius && std::fabs(end.z - position.z) < tolerance) {
    PathFollowerUpdateContext context(m_request, m_path, m_movementState, m_registry, &m_closestPoint,
                                      m_currentParameter, 0);
    Enter(NeedsEndFacing() ? kTurningToEndFacing : kHoldingEndSpeed, &context);
    CancelPendingIdle();
    return 1;
  }
  if (onlyIfArrived) return 0;
  Enter(kComplete, nullptr);
  DropPath();
  CancelPendingIdle();
  return 2;
}

// Planner stage.

void MovementAgentPathFollowerStandard::Plan(const uint32_t* updateValue, MovementPlan& plan) {
  QXWriteLockHold hold(m_lock);
  if (!m_request || !m_path || m_path->GetPathNodeCount() == 0) return;
  const QXPathingSolution& path = *m_path.Get();
  NiPoint3 position;
  m_movementState->GetPosition(position);
  // The search resumes from the progress of the previous update.
  const float start = m_currentParameter == FLT_MAX ? 0.0f : m_currentParameter;
  if (m_movementState->GetMovementMode() == 0) {
    path.FindClosestPointWithinHeight(position, start, m_currentParameter, m_closestPoint);
  } else {
    path.FindClosestPoint(position, start, m_currentParameter, m_closestPoint);
  }
  const float last = float(path.GetPathNodeCount() - 1);
  // The parameter is used with node indices, so it must not pass the last node: a path of 5 nodes
  // ends at 4.0.
  if (m_currentParameter > last) {
    ReportAssertionFailure(kSource, 481, "Bad fLastParameter returned from FindClosestPointOnPath()");
    m_currentParameter = last;
  }
  PathFollowerUpdateContext context(m_request, m_path, m_movementState, m_registry, &m_closestPoint,
                                    m_currentParameter, updateValue != nullptr ? *updateValue : 0);
  // One update may pass through several states. A result of 1 means the state is finished and
  // Transition picks the next; any other result ends the loop with the plan as that state left it.
  // States without an object, such as kNewPath, go straight to Transition.
  for (;;) {
    if (m_currentState != nullptr && m_currentState->Update(context, plan) != 1) break;
    if (!Transition(context)) break;
  }
  // Only a plan that really proposes movement renews the direction; the closing states hold this
  // one after movement has ended.
  if (plan.translationWeight > 0.0f) m_lastMoveAngles = plan.translation.m_angles;
}

// Chooses the successor of a finished state. True tells Plan to run the new state within the same
// update; false ends the update, either because the state is a resting one or because it is still
// waiting.
bool MovementAgentPathFollowerStandard::Transition(PathFollowerUpdateContext& context) {
  switch (m_state) {
    case kIdle:
    case kComplete:
      ReleasePathDebugGeometry();
      return false;
    case kSectionDone:
    case kPathEndReached:
      return false;
    case kNewPath: {
      // The stop point on the end radius is tested first, since a new path may begin where the
      // actor has already arrived.
      m_reachEnd.m_parameter = m_pointOnRadiusParameter;
      if (!m_reachEnd.Evaluate(context)) {
        float distance = 0.0f;
        // A short path is followed at once, without first turning towards it. With an actor radius
        // of 20 and a multiplier of 4, that applies when less than 80 is left to the radius.
        if (m_movementState->HasSpeedData() && GetDistanceToRadius(distance) &&
            m_request->m_actorRadius * QXPathfindingSettings::ShortPathRadiusMult().GetFloat() > distance) {
          // PickEndIdle is tried only if an end facing is needed. When it finds an idle, the actor
          // follows to the exact stop parameter instead of using the end condition.
          EnterFollowToStop(context, !(NeedsEndFacing() && PickEndIdle(context)));
        } else if (ShouldTurnFirst(context)) {
          if (SelectStartIdle()) {
            Enter(m_idleHold != 0 ? kWaitingForStartIdle : kPlayingStartIdle, &context);
          } else {
            if (m_endIdle) ReportAssertionFailure(kSource, 589, "Dangling PathEnd Idle");
            Enter(kTurningToPath, &context);
          }
        } else {
          Enter(kFollowingPath, &context);
        }
        return true;
      }
      if (m_endIdle) ReportAssertionFailure(kSource, 512, "Dangling end idle pointer");
      if (NeedsEndFacing()) {
        // Must precede the next call, which decides between turning and playing an idle by whether
        // m_endIdle is set.
        SelectIdleInPlace();
        EnterEndFacingOrIdle(context);
      } else {
        Enter(kHoldingEndSpeed, &context);
      }
      return true;
    }
    case kPlayingStartIdle:
      // The start idle is held in m_endIdle as well, so it has to be released here; otherwise it
      // would be taken for an end idle when the path finishes.
      CancelPendingIdle();
      Enter(kTurningToPath, &context);
      return true;
    case kTurningToPath:
      Enter(kFollowingPath, &context);
      return true;
    case kFollowingPath:
      // The first half of the stretch is done. The speed at the stop is worked out again because
      // EnterFollowToStop hands m_stopSpeed to the follower.
      ComputeStopSpeed(context);
      if (!ActionNodeBeforeLast()) {
        EnterFollowToStop(context, !(NeedsEndFacing() && PickEndIdle(context)));
      } else {
        EnterFollowToStop(context, false);
      }
      return true;
    case kPlayingEndIdle:
      CancelPendingIdle();
      Enter(kTurningToEndFacing, &context);
      return true;
    case kTurningToEndFacing:
      Enter(kSettling, &context);
      return true;
    case kSettling:
      Enter(kHoldingEndSpeed, &context);
      return true;
    case kHoldingEndSpeed:
      // The last node's action runs here, not on reaching a stop, since kFollowingToStop handles
      // only action nodes before the last one.
      RunNodeAction(context, m_path->GetPathNodeCount() - 1);
      if (m_path->ReachesGoal()) {
        Enter(kComplete, &context);
        // Enter clears this flag, so it can only be set afterwards.
        m_reachedGoal = true;
      } else if (m_path->IsLastSection()) {
        Enter(kPathEndReached, &context);
      } else {
        Enter(kSectionDone, &context);
      }
      return true;
    case kFollowingToStop:
      if (!ActionNodeBeforeLast()) {
        if (NeedsEndFacing()) {
          EnterEndFacingOrIdle(context);
        } else {
          CancelPendingIdle();
          // An actor that is to keep some speed at the end skips settling, which would hold it at
          // speed 0.
          Enter(GetEndSpeed() > 0.0f ? kHoldingEndSpeed : kSettling, &context);
        }
      } else {
        // The order matters: the action needs the index of the node just reached, advancing then
        // replaces that index and the stop parameter, and kFollowingPath computes its halfway
        // target from the new stop.
        RunNodeAction(context, uint32_t(m_nextActionNode));
        AdvanceNextActionNode();
        Enter(kFollowingPath, &context);
      }
      return true;
    case kWaitingForStartIdle:
      // Stays in this state, update after update, until the hold is lifted.
      if (m_idleHold != 0) return false;
      Enter(kPlayingStartIdle, &context);
      return true;
    case kWaitingForEndIdle:
      if (m_endIdle) {
        if (!ReadyToPlayEndIdle()) return false;
        Enter(kPlayingEndIdle, &context);
      } else {
        Enter(NeedsEndFacing() ? kTurningToEndFacing : kHoldingEndSpeed, &context);
      }
      return true;
    default:
      ReportAssertionFailure(kSource, 743, "PathFollower - Invalid state");
      return false;
  }
}

// Expects any idle to have been chosen already: without one the actor turns by itself, and with
// one it plays the idle now or waits until it is ready.
void MovementAgentPathFollowerStandard::EnterEndFacingOrIdle(PathFollowerUpdateContext& context) {
  if (!m_endIdle) {
    Enter(kTurningToEndFacing, &context);
  } else {
    Enter(ReadyToPlayEndIdle() ? kPlayingEndIdle : kWaitingForEndIdle, &context);
  }
}

// Several states share one object, so its contents are valid only for the state that set it up
// last. States that return null have nothing to update and depend on Transition alone.
PathFollowerState* MovementAgentPathFollowerStandard::StateObjectFor(MovementAgentPathFollowerStandard& follower,
                                                                     uint32_t state) {
  switch (state) {
    case kPlayingStartIdle:
    case kPlayingEndIdle:
      return &follower.m_playIdle;
    case kTurningToPath:
    case kTurningToEndFacing:
      return &follower.m_turnToAngle;
    case kFollowingPath:
    case kFollowingToStop:
      return &follower.m_followToParameter;
    case kSettling:
    case kComplete:
    case kHoldingEndSpeed:
    case kSectionDone:
    case kPathEndReached:
      return &follower.m_holdDirection;
    default:
      return nullptr;
  }
}

// Makes a state current and sets up its object. The two idle states and kFollowingPath dereference
// context, so null may be passed only for states that do not use it. kTurningToPath needs a path
// as well.
void MovementAgentPathFollowerStandard::Enter(uint32_t state, PathFollowerUpdateContext* context) {
  // Set before the switch because helpers called from there, such as GetEndSpeed, look at m_state.
  m_state = state;
  m_reachedGoal = false;
  m_currentState = StateObjectFor(*this, state);
  switch (state) {
    case kPlayingStartIdle:
      if (!m_endIdle) {
        ReportAssertionFailure(kSource, 822, "NULL Idle");
      } else if (m_endIdle->info.eventName.c_str() == nullptr || m_endIdle->info.eventName.c_str()[0] == '\0') {
        ReportAssertionFailure(kSource, 826, "Null idle event");
      }
      m_playIdle.initInPlace(*context, m_endIdle, GetListener());
      break;
    case kPlayingEndIdle: {
      if (!m_endIdle) {
        ReportAssertionFailure(kSource, 790, "NULL Path end idle");
      } else if (m_endIdle->info.eventName.c_str() == nullptr || m_endIdle->info.eventName.c_str()[0] == '\0') {
        ReportAssertionFailure(kSource, 794, "Null idle event");
      }
      NiPoint3 end(0.0f, 0.0f, 0.0f);
      float radius = 0.0f;
      // A failed call may have touched the radius, so it is put back to 0.
      if (!GetPathEndPoint(end, radius)) radius = 0.0f;
      m_playIdle.init(*context, m_endIdle, end, radius, GetListener());
      break;
    }
    case kTurningToPath: {
      NiPoint3 direction(0.0f, 1.0f, 0.0f);
      NiPoint3 tangent;
      m_path->GetTangentAtParam(m_currentParameter, tangent);
      PathFollowerStateFollowToParameter::GetPathDirection(*m_path.Get(), tangent, m_currentParameter,
                                                           m_closestPoint, direction);
      MovementFaceTarget target;
      target.m_kind = MovementFaceTarget::kHeading;
      target.m_heading = MovementUtils::GetHeading(direction);
      target.m_tolerance = QXPathfindingSettings::RotateTowardsPathThreshold().GetFloat() * kDegrees;
      m_turnToAngle.init(target);
      break;
    }
    case kFollowingPath:
      EnterHalfwayFollow(*context);
      break;
    case kTurningToEndFacing: {
      MovementFaceTarget target;
      BuildEndFacing(target);
      m_turnToAngle.init(target);
      break;
    }
    case kSettling:
    case kComplete:
    case kSectionDone:
      // Speed 0 along the last direction of travel brings the actor to rest without a change of
      // heading.
      m_holdDirection.init(m_lastMoveAngles, 0.0f, &m_stopped);
      break;
    case kHoldingEndSpeed:
      m_holdDirection.init(m_lastMoveAngles, GetEndSpeed(), &m_stopped);
      break;
    default:
      break;
  }
}

// Covers the first half of the way to the next stop, so the stop speed can be settled again before
// the second half. From parameter 1.0 with a stop at 4.0 the target is 2.5, unless the next node's
// action handler moves it.
void MovementAgentPathFollowerStandard::EnterHalfwayFollow(PathFollowerUpdateContext& context) {
  float target = (m_currentParameter + m_stopParameter) * 0.5f;
  const QXPathingSolution& path = *m_path.Get();
  if (m_nextActionNode >= 0 && uint32_t(m_nextActionNode) < path.GetPathNodeCount()) {
    const QXPathingNode* node = path.GetPathNode(uint32_t(m_nextActionNode));
    if (!node->m_message) {
      ReportAssertionFailure(kSource, 888,
                             "We have a next node with action index, yet the node didn't return an action?");
    } else if (MovementActionHandler* handler = node->m_message.Get()->GetActionHandler()) {
      handler->AdjustHalfwayTarget(context, float(m_nextActionNode), target);
    }
  }
  // Set after the handler has had its say, so the end condition and the follower aim at the same
  // target.
  m_reachParameter.m_parameter = target;
  ComputeStopSpeed(context);
  m_followToParameter.init(context, target, 0.0f, m_stopParameter, &m_reachParameter);
}

// Sets the state directly because Enter has no set-up for it and could not pass toEnd. Both
// conditions get the same stop parameter; toEnd chooses which of them ends the state.
void MovementAgentPathFollowerStandard::EnterFollowToStop(PathFollowerUpdateContext& context, bool toEnd) {
  m_state = kFollowingToStop;
  m_currentState = &m_followToParameter;
  PathFollowerCondition* condition;
  if (toEnd) {
    m_reachEnd.m_parameter = m_stopParameter;
    condition = &m_reachEnd;
  } else {
    m_reachParameter.m_parameter = m_stopParameter;
    condition = &m_reachParameter;
  }
  m_followToParameter.init(context, m_stopParameter, m_stopSpeed, m_stopParameter, condition);
}

// Depends on the numeric order of the states: a state added between kNewPath and kSettling would
// count as following. kFollowingToStop is tested by name.
bool MovementAgentPathFollowerStandard::IsFollowing() const {
  const bool following = (m_state >= kNewPath && m_state <= kSettling) || m_state == kFollowingToStop;
  return following && m_path && m_path->GetPathNodeCount() != 0;
}

float MovementAgentPathFollowerStandard::ToSpeed(float normalized) const {
  return m_movementState->NormalizedToSpeed(normalized);
}

float MovementAgentPathFollowerStandard::GetRequestSpeed() const {
  const MovementParameters* parameters = PathFollowerUpdateContext::GetParameters(m_request.Get());
  return ToSpeed(parameters != nullptr ? parameters->GetSpeed() : 0.0f);
}

float MovementAgentPathFollowerStandard::GetEndSpeed() const {
  if (!IsFollowing()) return 0.0f;
  if (!m_path) ReportAssertionFailure(kSource, 2751, "PathFollowerStandard - state if following path, but no path?");
  if (!m_request) {
    ReportAssertionFailure(kSource, 2752, "PathFollowerStandard - state if following path, but no request?");
    return 0.0f;
  }
  const QXPathingNode* last = m_path->GetPathNodeCount() != 0 ? m_path->GetLastPathNode() : nullptr;
  if (last != nullptr && (m_path->ReachesGoal() || !m_path->IsLastSection() || last->IsDoorNode())) return 0.0f;
  return ToSpeed(m_request->m_goal.m_endSpeed);
}

bool MovementAgentPathFollowerStandard::ActionNodeBeforeLast() const {
  // Adding 1 shuts out the last node: on a path of 5 nodes an action at node 3 counts, one at node
  // 4 does not.
  return m_path && m_nextActionNode >= 0 && uint32_t(m_nextActionNode) + 1 < m_path->GetPathNodeCount();
}

// Finds the next node with a message after the current one, or -1 if there is none. With 6 nodes
// and messages at 2 and 5, the first stop is 2.0; after that the index is 5, the last node, so the
// stop becomes the point on the end radius.
void MovementAgentPathFollowerStandard::AdvanceNextActionNode() {
  const uint32_t count = m_path ? m_path->GetPathNodeCount() : 0;
  int32_t next = -1;
  for (uint32_t i = uint32_t(m_nextActionNode < 0 ? 0 : m_nextActionNode + 1); i < count; ++i) {
    if (m_path->GetPathNode(i)->m_message) {
      next = int32_t(i);
      break;
    }
  }
  m_nextActionNode = next;
  m_stopParameter = ActionNodeBeforeLast() ? float(m_nextActionNode) : m_pointOnRadiusParameter;
}

// With no action node ahead the end speed applies. Otherwise the node's handler may name a speed,
// and if it does not, the actor passes at the request's speed.
void MovementAgentPathFollowerStandard::ComputeStopSpeed(PathFollowerUpdateContext& context) {
  const uint32_t count = m_path ? m_path->GetPathNodeCount() : 0;
  if (m_nextActionNode < 0 || uint32_t(m_nextActionNode) >= count) {
    m_stopSpeed = GetEndSpeed();
    return;
  }
  const QXPathingNode* node = m_path->GetPathNode(uint32_t(m_nextActionNode));
  if (!node->m_message) {
    m_stopSpeed = GetEndSpeed();
    return;
  }
  MovementActionHandler* handler = node->m_message.Get()->GetActionHandler();
  float speed = 0.0f;
  m_stopSpeed = handler != nullptr && handler->GetStopSpeed(context, speed) ? speed : GetRequestSpeed();
}

void MovementAgentPathFollowerStandard::RunNodeAction(PathFollowerUpdateContext& context, uint32_t nodeIndex) {
  const QXPathingNode* node = m_path->GetPathNode(nodeIndex);
  if (node == nullptr || !node->m_message) return;
  IMovementMessageInterface* messages = context.Query<IMovementMessageInterface>("IMovementMessageInterface");
  // Without a receiver for messages the handler is not asked either, so the progress stays
  // unchanged.
  if (messages == nullptr) return;
  if (MovementActionHandler* handler = node->m_message.Get()->GetActionHandler()) {
    float parameter = 0.0f;
    // An action may move the actor's place on the path. The member and the context copy are
    // changed together, because states entered later in this update are set up from the context.
    if (handler->GetNewParameter(context, parameter)) {
      const float last = float(m_path->GetPathNodeCount() - 1);
      if (parameter > last) {
        ReportAssertionFailure(kSource, 2899, "Bad fLastParameter returned from FindClosestPointOnPath()");
        parameter = last;
      }
      m_currentParameter = parameter;
      context.currentParameter = parameter;
    }
  }
  messages->SendMessage(node->m_message);
}

// Finds the parameter where the path enters the end radius. The search uses a radius smaller by 1,
// so the point found lies just inside the real one.
void MovementAgentPathFollowerStandard::ComputePointOnRadiusParameter() {
  m_pointOnRadiusParameter = 0.0f;
  if (!m_request || !m_path || m_path->GetPathNodeCount() == 0) return;
  NiPoint3 end;
  float radius = 0.0f;
  if (!GetPathEndPoint(end, radius) || !(radius > 0.0f)) return;
  const QXPathingSolution& path = *m_path.Get();
  const float last = float(path.GetPathNodeCount() - 1);
  const float search = radius - 1.0f;
  float found = 0.0f;
  NiPoint3 point;
  const NiPoint3 lastPosition = path.GetLastPathNode()->m_location.m_position;
  // Where the path comes within the search radius of the end, walking back from its last node.
  const bool inside = search > 0.0f && path.FindPointAtDistanceFromVerticalSegment(end, search, 0.0f, last, false,
                                                                                   found, point, 0.01f);
  if (inside) {
    m_pointOnRadiusParameter = found;
  } else if (search * search <= (lastPosition - end).SqrLength()) {
    m_pointOnRadiusParameter = last;
  }
}

// The service is told first, if there is one; the reference is released in either case, so
// m_endIdle is empty afterwards.
void MovementAgentPathFollowerStandard::CancelPendingIdle() {
  if (IMovementSelectIdle* service =
          m_registry != nullptr ? dynamic_cast<IMovementSelectIdle*>(m_registry->QueryInterface("IMovementSelectIdle"))
                                : nullptr) {
    service->CancelIdle();
  }
  m_endIdle.Release();
}

// Handler stage.

void MovementAgentPathFollowerStandard::Handle(HandleData* data) {
  // Reduces the planned speed so that the actor can manage its turn, and never raises it. If no
  // slowdown speed can be computed, the plan stays as it is.
  if (data == nullptr || data->planned == nullptr) return;
  MovementPlannedMovement& planned = *data->planned;
  float slowdown = 0.0f;
  if (!GetSlowdownSpeed(m_movementState->GetRotationSpeed(), planned.angularAcceleration, planned.deceleration,
                        planned.limitedRotationSpeed, slowdown)) {
    return;
  }
  const float floor = ToSpeed(QXPathfindingSettings::MinNormalizedSpeedForSlowdown().GetFloat());
  const float current = planned.translation.m_speed;
  // The floor keeps a sharp turn from slowing the actor too far. With a slowdown speed of 80 and a
  // floor of 100, a planned 300 becomes 100, while a planned 60 stays 60.
  const float limited = slowdown > floor ? slowdown : floor;
  planned.translation.SetSpeed(current < limited ? current : limited);
}
