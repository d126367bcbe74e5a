/*
 * Turns a facing target into angles, pitch in x and heading in z, and tests an actor's heading
 * against them. GetTargetAngles and IsFacing take position, angles and aim height from the
 * movement state, and ComputeFaceAngles does the geometry.
 */
#include "QXPathfinding/MovementFaceTarget.h"

#include <cmath>

#include "QXCore/QXMathConstants.h"
#include "QXPathfinding/IMovementState.h"
#include "QXPathfinding/MovementUtils.h"
#include "QXPathfinding/QXPathingStreamRead.h"
#include "QXPathfinding/QXPathingStreamWrite.h"

namespace {


// Into -pi..pi in one step: a loop of turns never ends on a huge angle,
// whose float a turn no longer changes. Not a number stays one.
float WrapFaceAngle(float angle) {
  // For example 3.5 becomes about -2.78, the same direction one turn lower.
  if (angle >= -QXMath::kPi && angle <= QXMath::kPi) return angle;
  return std::remainder(angle, 2.0f * QXMath::kPi);
}

}  // namespace

void MovementFaceTarget::ComputeFaceAngles(const NiPoint3& position, const NiPoint3& currentAngles, float aimHeight,
                                           NiPoint3& out) const {
  out = {0.0f, 0.0f, currentAngles.z};
  if (m_kind == kHeading) {
    out.z = m_heading;
    return;
  }
  if (m_kind != kPoint && m_kind != kPointHeadingOnly) return;
  const NiPoint3 eye(position.x, position.y, position.z + aimHeight);
  const NiPoint3 d = m_point - eye;
  const float length = d.Length();
  // A point this close to the eye gives no steady direction; returning also keeps the division by
  // length below away from zero.
  if (length < 0.1f) return;
  out.z = WrapFaceAngle(MovementUtils::GetHeading(d));
  if (m_kind == kPoint) {
    const float sine = d.z / length;
    // Rounding can push the ratio just past 1, where asin would give NaN, so the ends are handled
    // apart.
    const float pitch = sine <= -1.0f ? -QXMath::kPi / 2.0f : (sine >= 1.0f ? QXMath::kPi / 2.0f : std::asin(sine));
    // Looking up is negative x: an offset of (3, 0, 4) has sine 0.8 and gives about -0.93.
    out.x = WrapFaceAngle(-pitch);
  }
}

void MovementFaceTarget::GetTargetAngles(const IMovementState& state, NiPoint3& out) const {
  NiPoint3 position, angles;
  state.GetPosition(position);
  state.GetAngles(angles);
  ComputeFaceAngles(position, angles, state.GetAimHeight(), out);
}

bool MovementFaceTarget::IsFacing(const IMovementState& state) const {
  NiPoint3 target, angles;
  GetTargetAngles(state, target);
  state.GetAngles(angles);
  // Only heading counts, not pitch. Wrapping the difference matters across the seam: target 3.0
  // and current -3.0 differ by 6.0, which wraps to about -0.28.
  return std::fabs(WrapFaceAngle(target.z - angles.z)) <= m_tolerance;
}

// Load reads these fields in the same order, so the two must change together.
bool MovementFaceTarget::Save(QXPathingStreamWrite& stream) const {
  return stream.WriteUInt32(m_kind) && stream.WriteFloat(m_heading) && stream.WriteFloat(m_point.x) &&
         stream.WriteFloat(m_point.y) && stream.WriteFloat(m_point.z) && stream.WriteFloat(m_tolerance);
}

bool MovementFaceTarget::Load(QXPathingStreamRead& stream) {
  return stream.ReadUInt32(&m_kind) && stream.ReadFloat(&m_heading) && stream.ReadFloat(&m_point.x) &&
         stream.ReadFloat(&m_point.y) && stream.ReadFloat(&m_point.z) && stream.ReadFloat(&m_tolerance);
}
