/*
 * Plans a turn on the spot toward a stored face target. Each Update either returns 1 and leaves
 * the plan untouched, when it has nothing to plan, or fills the plan's angle, translation and
 * parameter parts and returns 0. The target is the only state kept between updates, so Save and
 * Load just pass the stream on to it.
 */
#include "QXPathfinding/PathFollowerStateTurnToAngle.h"

#include "QXCore/QXAssert.h"
#include "QXPathfinding/IMovementQueryState.h"
#include "QXPathfinding/MovementParameters.h"
#include "QXPathfinding/MovementPlan.h"
#include "QXPathfinding/PathFollowerUpdateContext.h"

namespace {

const char kTurnSource[] = "QXPathfinding\\PathFollowerStateTurnToAngle";
const char kTurnTypesSource[] = "QXPathfinding\\MovementTypes";

}  // namespace

void PathFollowerStateTurnToAngle::init(const MovementFaceTarget& target) {
  if (target.m_kind == MovementFaceTarget::kNone) ReportAssertionFailure(kTurnSource, 46, "Invalid face target");
  m_target = target;
}

uint32_t PathFollowerStateTurnToAngle::Update(PathFollowerUpdateContext& context, MovementPlan& plan) {
  if (!context.request) {
    ReportAssertionFailure(kTurnSource, 57, "PathFollower in Follow Path State but has no pathing request");
  }
  if (m_target.m_kind == MovementFaceTarget::kNone) ReportAssertionFailure(kTurnSource, 58, "Invalid face target");
  // Without the request there are no parameters to turn with: plan nothing.
  if (!context.request) return 1;
  const IMovementQueryState* query = context.Query<IMovementQueryState>("IMovementQueryState");
  // Without the query service the turn goes ahead; only a service that answers false ends the
  // update here.
  if (query != nullptr && !query->ShouldFaceMovementDirection()) return 1;
  // Asked again on every update with the current movement state, so no turn is planned once the
  // target is faced.
  if (m_target.IsFacing(*context.movementState)) return 1;
  NiPoint3 target;
  m_target.GetTargetAngles(*context.movementState, target);
  plan.angleWeight = 0.5f;
  plan.angles = target;
  // The translation carries the same angles as the rotation, and its zero speed keeps the plan
  // from asking for any travel.
  plan.translationWeight = 1.0f;
  plan.translation.m_angles = target;
  plan.translation.m_speed = 0.0f;
  if (!plan.translation.HasValidAngles()) {
    ReportAssertionFailure(kTurnTypesSource, 141, "MovementVector - uninitialized vector");
  }
  plan.parameterWeight = 1.0f;
  plan.parameters = context.GetParameters();
  return 0;
}

bool PathFollowerStateTurnToAngle::Save(QXPathingStreamWrite& stream, const PathFollowerConditionTable&) const {
  return m_target.Save(stream);
}

bool PathFollowerStateTurnToAngle::Load(QXPathingStreamRead& stream, const PathFollowerConditionTable&) {
  return m_target.Load(stream);
}
