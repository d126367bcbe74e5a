/*
 * Turns the planned facing directly away from the direction of travel when the two differ by more
 * than the back-pedal angle, so the actor moves backwards. It edits the shared plan in place and
 * leaves the translation alone.
 */
#include "QXPathfinding/StrafingController.h"

#include <cmath>

#include "QXCore/QXMathConstants.h"
#include "QXMain/Setting.h"
#include "QXPathfinding/IMovementState.h"
#include "QXPathfinding/MovementPlannedMovement.h"
#include "QXPathfinding/MovementSpeedRecord.h"
#include "QXPathfinding/MovementUtils.h"
#include "QXPathfinding/QXPathfindingSettings.h"

namespace {

// Slower than this the actor does not back-pedal.
constexpr float kStrafingMinSpeed = 5.0f;

}  // namespace

const QXFixedString& StrafingController::GetClassName() {
  static const QXFixedString name("Strafing Controller");
  return name;
}

void StrafingController::Handle(HandleData* data) {
  MovementSpeedRecord record;
  // An actor with all four leading speeds can move in any direction itself.
  if (!m_movementState->GetMovementSpeedData(record) || MovementUtils::AreAllPositive(record)) return;
  MovementPlannedMovement& planned = *data->planned;
  // The negated test also returns on a NaN speed.
  if (!(planned.translation.m_speed > kStrafingMinSpeed)) return;
  const float heading = planned.translation.m_angles.z;
  const float diff = MovementUtils::WrapAngle(heading - planned.angles.z);
  if (std::fabs(diff) > QXPathfindingSettings::BackPedalAngle().GetFloat() * (QXMath::kPi / 180.0f)) {
    // With a limit below 170 degrees, facing 0 and heading 170 give 350: ten degrees from the old
    // facing, still travelling along 170.
    planned.angles.z = heading + QXMath::kPi;
  }
}
