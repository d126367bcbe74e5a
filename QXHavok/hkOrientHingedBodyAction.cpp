#include "QXHavok/hkOrientHingedBodyAction.h"

#include <cmath>

#include "Platform/Havok/hkpRigidBody.h"

hkOrientHingedBodyAction::hkOrientHingedBodyAction(hkpEntity* body, const hkVector4& hingeAxis,
                                                   const hkVector4& forwardAxis, float strength, float damping,
                                                   uintptr_t userData)
    : hkpUnaryAction(body), m_hingeAxis(hingeAxis), m_forwardAxis(forwardAxis), m_strength(strength), m_damping(damping) {
  m_userData = userData;
}

namespace {

float hkOrientDot(const hkVector4& a, const hkVector4& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Rotates v by the unit quaternion q (x, y, z, w).
hkVector4 hkOrientRotate(const float q[4], const hkVector4& v) {
  const float x = q[0], y = q[1], z = q[2], w = q[3];
  // t = 2 q.xyz x v; v' = v + w t + q.xyz x t
  const float tx = 2 * (y * v.z - z * v.y), ty = 2 * (z * v.x - x * v.z), tz = 2 * (x * v.y - y * v.x);
  return {v.x + w * tx + (y * tz - z * ty), v.y + w * ty + (z * tx - x * tz), v.z + w * tz + (x * ty - y * tx), 0.0f};
}

// The component of v with the largest magnitude among x, y and z (the last
// of tied ones; x for a zero vector).
float hkOrientLargestComponent(const hkVector4& v) {
  const float c[3] = {v.x, v.y, v.z};
  if (c[0] == 0.0f && c[1] == 0.0f && c[2] == 0.0f) return c[0];
  int best = 0;
  for (int i = 1; i < 3; ++i)
    if (std::fabs(c[i]) >= std::fabs(c[best])) best = i;
  return c[best];
}

}  // namespace

float hkOrientHingedBodyAction::ComputeAngle(const hkVector4& hw, const hkVector4& fw, const hkVector4& target) {
  // 3. The target projected into the hinge plane, normalised.
  const float along = hkOrientDot(hw, target);
  hkVector4 t = {target.x - along * hw.x, target.y - along * hw.y, target.z - along * hw.z, 0.0f};
  const float length2 = hkOrientDot(t, t);
  if (length2 > 0.0f) {
    float inverse = 1.0f / std::sqrt(length2);
    inverse = inverse * (1.5f - 0.5f * length2 * inverse * inverse);
    t = {t.x * inverse, t.y * inverse, t.z * inverse, 0.0f};
  }
  // 4. The angle, its argument limited.
  const float cosine = hkOrientDot(t, fw);
  float angle = cosine >= 1.0f ? 0.0f : (cosine <= -1.0f ? float(M_PI) : std::acos(cosine));
  // 5. Its sign: the turn from fw to t against the hinge axis.
  const hkVector4 c = {fw.y * t.z - fw.z * t.y, fw.z * t.x - fw.x * t.z, fw.x * t.y - fw.y * t.x, 0.0f};
  if (std::signbit(hkOrientLargestComponent(c)) != std::signbit(hkOrientLargestComponent(hw))) angle = -angle;
  return angle;
}

void hkOrientHingedBodyAction::applyAction(float seconds) {
  hkpRigidBody* body = getRigidBody();
  if (!m_active || body == nullptr || seconds <= 0.0f) return;
  const float invDt = 1.0f / seconds;
  // 1.-2. The body's axes in the world.
  float q[4];
  body->getRotation(q);
  const hkVector4 fw = hkOrientRotate(q, m_forwardAxis);
  const hkVector4 hw = hkOrientRotate(q, m_hingeAxis);
  // 3.-6.
  m_currentAngle = ComputeAngle(hw, fw, m_targetDirection);
  // 7. The impulse: strength on the angle about the hinge, damping on the spin.
  const hkVector4 spin = body->getAngularVelocity();
  const float drive = invDt * m_strength * m_currentAngle;
  const float damp = invDt * m_damping;
  const hkVector4 impulse = {drive * hw.x - damp * spin.x, drive * hw.y - damp * spin.y, drive * hw.z - damp * spin.z, 0.0f};
  // 8.
  body->activate();
  body->applyAngularImpulse(impulse);
}

hkOrientHingedBodyAction* hkOrientHingedBodyAction::clone(const std::vector<hkpEntity*>& newEntities,
                                                          const std::vector<const void*>& newPhantoms) const {
  if (newEntities.size() != 1 || !newPhantoms.empty()) return nullptr;
  auto* copy = new hkOrientHingedBodyAction(newEntities[0], m_hingeAxis, m_forwardAxis, m_strength, m_damping, m_userData);
  copy->m_targetDirection = m_targetDirection;
  return copy;
}
