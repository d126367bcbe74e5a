/*
 * Holds an actor's movement limits, checks them whenever they are set or loaded, and stores them
 * as five floats. Checking only reports, so a bad value does not stop construction or loading. One
 * shared instance serves callers that need default limits.
 */
#include "QXPathfinding/MovementParameters.h"

#include "QXCore/QXAssert.h"
#include "QXPathfinding/QXPathingStreamRead.h"
#include "QXPathfinding/QXPathingStreamWrite.h"
#include "QXSystem/QXTSmartPointer.h"

namespace {

const char kParametersSource[] = "QXPathfinding\\MovementParameters";

// Negative and NaN values fail.
void CheckParameter(float value, int line, const char* message) {
  // Written as a negated >= because every comparison with NaN is false: 0 passes, -0.5 is
  // reported, and so is NaN, which a plain < 0 test would let through.
  if (!(value >= 0.0f)) ReportAssertionFailure(kParametersSource, line, message);
}

}  // namespace

MovementParameters::MovementParameters(float speed, float acceleration, float deceleration, float maxRotationSpeed,
                                       float angularAcceleration)
    : m_speed(speed),
      m_acceleration(acceleration),
      m_deceleration(deceleration),
      m_maxRotationSpeed(maxRotationSpeed),
      m_angularAcceleration(angularAcceleration) {
  CheckParameter(m_speed, 80, "Invalid Speed");
  CheckParameter(m_acceleration, 81, "Invalid Acceleration");
  CheckParameter(m_deceleration, 82, "Invalid Deceleration");
  CheckParameter(m_maxRotationSpeed, 83, "Invalid Max Rotation Speed");
  CheckParameter(m_angularAcceleration, 84, "Invalid Angular acceleration");
}

MovementParameters::~MovementParameters() {
  if (GetRefCount() != 0) ReportAssertionFailure("QXSystem\\QXTSmartPointer", 429, "Bad refcount");
}

bool MovementParameters::Save(QXPathingStreamWrite& stream) const {
  return stream.WriteFloat(m_speed) && stream.WriteFloat(m_acceleration) && stream.WriteFloat(m_deceleration) &&
         stream.WriteFloat(m_maxRotationSpeed) && stream.WriteFloat(m_angularAcceleration);
}

bool MovementParameters::Load(QXPathingStreamRead& stream) {
  // The chain stops at the first failed read, so later fields keep their former values. The checks
  // below run in either case, and their outcome does not affect the returned result.
  const bool read = stream.ReadFloat(&m_speed) && stream.ReadFloat(&m_acceleration) &&
                    stream.ReadFloat(&m_deceleration) && stream.ReadFloat(&m_maxRotationSpeed) &&
                    stream.ReadFloat(&m_angularAcceleration);
  CheckParameter(m_speed, 163, "Invalid Speed");
  CheckParameter(m_acceleration, 164, "Invalid Acceleration");
  CheckParameter(m_deceleration, 165, "Invalid Deceleration");
  CheckParameter(m_maxRotationSpeed, 166, "Invalid Max Rotation Speed");
  CheckParameter(m_angularAcceleration, 167, "Invalid angular acceleration");
  return read;
}

uint32_t MovementParameters::GetClassTypeKey() {
  static const uint32_t key = CalculatePathingTypeKey("MovementParameters");
  return key;
}

MovementParameters* MovementParameters::GetShared() {
  // The static pointer holds its own reference, so the object outlives callers that take and drop
  // theirs.
  static const QXTSmartPointer<MovementParameters> shared(new MovementParameters(1.0f, 1.0f, 1.0f, 1.0f, 1.0f));
  return shared.Get();
}
