/*
 * Works out which way an actor should face on arrival, and saves and loads the goal. Both heading
 * methods pick their case from the same two bits of the location's owner byte.
 */
#include "QXPathfinding/QXPathingGoal.h"

#include <cmath>

#include "QXCore/QXMathConstants.h"
#include "QXPathfinding/QXPathingStreamRead.h"
#include "QXPathfinding/QXPathingStreamWrite.h"

namespace {


}  // namespace

float QXPathingGoal::GetTargetHeading(const NiPoint3& from) const {
  const uint8_t mode = m_location.m_ownerByte & kHeadingModeMask;
  if (mode == 0) return FLT_MAX;
  if (mode == kStoredHeading) return m_target.x;
  const NiPoint3 d = m_target - from;
  float heading;
  // Kept apart to avoid dividing by zero. A target due -x, or equal to from, gives 3/2 pi, wrapped
  // below to -pi/2.
  if (d.y == 0.0f) {
    heading = d.x > 0.0f ? QXMath::kPi * 0.5f : QXMath::kPi * 1.5f;
  } else {
    heading = std::atan(d.x / d.y);
    // atan covers only the half turn around +y: d (1, -1) gives -pi/4, and adding pi makes it 3/4
    // pi.
    if (d.y < 0.0f) heading += QXMath::kPi;
  }
  while (heading > QXMath::kPi) heading -= 2.0f * QXMath::kPi;
  while (heading < -QXMath::kPi) heading += 2.0f * QXMath::kPi;
  return heading;
}

void QXPathingGoal::GetOrientationCommand(OrientationCommand& out) const {
  out.kind = (m_location.m_ownerByte & kHeadingModeMask) >> 2;
  if (out.kind != 0) out.target = m_target;
  out.arrival = m_arrival;
}

bool QXPathingGoal::Save(QXPathingStreamWrite& stream) const {
  return m_location.Save(stream) && stream.WriteFloat(m_radius) && stream.WriteFloat(m_parameter) &&
         WritePathingPoint(stream, m_target) && stream.WriteFloat(m_arrival) && stream.WriteFloat(m_extra);
}

bool QXPathingGoal::Load(QXPathingStreamRead& stream) {
  float radius = 0.0f;
  if (!m_location.Load(stream) || !stream.ReadFloat(&radius) || !stream.ReadFloat(&m_parameter) ||
      !ReadPathingPoint(stream, m_target) || !stream.ReadFloat(&m_arrival) || !stream.ReadFloat(&m_extra)) {
    return false;
  }
  // Set last, so a failed read leaves m_radius alone, though other members may have changed.
  SetRadius(radius);
  return true;
}
