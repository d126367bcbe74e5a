/*
 * Blends, multiplies and normalises the rotations and transforms that make up a pose. The
 * functions keep no state, and the blend ends in the normalisation because mixing two unit
 * quaternions shortens the result.
 */
#include "Platform/Havok/hkbPoseBlend.h"

#include <cmath>

hkQuaternion hkbNormalizeQuaternion(const hkQuaternion& q) {
  const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  // Written as a negated test so that a NaN length is caught as well as zero.
  if (!(length > 0.0f) || !std::isfinite(length)) return hkQuaternion();
  return {q.x / length, q.y / length, q.z / length, q.w / length};
}

hkQuaternion hkbMultiplyQuaternions(const hkQuaternion& a, const hkQuaternion& b) {
  return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
          a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

hkQsTransform hkbBlendTransform(const hkQsTransform& a, const hkQsTransform& b, float weight) {
  // The weight is not clamped: from 2 to 6, 0.25 gives 3 and 1.5 gives 8.
  auto mix = [weight](float x, float y) { return x + (y - x) * weight; };
  hkQsTransform out;
  out.m_translation = {mix(a.m_translation.x, b.m_translation.x), mix(a.m_translation.y, b.m_translation.y),
                       mix(a.m_translation.z, b.m_translation.z), 0.0f};
  out.m_scale = {mix(a.m_scale.x, b.m_scale.x), mix(a.m_scale.y, b.m_scale.y), mix(a.m_scale.z, b.m_scale.z), 0.0f};
  // The other quaternion of the same rotation when the two lie apart.
  const float dot = a.m_rotation.x * b.m_rotation.x + a.m_rotation.y * b.m_rotation.y +
                    a.m_rotation.z * b.m_rotation.z + a.m_rotation.w * b.m_rotation.w;
  // q and -q are the same rotation, so a negative dot product means b is negated to take the
  // shorter arc. For the identity and b = (0, 0, -0.707, -0.707), the flip makes a weight of 0.5
  // give a 45 degree turn about z.
  const float sign = dot < 0.0f ? -1.0f : 1.0f;
  out.m_rotation = hkbNormalizeQuaternion({mix(a.m_rotation.x, sign * b.m_rotation.x),
                                           mix(a.m_rotation.y, sign * b.m_rotation.y),
                                           mix(a.m_rotation.z, sign * b.m_rotation.z),
                                           mix(a.m_rotation.w, sign * b.m_rotation.w)});
  return out;
}
