/*
 * Writes one stored MovementVector into the plan at each update until the condition holds. The
 * constructor sets a zero vector, so an update before init plans standing still. init stores its
 * values without checks and Update reports bad ones, as it does for values that came in through
 * Load.
 */
#include "QXPathfinding/PathFollowerStateHoldDirection.h"

#include "QXCore/QXAssert.h"
#include "QXPathfinding/MovementParameters.h"
#include "QXPathfinding/MovementPlan.h"
#include "QXPathfinding/PathFollowerCondition.h"
#include "QXPathfinding/PathFollowerConditionTable.h"
#include "QXPathfinding/PathFollowerUpdateContext.h"
#include "QXPathfinding/QXPathingStreamRead.h"
#include "QXPathfinding/QXPathingStreamWrite.h"

namespace {

const char kHoldTypesSource[] = "QXPathfinding\\MovementTypes";

}  // namespace

void PathFollowerStateHoldDirection::init(const NiPoint3& angles, float speed, PathFollowerCondition* condition) {
  // Assigning the fields directly skips the reports in MovementVector's setters.
  m_direction.m_angles = angles;
  m_direction.m_speed = speed;
  m_condition = condition;
}

uint32_t PathFollowerStateHoldDirection::Update(PathFollowerUpdateContext& context, MovementPlan& plan) {
  // The negated form catches NaN as well as negative speeds.
  if (!(m_direction.m_speed >= 0.0f)) ReportAssertionFailure(kHoldTypesSource, 79, "MovementVector - Negative Speed");
  if (!m_direction.HasValidAngles()) ReportAssertionFailure(kHoldTypesSource, 141, "MovementVector - uninitialized vector");
  plan.translationWeight = 1.0f;
  plan.translation = m_direction;
  // Without a request the plan's parameters and their weight stay as they came in, but the
  // translation is still planned.
  if (context.request) {
    plan.parameterWeight = 1.0f;
    plan.parameters = context.GetParameters();
  }
  // Evaluated after the plan is filled, so the update that answers 1 still carries the movement.
  // Without a condition the state never reports itself done.
  return m_condition != nullptr && m_condition->Evaluate(context) ? 1 : 0;
}

bool PathFollowerStateHoldDirection::Save(QXPathingStreamWrite& stream,
                                          const PathFollowerConditionTable& conditions) const {
  // The order must match Load, which reads angles, speed and then the condition.
  return stream.WriteFloat(m_direction.m_angles.x) && stream.WriteFloat(m_direction.m_angles.y) &&
         stream.WriteFloat(m_direction.m_angles.z) && stream.WriteFloat(m_direction.m_speed) &&
         conditions.SaveCondition(stream, m_condition);
}

bool PathFollowerStateHoldDirection::Load(QXPathingStreamRead& stream, const PathFollowerConditionTable& conditions) {
  const bool ok = stream.ReadFloat(&m_direction.m_angles.x) && stream.ReadFloat(&m_direction.m_angles.y) &&
                  stream.ReadFloat(&m_direction.m_angles.z) && stream.ReadFloat(&m_direction.m_speed);
  if (!ok) {
    // The vector may be half read here; the old condition is dropped so that it does not govern
    // it.
    m_condition = nullptr;
    return false;
  }
  return conditions.LoadCondition(stream, m_condition);
}
