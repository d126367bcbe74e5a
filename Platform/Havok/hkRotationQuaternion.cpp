/*
 * Computes one quaternion component from a square root and the other three by dividing sums or
 * differences of matrix entries by s, four times that component. The branches choose a component
 * well away from zero, which keeps the division accurate. The input must be a pure rotation,
 * without scale.
 */
#include "Platform/Havok/hkRotationQuaternion.h"

#include <cmath>

hkQuaternion hkQuaternionFromRotation(const hkRotation& r) {
  // m[row][column]: the columns are the basis vectors.
  const float m00 = r.m_col0.x, m01 = r.m_col1.x, m02 = r.m_col2.x;
  const float m10 = r.m_col0.y, m11 = r.m_col1.y, m12 = r.m_col2.y;
  const float m20 = r.m_col0.z, m21 = r.m_col1.z, m22 = r.m_col2.z;
  hkQuaternion q;
  const float trace = m00 + m11 + m22;
  // A positive trace means w is above one half. The identity has trace 3, so s is 4 and w is 1.
  if (trace > 0.0f) {
    const float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    // A half turn about x has diagonal 1, -1, -1 and trace -1, so it comes here: s is 4, x is 1
    // and w is 0.
    const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q;
}
