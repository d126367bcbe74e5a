/*
 * Builds one trail cross-section in three steps: choose a direction, choose a normal perpendicular
 * to it, then place four corners around the position. Passing each result's m_akFrame as the next
 * call's previousFrame is what keeps the ribbons from twisting between points.
 */
#include "Platform/Gamebryo/NiStripFrame.h"

#include <cmath>

namespace {

constexpr float kEpsilon = 1.0e-6f;

// A unit vector perpendicular to direction (direction is a unit vector).
NiPoint3 AnyPerpendicular(const NiPoint3& direction) {
  // An axis nearly parallel to direction would leave almost nothing after the projection is
  // subtracted. For direction (1, 0, 0) the y axis is taken and the result is (0, 1, 0).
  const NiPoint3 axis = std::fabs(direction.x) < 0.9f ? NiPoint3(1.0f, 0.0f, 0.0f) : NiPoint3(0.0f, 1.0f, 0.0f);
  NiPoint3 normal = axis - direction * axis.Dot(direction);
  normal.Unitize();
  return normal;
}

}  // namespace

NiStripFrame NiStripFrame::Compute(const NiPoint3* previousFrame, const NiPoint3& position, const NiPoint3* next,
                                   float width) {
  NiPoint3 direction(0.0f, 0.0f, 1.0f);
  bool haveDirection = false;
  if (next) {
    NiPoint3 travel = *next - position;
    if (travel.SqrLength() > kEpsilon * kEpsilon) {
      travel.Unitize();
      direction = travel;
      haveDirection = true;
    }
  }
  if (!haveDirection && previousFrame && previousFrame[0].SqrLength() > kEpsilon) direction = previousFrame[0];

  NiPoint3 normal = AnyPerpendicular(direction);
  if (previousFrame) {
    // Carry the previous normal through the smallest rotation that takes the
    // previous direction to the new one.
    const NiPoint3& before = previousFrame[0];
    NiPoint3 axis = before.Cross(direction);
    const float sine = axis.Length();
    const float cosine = before.Dot(direction);
    NiPoint3 carried = previousFrame[1];
    if (sine > kEpsilon) {
      axis = axis / sine;
      // Rodrigues' rotation formula. Turning from (0, 0, 1) to (1, 0, 0) carries the normal (1, 0,
      // 0) to (0, 0, -1).
      carried = carried * cosine + axis.Cross(carried) * sine + axis * (axis.Dot(carried) * (1.0f - cosine));
    }
    // Removes any part along direction so the frame stays perpendicular; if almost nothing
    // remains, the normal from AnyPerpendicular stands.
    carried = carried - direction * carried.Dot(direction);
    if (carried.SqrLength() > kEpsilon) {
      carried.Unitize();
      normal = carried;
    }
  }
  const NiPoint3 binormal = direction.Cross(normal);

  NiStripFrame frame;
  frame.m_akFrame[0] = direction;
  frame.m_akFrame[1] = normal;
  frame.m_akFrame[2] = binormal;
  const float half = 0.5f * width;
  frame.m_akCorners[0] = position - binormal * half;
  frame.m_akCorners[1] = position + binormal * half;
  frame.m_akCorners[2] = position - normal * half;
  frame.m_akCorners[3] = position + normal * half;
  return frame;
}
