/*
 * Stores the face target and turn rates that SetState supplies and turns them into a weighted
 * facing proposal each time Plan runs. A moving actor is given the target's heading directly,
 * while a standing one goes through a turning and holding cycle kept in m_facingMode. The path
 * follower, looked up through the registry, affects only how strongly the facing is proposed. New
 * turn rates replace the shared parameter object as a whole instead of editing it.
 */
#include "QXPathfinding/MovementAgentActorState.h"

#include <cmath>

#include "QXCore/QXAssert.h"
#include "QXCore/QXMathConstants.h"
#include "QXMain/Setting.h"
#include "QXPathfinding/IMovementInterfaceRegistry.h"
#include "QXPathfinding/IMovementQueryPathFollowing.h"
#include "QXPathfinding/IMovementState.h"
#include "QXPathfinding/MovementPlan.h"
#include "QXPathfinding/MovementUtils.h"
#include "QXPathfinding/QXPathfindingSettings.h"
#include "QXPathfinding/QXPathingStreamRead.h"
#include "QXPathfinding/QXPathingStreamWrite.h"

namespace {

constexpr const char* kActorStateSource = "QXPathfinding\\MovementAgentActorState";
// At or below this speed the actor turns on the spot.
constexpr float kActorStateStandingSpeed = 5.0f;

const QXFixedString& ActorStateSetName() {
  static const QXFixedString name("IMovementSetState");
  return name;
}

const QXFixedString& ActorStateQueryName() {
  static const QXFixedString name("IMovementQueryState");
  return name;
}

}  // namespace

const QXFixedString& MovementAgentActorState::GetClassName() {
  static const QXFixedString name("Actor State");
  return name;
}

MovementAgentActorState::MovementAgentActorState()
    : m_turnParameters(new MovementParameters(0.0f, 1.0f, 1.0f, 1.0f, 1.0f)) {}

MovementAgentActorState::~MovementAgentActorState() { UnregisterInterfaces(); }

void MovementAgentActorState::RegisterInterfaces(IMovementInterfaceRegistry& registry) {
  m_registry = &registry;
  registry.RegisterInterface(ActorStateSetName(), static_cast<IMovementSetState*>(this));
  registry.RegisterInterface(ActorStateQueryName(), static_cast<IMovementQueryState*>(this));
}

void MovementAgentActorState::UnregisterInterfaces() {
  if (m_registry == nullptr) return;
  m_registry->UnregisterInterface(ActorStateSetName());
  m_registry->UnregisterInterface(ActorStateQueryName());
  m_registry = nullptr;
}

void MovementAgentActorState::Initialize() { m_ownerID = m_movementState->GetOwnerID(); }

// Both values are read before the lock is taken or a member changes, so a short stream leaves the
// previous settings in place.
void MovementAgentActorState::LoadSettings(QXPathingStreamRead& stream) {
  uint32_t alwaysFace = 0;
  uint8_t enabled = 0;
  if (!stream.ReadUInt32(&alwaysFace) || !stream.ReadUInt8(&enabled)) return;
  QXWriteLockHold hold(m_lock);
  m_alwaysFaceTarget = alwaysFace;
  m_facingMode = enabled != 0 ? kHolding : kDisabled;
}

// Takes no lock itself: SetState and Load call it with the write lock already held.
void MovementAgentActorState::SetTurnRates(float maxRotationSpeed, float angularAcceleration) {
  m_turnParameters = new MovementParameters(0.0f, 1.0f, 1.0f, maxRotationSpeed, angularAcceleration);
}

void MovementAgentActorState::SetState(const MovementFaceTarget& target, float maxRotationSpeed,
                                       float angularAcceleration) {
  QXWriteLockHold hold(m_lock);
  m_faceTarget = target;
  SetTurnRates(maxRotationSpeed, angularAcceleration);
  if (m_facingMode != kDisabled && target.m_kind == MovementFaceTarget::kNone) m_facingMode = kTurning;
}

const MovementFaceTarget* MovementAgentActorState::GetFaceTarget() const {
  QXReadLockHold hold(m_lock);
  return &m_faceTarget;
}

// False only when a target is set and either speed data exists or the always-face flag is on. With
// no target the answer is always true.
bool MovementAgentActorState::ShouldFaceMovementDirection() const {
  QXReadLockHold hold(m_lock);
  return !(m_faceTarget.IsSet() && (m_movementState->HasSpeedData() || m_alwaysFaceTarget != 0));
}

void MovementAgentActorState::Plan(const uint32_t*, MovementPlan& plan) {
  QXReadLockHold hold(m_lock);
  if (m_facingMode == kDisabled || !m_faceTarget.IsSet()) return;
  const IMovementState& state = *m_movementState;
  NiPoint3 target;
  m_faceTarget.GetTargetAngles(state, target);
  // An actor above the standing speed skips the block below and keeps this heading, leaving
  // m_facingMode as it was.
  float heading = target.z;
  if (state.GetSpeed() <= kActorStateStandingSpeed) {
    NiPoint3 current;
    state.GetAngles(current);
    const float diff = std::fabs(MovementUtils::WrapAngle(target.z - current.z));
    if (m_facingMode == kTurning) {
      if (diff <= QXMath::kDegreesToRadians) m_facingMode = kHolding;
    } else if (m_facingMode == kHolding) {
      // Two thresholds keep the actor from twitching around one limit. With a tolerance of 10
      // degrees, a target 8 degrees off is ignored; at 12 degrees the mode becomes turning, and it
      // stays so until the difference is 1 degree or less.
      if (diff <= m_faceTarget.m_tolerance) {
        // Proposing the present heading is what keeps the actor still while the target is within
        // tolerance.
        heading = current.z;
      } else {
        m_facingMode = kTurning;
      }
    } else {
      ReportAssertionFailure(kActorStateSource, __LINE__, "MovementAgentActorState - Unhandled state");
    }
  }
  // Without a path direction this stays equal to the target heading, so the angle between path and
  // facing comes out as zero.
  float pathHeading = target.z;
  auto* following = m_registry != nullptr
                        ? dynamic_cast<IMovementQueryPathFollowing*>(m_registry->QueryInterface("IMovementQueryPathFollowing"))
                        : nullptr;
  NiPoint3 direction;
  if (following != nullptr && following->GetDirectionAlongPath(direction)) pathHeading = MovementUtils::GetHeading(direction);
  const float along = std::fabs(MovementUtils::WrapAngle(pathHeading - target.z));
  // The facing is proposed weakly only when there is no speed data, the always-face flag is off
  // and the path runs within the back-pedal angle of the target.
  const bool light = !state.HasSpeedData() && m_alwaysFaceTarget == 0 &&
                     along < QXPathfindingSettings::BackPedalAngle().GetFloat() * QXMath::kDegreesToRadians;
  plan.angleWeight = light ? 0.1f : 1.0f;
  plan.angles = {target.x, target.y, heading};
  plan.parameterWeight = 0.1f;
  plan.parameters = m_turnParameters;
}

void MovementAgentActorState::Save(QXPathingStreamWrite& stream) {
  QXReadLockHold hold(m_lock);
  (void)(m_faceTarget.Save(stream) && stream.WriteFloat(m_turnParameters->GetMaxRotationSpeed()) &&
         stream.WriteFloat(m_turnParameters->GetAngularAcceleration()) && stream.WriteUInt32(m_facingMode) &&
         stream.WriteUInt32(m_alwaysFaceTarget));
}

// Everything is read into locals first, so a stream that ends early changes no member.
void MovementAgentActorState::Load(QXPathingStreamRead& stream) {
  QXWriteLockHold hold(m_lock);
  MovementFaceTarget target;
  float maxRotationSpeed = 1.0f;
  float angularAcceleration = m_turnParameters->GetAngularAcceleration();
  uint32_t mode = kHolding;
  uint32_t alwaysFace = 0;
  if (!target.Load(stream) || !stream.ReadFloat(&maxRotationSpeed)) return;
  // Version 26 and older streams carry no acceleration; the current one is kept for them.
  if (stream.GetDynamicVersion() > kLastVersionWithoutAcceleration && !stream.ReadFloat(&angularAcceleration)) return;
  if (!stream.ReadUInt32(&mode) || !stream.ReadUInt32(&alwaysFace)) return;
  m_faceTarget = target;
  SetTurnRates(maxRotationSpeed, angularAcceleration);
  // A stored mode above 2 is no known mode and becomes holding.
  m_facingMode = mode <= kDisabled ? mode : kHolding;
  m_alwaysFaceTarget = alwaysFace;
}
