#pragma once
// HermiteSegment: one cubic segment p(t) = a t^3 + b t^2 + c t + d for t in
// [0, 1] between two points with their tangents, used by the path search
// and path smoothing.

#include "Platform/Gamebryo/NiPoint3.h"

struct HermiteSegment {
  NiPoint3 a;
  NiPoint3 b;
  NiPoint3 c;
  NiPoint3 d;
  NiPoint3 chord;  // end - start
  // 1 / (chord.x^2 + chord.y^2); the largest finite float when that sum is 0.001 or less.
  float inversePlanarLength = 0.0f;

  void Set(const NiPoint3& start, const NiPoint3& startTangent, const NiPoint3& end, const NiPoint3& endTangent);
  // The point at t.
  NiPoint3 Evaluate(float t) const { return ((a * t + b) * t + c) * t + d; }
};
