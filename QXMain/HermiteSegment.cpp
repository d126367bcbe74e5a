/*
 * Turns two points and their tangents into the coefficients of a cubic. Set weights the four
 * inputs component by component through the two Combine overloads, then derives the chord values
 * from the end points.
 */
#include "QXMain/HermiteSegment.h"

#include <limits>

namespace {

// Accumulates one component in the order start, end, start tangent, end tangent.
float Combine(float start, float end, float startTangent, float endTangent, float ks, float ke, float kst, float ket) {
  float sum = ks * start;
  sum += ke * end;
  sum += kst * startTangent;
  sum += ket * endTangent;
  return sum;
}

NiPoint3 Combine(const NiPoint3& s, const NiPoint3& e, const NiPoint3& st, const NiPoint3& et, float ks, float ke,
                 float kst, float ket) {
  return {Combine(s.x, e.x, st.x, et.x, ks, ke, kst, ket), Combine(s.y, e.y, st.y, et.y, ks, ke, kst, ket),
          Combine(s.z, e.z, st.z, et.z, ks, ke, kst, ket)};
}

}  // namespace

void HermiteSegment::Set(const NiPoint3& start, const NiPoint3& startTangent, const NiPoint3& end,
                         const NiPoint3& endTangent) {
  // At t = 1 the weights of a, b, c and d add up to end alone; at t = 0 only d, the start,
  // remains.
  a = Combine(start, end, startTangent, endTangent, 2.0f, -2.0f, 1.0f, 1.0f);
  b = Combine(start, end, startTangent, endTangent, -3.0f, 3.0f, -2.0f, -1.0f);
  c = startTangent;
  d = start;
  chord = end - start;
  const float planar = static_cast<float>(static_cast<double>(chord.x) * chord.x + static_cast<double>(chord.y) * chord.y);
  // A chord with almost no x and y extent would divide by nearly zero. A chord of (3, 4, z) gives
  // 1 / 25 = 0.04.
  inversePlanarLength = planar > 0.001f ? 1.0f / planar : std::numeric_limits<float>::max();
}
