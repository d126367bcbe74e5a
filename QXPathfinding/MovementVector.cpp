/*
 * Keeps a heading-and-speed pair and converts it to and from plain direction vectors. Setters
 * write the fields, and GetSpeed, GetDirection and GetVelocity call Validate before they read
 * them, so a vector that was never filled is reported where it is used. The way from angles to a
 * direction goes through MovementUtils, the way back is worked out here.
 */
#include "QXPathfinding/MovementVector.h"

#include <cmath>

#include "QXCore/QXAssert.h"
#include "QXPathfinding/MovementUtils.h"

namespace {

const char kTypesSource[] = "QXPathfinding\\MovementTypes";

// FLT_MAX is itself finite, so the unset mark needs its own test.
bool IsValidAngle(float angle) { return std::isfinite(angle) && angle != FLT_MAX; }

}  // namespace

bool MovementVector::HasValidAngles() const {
  return IsValidAngle(m_angles.x) && IsValidAngle(m_angles.y) && IsValidAngle(m_angles.z);
}

void MovementVector::Validate() const {
  if (!HasValidAngles() || m_speed == FLT_MAX) QX_REPORT("MovementVector - uninitialized vector");
  if (m_speed < 0.0f) QX_REPORT("MovementVector - negative speed");
}

float MovementVector::GetSpeed() const {
  Validate();
  return m_speed;
}

void MovementVector::SetAngles(float x, float y, float z) {
  m_angles = {x, y, z};
  if (!HasValidAngles()) ReportAssertionFailure(kTypesSource, 149, "MovementVector - Invalid angles");
}

void MovementVector::SetSpeed(float speed) {
  // Written as a negated comparison so that NaN, which fails every comparison, is reported too.
  if (!(speed >= 0.0f)) ReportAssertionFailure(kTypesSource, 167, "MovementVector::SetSpeed() - negative speed");
  m_speed = speed;
}

void MovementVector::Set(float x, float y, float z, float speed) {
  SetAngles(x, y, z);
  SetSpeed(speed);
}

void MovementVector::SetSpeed(const NiPoint3& angles, float speed) {
  m_angles = angles;
  if (!HasValidAngles()) QX_REPORT("MovementVector - uninitialized vector");
  if (speed < 0.0f) QX_REPORT("MovementVector::SetSpeed() - negative speed");
  m_speed = speed;
}

float MovementVector::SetFromDirection(const NiPoint3& v) {
  const float pitch = std::atan2(v.z, std::sqrt(v.x * v.x + v.y * v.y));
  // Pitch is stored negated, so looking up is negative x. For v = (1, 0, 1) the answer is pi/4,
  // the stored pitch -pi/4 and the heading atan2(1, 0) = pi/2. The speed is left alone.
  m_angles = {-pitch, 0.0f, std::atan2(v.x, v.y)};
  return pitch;
}

void MovementVector::GetDirection(NiPoint3& out) const {
  Validate();
  MovementUtils::GetForward(m_angles, out);
}

void MovementVector::GetVelocity(NiPoint3& out) const {
  Validate();
  if (m_speed > 0.0f) {
    MovementUtils::GetForward(m_angles, out);
    out = out * m_speed;
  } else {
    out = {0.0f, 0.0f, 0.0f};
  }
}
