#pragma once
// Arithmetic on the kit's quaternions and scaled transforms, for poses and
// skeleton mappers. Quaternions are unit (x, y, z, w); a transform applies
// scale, then rotation, then translation.

#include <cmath>

#include "Platform/Havok/hkQsTransform.h"
#include "Platform/Havok/hkTransform.h"

inline hkQuaternion hkQuatMul(const hkQuaternion& a, const hkQuaternion& b) {
  return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
          a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}
inline hkQuaternion hkQuatConjugate(const hkQuaternion& q) { return {-q.x, -q.y, -q.z, q.w}; }
inline hkQuaternion hkQuatNormalized(const hkQuaternion& q) {
  const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  if (length <= 0.0f) return hkQuaternion();
  return {q.x / length, q.y / length, q.z / length, q.w / length};
}
inline hkVector4 hkQuatRotate(const hkQuaternion& q, const hkVector4& v) {
  const hkQuaternion p{v.x, v.y, v.z, 0.0f};
  const hkQuaternion r = hkQuatMul(hkQuatMul(q, p), hkQuatConjugate(q));
  return {r.x, r.y, r.z, 0.0f};
}
// The rotation (columns the basis vectors) of a unit quaternion.
inline hkRotation hkRotationFromQuaternion(const hkQuaternion& q) {
  hkRotation r;
  r.m_col0 = hkQuatRotate(q, {1, 0, 0, 0});
  r.m_col1 = hkQuatRotate(q, {0, 1, 0, 0});
  r.m_col2 = hkQuatRotate(q, {0, 0, 1, 0});
  return r;
}
// The rotation angle (radians, 0 to pi) of a unit quaternion.
inline float hkQuatAngle(const hkQuaternion& q) {
  const float w = std::fabs(q.w) > 1.0f ? 1.0f : std::fabs(q.w);
  return 2.0f * std::acos(w);
}

inline float hkVectorLength3(const hkVector4& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// a * b: b expressed in a's space.
inline hkQsTransform hkQsMul(const hkQsTransform& a, const hkQsTransform& b) {
  hkQsTransform out;
  const hkVector4 scaled{b.m_translation.x * a.m_scale.x, b.m_translation.y * a.m_scale.y,
                         b.m_translation.z * a.m_scale.z, 0.0f};
  const hkVector4 turned = hkQuatRotate(a.m_rotation, scaled);
  out.m_translation = {a.m_translation.x + turned.x, a.m_translation.y + turned.y, a.m_translation.z + turned.z, 0.0f};
  out.m_rotation = hkQuatNormalized(hkQuatMul(a.m_rotation, b.m_rotation));
  out.m_scale = {a.m_scale.x * b.m_scale.x, a.m_scale.y * b.m_scale.y, a.m_scale.z * b.m_scale.z, 0.0f};
  return out;
}
// The inverse of a transform of uniform scale.
inline hkQsTransform hkQsInverse(const hkQsTransform& t) {
  hkQsTransform out;
  out.m_rotation = hkQuatConjugate(t.m_rotation);
  const float inverseScale = t.m_scale.x != 0.0f ? 1.0f / t.m_scale.x : 1.0f;
  out.m_scale = {inverseScale, inverseScale, inverseScale, 0.0f};
  const hkVector4 back = hkQuatRotate(out.m_rotation, t.m_translation);
  out.m_translation = {-back.x * inverseScale, -back.y * inverseScale, -back.z * inverseScale, 0.0f};
  return out;
}
// Translation and scale interpolated, rotation by normalised interpolation
// along the shorter way; weight 0 gives a, 1 gives b.
inline hkQsTransform hkQsBlend(const hkQsTransform& a, const hkQsTransform& b, float weight) {
  hkQsTransform out;
  const float keep = 1.0f - weight;
  out.m_translation = {a.m_translation.x * keep + b.m_translation.x * weight,
                       a.m_translation.y * keep + b.m_translation.y * weight,
                       a.m_translation.z * keep + b.m_translation.z * weight, 0.0f};
  const hkQuaternion& p = a.m_rotation;
  hkQuaternion q = b.m_rotation;
  if (p.x * q.x + p.y * q.y + p.z * q.z + p.w * q.w < 0.0f) q = {-q.x, -q.y, -q.z, -q.w};
  out.m_rotation = hkQuatNormalized({p.x * keep + q.x * weight, p.y * keep + q.y * weight, p.z * keep + q.z * weight,
                                     p.w * keep + q.w * weight});
  out.m_scale = {a.m_scale.x * keep + b.m_scale.x * weight, a.m_scale.y * keep + b.m_scale.y * weight,
                 a.m_scale.z * keep + b.m_scale.z * weight, 0.0f};
  return out;
}
