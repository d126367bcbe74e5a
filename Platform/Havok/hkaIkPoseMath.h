#pragma once
// Small helpers the kit's IK solvers share: vector arithmetic and turning a
// bone with everything below it in a model-space pose.

#include <cmath>
#include <vector>

#include "Platform/Havok/hkQsTransformMath.h"
#include "Platform/Havok/hkaSkeleton.h"

namespace hkaIkMath {

inline hkVector4 Sub(const hkVector4& a, const hkVector4& b) { return {a.x - b.x, a.y - b.y, a.z - b.z, 0.0f}; }
inline hkVector4 Add(const hkVector4& a, const hkVector4& b) { return {a.x + b.x, a.y + b.y, a.z + b.z, 0.0f}; }
inline hkVector4 Scale(const hkVector4& a, float s) { return {a.x * s, a.y * s, a.z * s, 0.0f}; }
inline float Dot(const hkVector4& a, const hkVector4& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline hkVector4 Cross(const hkVector4& a, const hkVector4& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
}
inline hkVector4 Normalized(const hkVector4& a) {
  const float length = hkVectorLength3(a);
  return length > 1e-12f ? Scale(a, 1.0f / length) : hkVector4{};
}
inline hkQuaternion AxisAngle(const hkVector4& unitAxis, float angle) {
  const float s = std::sin(angle * 0.5f);
  return {unitAxis.x * s, unitAxis.y * s, unitAxis.z * s, std::cos(angle * 0.5f)};
}
// The shortest rotation taking direction from onto direction to (unit or not).
inline hkQuaternion RotationBetween(const hkVector4& from, const hkVector4& to) {
  const hkVector4 a = Normalized(from), b = Normalized(to);
  const float c = Dot(a, b);
  hkVector4 axis = Cross(a, b);
  const float s = hkVectorLength3(axis);
  if (s < 1e-7f) {
    if (c > 0.0f) return hkQuaternion();
    // Opposite: any axis at right angles.
    axis = std::fabs(a.x) < 0.9f ? Cross(a, {1, 0, 0, 0}) : Cross(a, {0, 1, 0, 0});
    return AxisAngle(Normalized(axis), 3.14159265f);
  }
  return AxisAngle(Scale(axis, 1.0f / s), std::atan2(s, c));
}
// The part weight (0..1) of a rotation, along the same axis.
inline hkQuaternion PartOf(const hkQuaternion& q, float weight) {
  const hkQsTransform identity;
  hkQsTransform turned;
  turned.m_rotation = q;
  return hkQsBlend(identity, turned, weight).m_rotation;
}
// Whether bone lies at or below ancestor.
inline bool IsAtOrBelow(const hkaSkeleton& skeleton, int bone, int ancestor) {
  for (int b = bone; b >= 0; b = skeleton.getParent(b))
    if (b == ancestor) return true;
  return false;
}
// Turns bone and every bone below it by q about the bone's model position.
inline void TurnBelow(const hkaSkeleton& skeleton, std::vector<hkQsTransform>& model, int bone, const hkQuaternion& q) {
  if (bone < 0 || size_t(bone) >= model.size()) return;
  const hkVector4 pivot = model[size_t(bone)].m_translation;
  for (size_t i = size_t(bone); i < model.size(); ++i) {
    if (!IsAtOrBelow(skeleton, int(i), bone)) continue;
    model[i].m_translation = Add(pivot, hkQuatRotate(q, Sub(model[i].m_translation, pivot)));
    model[i].m_rotation = hkQuatNormalized(hkQuatMul(q, model[i].m_rotation));
  }
}

}  // namespace hkaIkMath
