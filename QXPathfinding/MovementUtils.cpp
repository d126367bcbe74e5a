/*
 * Provides rotation geometry and constant-acceleration formulas as free functions that pass
 * results through out parameters. AnglesToMatrix sets the convention the direction helpers follow:
 * +Y is forward and a growing heading turns towards +X. On the speed side,
 * UpdateMaxSpeedForCurvature derives a signed turn radius and hands it to ComputeMaxSpeedForTurn,
 * which gets the braking limit from ComputeSpeedToReach. The two functions that solve for a speed
 * return false without touching their outs when there is no usable solution.
 */
#include "QXPathfinding/MovementUtils.h"

#include <cfloat>
#include <cmath>

#include "QXCore/QXAssert.h"
#include "QXCore/QXMathConstants.h"
#include "QXPathfinding/MovementSpeedRecord.h"

namespace MovementUtils {

namespace {

// Below this a rate is no rate, for the square-root formulas.
constexpr float kMinimumRate = 5.0f;

}  // namespace

const float kMinRotationSpeed = QXMath::kPi / 180.0f;

void AnglesToMatrix(float heading, float pitch, float roll, NiMatrix3& out) {
  const float ch = std::cos(heading), sh = std::sin(heading);
  NiMatrix3 z;
  z.SetRow(0, {ch, sh, 0.0f});
  z.SetRow(1, {-sh, ch, 0.0f});
  z.SetRow(2, {0.0f, 0.0f, 1.0f});
  out = z;
  // The full product is heading * pitch * roll; factors that would be identity are skipped.
  if (pitch != 0.0f || roll != 0.0f) {
    const float cp = std::cos(pitch), sp = std::sin(pitch);
    NiMatrix3 x;
    x.SetRow(0, {1.0f, 0.0f, 0.0f});
    x.SetRow(1, {0.0f, cp, sp});
    x.SetRow(2, {0.0f, -sp, cp});
    out = z * x;
  }
  if (roll != 0.0f) {
    // Roll turns about the forward (Y) axis, last.
    const float cr = std::cos(roll), sr = std::sin(roll);
    NiMatrix3 y;
    y.SetRow(0, {cr, 0.0f, -sr});
    y.SetRow(1, {0.0f, 1.0f, 0.0f});
    y.SetRow(2, {sr, 0.0f, cr});
    out = out * y;
  }
}

void MatrixToAngles(const NiMatrix3& m, NiPoint3& out) {
  // m = heading * pitch * roll: its forward column is (sin h cos p, cos h cos p, -sin p)
  // and its last row (cos p sin r, -sin p, cos p cos r).
  const float sp = -m.GetEntry(2, 1);
  // At a right-angle pitch, heading and roll turn about the same axis and cannot be told apart, so
  // heading takes the whole turn: pitch pi/2, heading 1.0 and roll 0.3 come back as heading 0.7,
  // roll 0. The range test also keeps rounding beyond 1 away from asin.
  if (sp >= 1.0f || sp <= -1.0f) {
    out = {sp >= 1.0f ? QXMath::kPi / 2.0f : -QXMath::kPi / 2.0f, 0.0f, std::atan2(-m.GetEntry(1, 0), m.GetEntry(0, 0))};
    return;
  }
  out = {std::asin(sp), std::atan2(m.GetEntry(2, 0), m.GetEntry(2, 2)), std::atan2(m.GetEntry(0, 1), m.GetEntry(1, 1))};
}

void GetForward(const NiPoint3& angles, NiPoint3& out) {
  NiMatrix3 m;
  AnglesToMatrix(angles.z, angles.x, angles.y, m);
  // The second column is the matrix applied to (0, 1, 0).
  out = {m.GetEntry(0, 1), m.GetEntry(1, 1), m.GetEntry(2, 1)};
}

void GetCombinedForward(const NiPoint3& a, const NiPoint3& b, NiPoint3& out) {
  // Without pitch and roll the two rotations share the vertical axis, so their headings simply
  // add.
  if (a.x == 0.0f && a.y == 0.0f && b.x == 0.0f && b.y == 0.0f) {
    out = {std::sin(a.z + b.z), std::cos(a.z + b.z), 0.0f};
    return;
  }
  NiMatrix3 first, second;
  AnglesToMatrix(a.z, a.x, a.y, first);
  AnglesToMatrix(b.z, b.x, b.y, second);
  // b is applied first, so it is read as relative to the frame of a.
  out = (first * second) * NiPoint3(0.0f, 1.0f, 0.0f);
}

// The arguments are in x, y order so that +Y gives 0 and +X gives pi/2.
float GetHeading(const NiPoint3& v) { return std::atan2(v.x, v.y); }

float WrapAngle(float angle) {
  // Subtracting a turn from infinity leaves infinity, so the loops below would never end.
  if (!std::isfinite(angle)) return angle;
  while (angle > QXMath::kPi) angle -= 2.0f * QXMath::kPi;
  while (angle < -QXMath::kPi) angle += 2.0f * QXMath::kPi;
  return angle;
}

float GetHeadingDifference(const NiPoint3& a, const NiPoint3& b) {
  // Both headings lie in [-pi, pi], so the difference is at most a full turn and one correction is
  // enough: from 3.0 to -3.0 gives -6.0, then about 0.28.
  float d = GetHeading(b) - GetHeading(a);
  if (d > QXMath::kPi) {
    d -= 2.0f * QXMath::kPi;
  } else if (d < -QXMath::kPi) {
    d += 2.0f * QXMath::kPi;
  }
  return d;
}

bool AreAllPositive(const MovementSpeedRecord& record) {
  for (float value : record.leading) {
    // Written as a negation so that NaN fails too.
    if (!(value > 0.0f)) return false;
  }
  return true;
}

// The pieces meet at factors 1 and 2. With speeds 100 and 300, factor 0.5 gives 50, 1.5 gives 200
// and 3 gives 600.
float InterpolateSpeed(float f, const MovementSpeedRecord& record) {
  if (f <= 1.0f) return f * record.speed1;
  if (f <= 2.0f) return (2.0f - f) * record.speed1 + (f - 1.0f) * record.speed2;
  return (f - 1.0f) * record.speed2;
}

float InterpolateRotationSpeed(float f, const MovementSpeedRecord& record) {
  const float a = std::fabs(f);
  float w;
  if (a <= 1.0f) {
    w = a * record.rotationSpeed1;
  } else if (a <= 2.0f) {
    w = (2.0f - a) * record.rotationSpeed1 + (a - 1.0f) * record.rotationSpeed2;
  } else {
    w = (a - 1.0f) * record.rotationSpeed2;
  }
  // The pieces work on the magnitude; the sign of the factor gives the turn direction.
  return f >= 0.0f ? w : -w;
}

float ScaleSpeed2(float f, const MovementSpeedRecord& record) { return f * record.speed2; }

float HalfScaleLast(float f, const MovementSpeedRecord& record) { return 0.5f * f * record.last; }

void ComputeTransitionDistance(float from, float to, float acceleration, float deceleration, float& distance,
                               float& time) {
  const float d = to - from;
  const float rate = d >= 0.0f ? acceleration : deceleration;
  if (!(rate > 0.0f)) {
    QX_REPORT("Acceleration / Deceleration is 0, can't compute transition distance");
    distance = FLT_MAX;
    time = FLT_MAX;
    return;
  }
  time = std::fabs(d) / rate;
  // Mean speed times time: from 100 to 0 at rate 50 takes 2 and covers 100.
  distance = (from + d / 2.0f) * time;
}

void ComputeStoppingDistance(float speed, float deceleration, float& time, float& distance) {
  ComputeTransitionDistance(speed, 0.0f, deceleration, deceleration, distance, time);
}

bool ComputeSpeedAfterDistance(float a, float s, float u, float& time, float& speed) {
  // The squared final speed, u * u + 2 * a * s: a = 50, s = 100 and u = 0 give 10000, so time 2
  // and speed 100.
  const float radicand = 2.0f * a * s + u * u;
  if (a < kMinimumRate || radicand < 0.0f) return false;
  time = (std::sqrt(radicand) - u) / a;
  speed = u + a * time;
  return true;
}

bool ComputeSpeedToReach(float a, float b, float limit, float v, float s, float& time, float& startSpeed) {
  // Solves backwards from the target speed v. Below the limit the actor is taken to slow down into
  // it: b = 50, v = 0 and s = 100 give a start speed of 100 and time 2.
  const float r = v < limit ? -b : a;
  const float radicand = v * v - 2.0f * r * s;
  if (std::fabs(r) < kMinimumRate || radicand < 0.0f) return false;
  time = (v - std::sqrt(radicand)) / r;
  startSpeed = v - r * time;
  return true;
}

float ComputeMaxSpeedForTurn(float m, float w, float alpha, float omega, float b, float s, float r) {
  // The highest speed at which rotation speed omega can hold a curve of this radius.
  const float v = std::fabs(r) * omega;
  if (v >= m) return m;
  float tb = 0.0f;
  float u = 0.0f;
  // The FLT_MAX limit forces the braking case. With v = 100, b = 50 and s = 150, u is about 158,
  // and a maximum of 200 is cut to that.
  if (!ComputeSpeedToReach(b, b, FLT_MAX, v, s, tb, u)) {
    tb = 0.0f;
    u = 0.0f;
  }
  const float target = r > 0.0f ? omega : -omega;
  const float tr = std::fabs(target - w) / alpha;
  float result = m;
  if (tr > tb && m > tr * b + v) result = tr * b + v;
  return result < u ? result : u;
}

float UpdateMaxSpeedForCurvature(const LookAheadSpeed& speed, float distance, const NiPoint3& v, const NiPoint3& s) {
  const float k = v.y * s.x - s.y * v.x;
  // A nearly straight path sets no limit, and the division by k below is kept away from zero.
  if (!(std::fabs(k) > 0.1f)) return speed.maximum;
  const float h = std::sqrt(v.x * v.x + v.y * v.y);
  // The sign of k carries over: positive bends towards a growing heading. Tangent (0, 10) with
  // second derivative (1, 0) gives radius 100.
  const float radius = h * h * h / k;
  return ComputeMaxSpeedForTurn(speed.maximum, speed.rotationSpeed, speed.angularAcceleration,
                                speed.maxRotationSpeed, speed.deceleration, distance, radius);
}

bool CanReachByTurning(const NiPoint3& p, const NiPoint3& t, float heading, float f,
                       const MovementSpeedRecord& record) {
  const float rx = std::cos(heading), ry = -std::sin(heading);
  // The sideways offset of the target, positive to the right of the heading.
  const float e = (t.x - p.x) * rx + (t.y - p.y) * ry;
  if (std::fabs(e) <= 0.1f) return true;
  const float omega = InterpolateRotationSpeed(f, record);
  if (omega < kMinRotationSpeed) return false;
  const float rho = f / omega;
  const float sigma = e >= 0.0f ? 1.0f : -1.0f;
  const float cx = p.x + sigma * rho * rx, cy = p.y + sigma * rho * ry;
  const float dx = t.x - cx, dy = t.y - cy;
  // A target inside the turning circle on its side cannot be reached. From the origin at heading 0
  // with rho 10, the centre is (10, 0): (5, 3) fails with 34 < 100, (5, 9) passes with 106.
  return dx * dx + dy * dy >= rho * rho;
}

namespace {

// Numbered counter-clockwise from +X; the -X axis falls in 1, the -Y axis in 3 and the zero vector
// in 0.
int Quadrant(const NiPoint2& v) {
  if (v.y >= 0.0f) return v.x >= 0.0f ? 0 : 1;
  return v.x < 0.0f ? 2 : 3;
}

}  // namespace

bool IsAngleGreater(const NiPoint2& a, const NiPoint2& b) {
  const int qa = Quadrant(a), qb = Quadrant(b);
  if (qa != qb) return qb < qa;
  // Within a quadrant y alone decides, which orders angles for vectors of equal length: the angle
  // grows with y where x is positive and falls with it on the other side.
  if (qa == 0 || qa == 3) return b.y < a.y;
  return a.y < b.y;
}

}  // namespace MovementUtils
