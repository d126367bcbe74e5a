#pragma once
// MovementUtils: the formulas that the movement code and the path queries
// share: angles and directions, speeds from speed records, transition and
// stopping distances, turning reach and the curvature speed limit. Radians;
// a heading h faces (sin h, cos h, 0). Stateless; any thread.

#include "Platform/Gamebryo/NiMatrix3.h"
#include "Platform/Gamebryo/NiPoint3.h"

struct MovementSpeedRecord;

namespace MovementUtils {

// One degree per second: below it an actor does not turn.
extern const float kMinRotationSpeed;

// The accumulator of a look-ahead for the highest safe speed.
struct LookAheadSpeed {
  float maximum = 0.0f;
  float maxRotationSpeed = 0.0f;
  float rotationSpeed = 0.0f;
  float angularAcceleration = 0.0f;
  float deceleration = 0.0f;
};

void AnglesToMatrix(float heading, float pitch, float roll, NiMatrix3& out);
// The angles (pitch, roll, heading) AnglesToMatrix turns back into m; roll 0
// when the pitch is a right angle.
void MatrixToAngles(const NiMatrix3& m, NiPoint3& out);
// angles: (pitch, roll, heading).
void GetForward(const NiPoint3& angles, NiPoint3& out);
void GetCombinedForward(const NiPoint3& a, const NiPoint3& b, NiPoint3& out);
float GetHeading(const NiPoint3& v);
// heading(b) - heading(a), wrapped once into [-pi, pi].
float GetHeadingDifference(const NiPoint3& a, const NiPoint3& b);
// angle wrapped into [-pi, pi].
float WrapAngle(float angle);
bool AreAllPositive(const MovementSpeedRecord& record);
float InterpolateSpeed(float factor, const MovementSpeedRecord& record);
float InterpolateRotationSpeed(float factor, const MovementSpeedRecord& record);
float ScaleSpeed2(float factor, const MovementSpeedRecord& record);
float HalfScaleLast(float factor, const MovementSpeedRecord& record);
// Both outs FLT_MAX (reported) without a usable rate.
void ComputeTransitionDistance(float from, float to, float acceleration, float deceleration, float& distance,
                               float& time);
void ComputeStoppingDistance(float speed, float deceleration, float& time, float& distance);
bool ComputeSpeedAfterDistance(float acceleration, float distance, float startSpeed, float& time, float& speed);
bool ComputeSpeedToReach(float acceleration, float deceleration, float limit, float target, float distance,
                         float& time, float& startSpeed);
float ComputeMaxSpeedForTurn(float maximum, float rotationSpeed, float angularAcceleration, float maxRotationSpeed,
                             float deceleration, float distance, float radius);
float UpdateMaxSpeedForCurvature(const LookAheadSpeed& speed, float distance, const NiPoint3& tangent,
                                 const NiPoint3& second);
bool CanReachByTurning(const NiPoint3& position, const NiPoint3& target, float heading, float factor,
                       const MovementSpeedRecord& record);
// Whether a's polar angle (counter-clockwise from +X, in [0, 2 pi)) is greater than b's.
bool IsAngleGreater(const NiPoint2& a, const NiPoint2& b);

}  // namespace MovementUtils
