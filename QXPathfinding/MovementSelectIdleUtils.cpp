/*
 * Turns the actor's state and path into a selection context, lets the idle service pick an idle
 * through a filter, and works out the placement from the idle's displacement. The standing case
 * uses the first-candidate filter; the moving case uses a filter that measures each candidate
 * against the path and the braking distance. Once the service has selected an idle, each way out
 * either sets the placement or calls CancelIdle and returns false, and new exits must keep to
 * that.
 */
#include "QXPathfinding/MovementSelectIdleUtils.h"

#include <cfloat>
#include <cmath>

#include "Platform/Gamebryo/NiMatrix3.h"
#include "QXCore/QXAssert.h"
#include "QXCore/QXMathConstants.h"
#include "QXMain/Setting.h"
#include "QXPathfinding/IMovementQueryPathFollowing.h"
#include "QXPathfinding/IMovementState.h"
#include "QXPathfinding/MovementIdlePlacement.h"
#include "QXPathfinding/MovementUtils.h"
#include "QXPathfinding/QXPathfindingSettings.h"

namespace {

const char kIdleSource[] = "QXPathfinding\\MovementSelectIdleUtils";

float WrapAngle(float angle) {
  while (angle > QXMath::kPi) angle -= 2.0f * QXMath::kPi;
  while (angle < -QXMath::kPi) angle += 2.0f * QXMath::kPi;
  return angle;
}

// target minus current, no pitch, the heading wrapped into [-pi, pi].
NiPoint3 RotationWanted(const NiPoint3& target, const NiPoint3& current) {
  NiPoint3 rotation = target - current;
  rotation.x = 0.0f;
  // Target heading 3.0 and current heading -3.0 differ by 6.0, which wraps to about -0.28, the
  // short way round.
  rotation.z = WrapAngle(rotation.z);
  return rotation;
}

// Where displacement, in the frame of an actor at position with angles, ends.
NiPoint3 EndOf(const NiPoint3& position, const NiPoint3& angles, const NiPoint3& displacement) {
  NiMatrix3 rotation;
  // The angles hold pitch, roll and heading in x, y and z, but AnglesToMatrix takes the heading
  // first.
  MovementUtils::AnglesToMatrix(angles.z, angles.x, angles.y, rotation);
  // Local +Y is forward: at heading pi/2 a displacement of (0, 100, 0) moves the end by 100 along
  // +X.
  return position + rotation * displacement;
}

void FillStart(IMovementState& state, IMovementSelectIdle::Context& context) {
  NiPoint3 movementAngles;
  state.GetMovementAngles(movementAngles);
  NiPoint3 direction;
  MovementUtils::GetForward(movementAngles, direction);
  // The velocity is built from the movement angles alone; the actor's orientation is not added.
  context.startVelocity = direction * state.GetSpeed();
  context.startAngularVelocity = {0.0f, 0.0f, state.GetRotationSpeed()};
}

class DefaultIdleFilter : public IMovementSelectIdle::IIdleFilter {
 public:
  int32_t ChooseIdle(const QXTArray<MovementIdleInfo>& candidates) override {
    if (candidates.GetSize() != 0) return 0;
    ReportAssertionFailure(kIdleSource, 82,
                           "Empty array passed in to idle filter, don't really need a filter at all then, do we?");
    return -1;
  }
};

// The candidate that ends closest to the path, entering slowly enough and
// turning the way the path does.
class SpeedIdleFilter : public IMovementSelectIdle::IIdleFilter {
 public:
  SpeedIdleFilter(IMovementState& state, IMovementQueryPathFollowing& path, IMovementSelectIdle& service,
                  float deceleration, float distanceToStop, float stopSpeed)
      : m_path(path), m_service(service), m_deceleration(deceleration), m_distanceToStop(distanceToStop),
        m_stopSpeed(stopSpeed) {
    // Place and angles are read once here, so a filter serves one selection made while the actor
    // is at this place.
    state.GetPosition(m_position);
    state.GetAngles(m_angles);
  }

  int32_t ChooseIdle(const QXTArray<MovementIdleInfo>& candidates) override {
    // The share of an idle's entry speed the actor must still exceed: a setting of 0.2 gives 0.8,
    // so an entry speed of 100 needs an arrival speed above 80.
    const float tweening = 1.0f - QXPathfindingSettings::TweeningMaxPercentSpeedDelta().GetFloat();
    const float lengthMultiplier = QXPathfindingSettings::PathToAnimLengthMaxMultiplier().GetFloat();
    float best = FLT_MAX;
    int32_t chosen = -1;
    for (uint32_t i = 0; i < candidates.GetSize(); ++i) {
      const MovementIdleInfo& idle = candidates.GetData()[i];
      const NiPoint3 displacement = idle.GetDisplacement();
      const NiPoint3 end = EndOf(m_position, m_angles, displacement);
      float parameter = 0.0f;
      NiPoint3 pathPoint, direction;
      if (!m_path.GetDirectionToPath(end, parameter, pathPoint, direction)) continue;
      const float turn = WrapAngle(MovementUtils::GetHeading(pathPoint - m_position) - m_angles.z);
      NiPoint3 idleRotation;
      // A negative product means the idle turns against the path; a zero turn on either side
      // passes.
      if (!m_service.GetIdleRotation(idle, idleRotation) || idleRotation.z * turn < 0.0f) continue;
      const float length = displacement.Length();
      float time = 0.0f, arrival = 0.0f;
      // Braking is worked backwards: speeding up from the stop speed over the distance left after
      // the idle gives the speed at its start. With deceleration 50, 200 to the stop, an idle of
      // length 100 and stop speed 0, that is 100.
      if (!MovementUtils::ComputeSpeedAfterDistance(m_deceleration, m_distanceToStop - length, m_stopSpeed, time,
                                                    arrival)) {
        // Without a usable result the speed test is left open instead of dropping the candidate.
        arrival = FLT_MAX;
      }
      // FLT_MAX is passed through because its square would overflow.
      const float arrivalSquared = arrival == FLT_MAX ? FLT_MAX : arrival * arrival;
      if (!(tweening * tweening * idle.GetEntryVelocity().SqrLength() < arrivalSquared)) continue;
      float pathDistance = 0.0f;
      // Drops an idle that would cut across a much longer stretch of path: with a multiplier of
      // 1.5, an idle of length 100 may span less than 150 of it.
      if (!m_path.GetDistanceToParameter(parameter, pathDistance) || !(pathDistance < lengthMultiplier * length)) {
        continue;
      }
      const float dx = end.x - pathPoint.x, dy = end.y - pathPoint.y;
      // The squared horizontal distance is enough to rank candidates; height is ignored, and on a
      // tie the earlier candidate stays.
      const float score = dx * dx + dy * dy;
      if (score < best) {
        best = score;
        chosen = int32_t(i);
      }
    }
    return chosen;
  }

 private:
  IMovementQueryPathFollowing& m_path;
  IMovementSelectIdle& m_service;
  float m_deceleration, m_distanceToStop, m_stopSpeed;
  NiPoint3 m_position{0.0f, 0.0f, 0.0f};
  NiPoint3 m_angles{0.0f, 0.0f, 0.0f};
};

}  // namespace

namespace MovementSelectIdleUtils {

IMovementSelectIdle::IIdleFilter& GetDefaultIdleFilter() {
  // One instance can serve all callers because the filter has no members.
  static DefaultIdleFilter filter;
  return filter;
}

bool SelectIdleStanding(IMovementState& state, IMovementSelectIdle& service, IMovementQueryPathFollowing& path,
                        MovementIdleInfo& idle, MovementIdlePlacement& placement) {
  NiPoint3 position, angles;
  state.GetPosition(position);
  state.GetAngles(angles);
  IMovementSelectIdle::Context context;
  context.standing = 1;
  FillStart(state, context);
  NiPoint3 turnTarget;
  // Asked before SelectIdle, so failing here leaves no selection to cancel.
  if (!path.GetEndTurnTarget(turnTarget)) return false;
  context.rotation = RotationWanted(turnTarget, angles);
  if (!service.SelectIdle(context, GetDefaultIdleFilter(), idle)) return false;
  if (idle.eventName.c_str() == nullptr || idle.eventName.c_str()[0] == '\0') {
    ReportAssertionFailure(kIdleSource, 108, "Invalid idle");
  }
  const NiPoint3 end = EndOf(position, angles, idle.GetDisplacement());
  NiPoint3 endPoint, targetAngles;
  float radius = 0.0f;
  if (!path.GetPathEndPoint(endPoint, radius) || !path.GetEndTurnTarget(targetAngles)) {
    service.CancelIdle();
    return false;
  }
  // With radius 50, an end 30 from the path's end is used (900 <= 2500), while one 60 away leaves
  // the actor at its position.
  const NiPoint3 target = (end - endPoint).SqrLength() <= radius * radius ? end : position;
  const NiPoint3 zero(0.0f, 0.0f, 0.0f);
  placement.Set(idle, target, targetAngles, zero, zero);
  return true;
}

bool SelectIdleAtSpeed(IMovementState& state, IMovementSelectIdle& service, IMovementQueryPathFollowing& path,
                       float speed, float deceleration, float distanceToStop, float stopSpeed,
                       MovementIdleInfo& idle, MovementIdlePlacement& placement) {
  NiPoint3 position, angles;
  state.GetPosition(position);
  state.GetAngles(angles);
  IMovementSelectIdle::Context context;
  FillStart(state, context);
  // Given in the actor's own frame, where +Y is forward.
  context.endVelocity = {0.0f, speed, 0.0f};
  float parameter = 0.0f;
  NiPoint3 pathPoint, direction;
  if (path.GetDirectionToPath(position, parameter, pathPoint, direction)) {
    context.rotation = RotationWanted({0.0f, 0.0f, MovementUtils::GetHeading(direction)}, angles);
  }
  SpeedIdleFilter filter(state, path, service, deceleration, distanceToStop, stopSpeed);
  if (!service.SelectIdle(context, filter, idle)) return false;
  const float length = idle.GetDisplacement().Length();
  NiPoint3 point, tangent;
  // The idle's straight length is taken as distance along the path; one longer than the distance
  // to the stop would overrun it, so the selection is cancelled.
  if (length > distanceToStop || !path.GetPointAtDistanceWithTangent(length, point, tangent)) {
    service.CancelIdle();
    return false;
  }
  const float horizontal = std::sqrt(tangent.x * tangent.x + tangent.y * tangent.y);
  // A nearly vertical tangent gives no dependable heading, so the actor keeps its own.
  const float heading = horizontal > 0.1f ? MovementUtils::GetHeading(tangent) : angles.z;
  NiPoint3 unit = tangent;
  const float tangentLength = tangent.Length();
  // A zero tangent stays zero, which avoids the division and gives a zero end velocity below.
  if (tangentLength > 0.0f) unit = tangent * (1.0f / tangentLength);
  // The path supplies x and y; the height stays the actor's.
  const NiPoint3 target(point.x, point.y, position.z);
  placement.Set(idle, target, {0.0f, 0.0f, heading}, unit * speed, {0.0f, 0.0f, 0.0f});
  return true;
}

}  // namespace MovementSelectIdleUtils
