#pragma once
// Arithmetic on the kit's quaternions and scaled transforms, for poses and
// skeleton mappers. Quaternions are unit (x, y, z, w); a transform applies
// scale, then rotation, then translation.

#include <cmath>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Platform/Havok/hkQsTransform.h"
#include "Platform/Havok/hkTransform.h"

#if defined(__SSE2__)
// The products run four lanes at a time: each lane does the scalar steps in
// their order (a difference as the sum with the negated product, which is
// the same bits), so the results are the same.
inline __m128 hkQsLanes(const hkQuaternion& q) { return _mm_loadu_ps(&q.x); }
inline __m128 hkQsLanes(const hkVector4& v) { return _mm_loadu_ps(&v.x); }
inline hkQuaternion hkQsQuaternionOf(__m128 lanes) {
  hkQuaternion q;
  _mm_storeu_ps(&q.x, lanes);
  return q;
}
inline hkVector4 hkQsVectorOf(__m128 lanes) {
  hkVector4 v;
  _mm_storeu_ps(&v.x, lanes);
  return v;
}
inline __m128 hkQsSigns(bool x, bool y, bool z, bool w) {
  return _mm_castsi128_ps(_mm_set_epi32(w ? int32_t(0x80000000u) : 0, z ? int32_t(0x80000000u) : 0,
                                        y ? int32_t(0x80000000u) : 0, x ? int32_t(0x80000000u) : 0));
}
inline __m128 hkQuatMulLanes(__m128 a, __m128 b) {
  // Lane x: aw bx + ax bw + ay bz - az by; y: aw by - ax bz + ay bw + az bx;
  // z: aw bz + ax by - ay bx + az bw; w: aw bw - ax bx - ay by - az bz.
  const __m128 first = _mm_mul_ps(_mm_shuffle_ps(a, a, _MM_SHUFFLE(3, 3, 3, 3)), b);
  const __m128 second = _mm_xor_ps(_mm_mul_ps(_mm_shuffle_ps(a, a, _MM_SHUFFLE(0, 0, 0, 0)),
                                              _mm_shuffle_ps(b, b, _MM_SHUFFLE(0, 1, 2, 3))),
                                   hkQsSigns(false, true, false, true));
  const __m128 third = _mm_xor_ps(_mm_mul_ps(_mm_shuffle_ps(a, a, _MM_SHUFFLE(1, 1, 1, 1)),
                                             _mm_shuffle_ps(b, b, _MM_SHUFFLE(1, 0, 3, 2))),
                                  hkQsSigns(false, false, true, true));
  const __m128 fourth = _mm_xor_ps(_mm_mul_ps(_mm_shuffle_ps(a, a, _MM_SHUFFLE(2, 2, 2, 2)),
                                              _mm_shuffle_ps(b, b, _MM_SHUFFLE(2, 3, 0, 1))),
                                   hkQsSigns(true, false, false, true));
  return _mm_add_ps(_mm_add_ps(_mm_add_ps(first, second), third), fourth);
}
// (x, y, z) of q v q*, the last lane zero.
inline __m128 hkQuatRotateLanes(__m128 q, __m128 v) {
  const __m128 xyz = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
  const __m128 p = _mm_and_ps(v, xyz);
  const __m128 conjugate = _mm_xor_ps(q, hkQsSigns(true, true, true, false));
  return _mm_and_ps(hkQuatMulLanes(hkQuatMulLanes(q, p), conjugate), xyz);
}
#endif

inline hkQuaternion hkQuatMul(const hkQuaternion& a, const hkQuaternion& b) {
#if defined(__SSE2__)
  return hkQsQuaternionOf(hkQuatMulLanes(hkQsLanes(a), hkQsLanes(b)));
#else
  return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
          a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
#endif
}
inline hkQuaternion hkQuatConjugate(const hkQuaternion& q) { return {-q.x, -q.y, -q.z, q.w}; }
#if defined(__SSE2__)
// q over its length (the squares summed x, y, z, w in turn); false for no length.
inline bool hkQuatNormalizedLanes(__m128 q, __m128& normalized) {
  const __m128 squares = _mm_mul_ps(q, q);
  __m128 sum = _mm_add_ss(squares, _mm_shuffle_ps(squares, squares, _MM_SHUFFLE(1, 1, 1, 1)));
  sum = _mm_add_ss(sum, _mm_shuffle_ps(squares, squares, _MM_SHUFFLE(2, 2, 2, 2)));
  sum = _mm_add_ss(sum, _mm_shuffle_ps(squares, squares, _MM_SHUFFLE(3, 3, 3, 3)));
  const __m128 length = _mm_sqrt_ss(sum);
  if (_mm_cvtss_f32(length) <= 0.0f) return false;
  normalized = _mm_div_ps(q, _mm_shuffle_ps(length, length, _MM_SHUFFLE(0, 0, 0, 0)));
  return true;
}
#endif
inline hkQuaternion hkQuatNormalized(const hkQuaternion& q) {
#if defined(__SSE2__)
  __m128 normalized;
  return hkQuatNormalizedLanes(hkQsLanes(q), normalized) ? hkQsQuaternionOf(normalized) : hkQuaternion();
#else
  const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  if (length <= 0.0f) return hkQuaternion();
  return {q.x / length, q.y / length, q.z / length, q.w / length};
#endif
}
inline hkVector4 hkQuatRotate(const hkQuaternion& q, const hkVector4& v) {
#if defined(__SSE2__)
  return hkQsVectorOf(hkQuatRotateLanes(hkQsLanes(q), hkQsLanes(v)));
#else
  const hkQuaternion p{v.x, v.y, v.z, 0.0f};
  const hkQuaternion r = hkQuatMul(hkQuatMul(q, p), hkQuatConjugate(q));
  return {r.x, r.y, r.z, 0.0f};
#endif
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
#if defined(__SSE2__)
  const __m128 xyz = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
  const __m128 scale = hkQsLanes(a.m_scale);
  const __m128 rotation = hkQsLanes(a.m_rotation);
  const __m128 turned = hkQuatRotateLanes(rotation, _mm_and_ps(_mm_mul_ps(hkQsLanes(b.m_translation), scale), xyz));
  out.m_translation = hkQsVectorOf(_mm_and_ps(_mm_add_ps(hkQsLanes(a.m_translation), turned), xyz));
  __m128 product;
  if (hkQuatNormalizedLanes(hkQuatMulLanes(rotation, hkQsLanes(b.m_rotation)), product)) {
    out.m_rotation = hkQsQuaternionOf(product);
  } else {
    out.m_rotation = hkQuaternion();
  }
  out.m_scale = hkQsVectorOf(_mm_and_ps(_mm_mul_ps(scale, hkQsLanes(b.m_scale)), xyz));
  return out;
#else
  const hkVector4 scaled{b.m_translation.x * a.m_scale.x, b.m_translation.y * a.m_scale.y,
                         b.m_translation.z * a.m_scale.z, 0.0f};
  const hkVector4 turned = hkQuatRotate(a.m_rotation, scaled);
  out.m_translation = {a.m_translation.x + turned.x, a.m_translation.y + turned.y, a.m_translation.z + turned.z, 0.0f};
  out.m_rotation = hkQuatNormalized(hkQuatMul(a.m_rotation, b.m_rotation));
  out.m_scale = {a.m_scale.x * b.m_scale.x, a.m_scale.y * b.m_scale.y, a.m_scale.z * b.m_scale.z, 0.0f};
  return out;
#endif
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
