/*
 * Stores a rotation in four floats, converts it to and from angle-axis and matrix form, and
 * composes or blends rotations. FromAngleAxis and FromRotation overwrite the object, while
 * ToRotation fills the caller's matrix. Slerp is built from Dot, negation, scaling and addition,
 * and calls Normalize only where its weights are approximate. The conversions and Slerp expect
 * unit input and do not check it.
 */
#pragma once
// NiQuaternion: a rotation as a unit quaternion (w, x, y, z). Products compose
// rotations (p * q applies q first); conversions to and from NiMatrix3 use the
// layer's column-vector convention (matrix * point).

#include <cmath>

#include "Platform/Gamebryo/NiMatrix3.h"

class NiQuaternion {
 public:
  float m_fW = 1.0f, m_fX = 0.0f, m_fY = 0.0f, m_fZ = 0.0f;

  constexpr NiQuaternion() = default;
  constexpr NiQuaternion(float w, float x, float y, float z) : m_fW(w), m_fX(x), m_fY(y), m_fZ(z) {}

  float GetW() const { return m_fW; }
  float GetX() const { return m_fX; }
  float GetY() const { return m_fY; }
  float GetZ() const { return m_fZ; }

  // Hamilton product.
  NiQuaternion operator*(const NiQuaternion& q) const {
    return {m_fW * q.m_fW - m_fX * q.m_fX - m_fY * q.m_fY - m_fZ * q.m_fZ,
            m_fW * q.m_fX + m_fX * q.m_fW + m_fY * q.m_fZ - m_fZ * q.m_fY,
            m_fW * q.m_fY - m_fX * q.m_fZ + m_fY * q.m_fW + m_fZ * q.m_fX,
            m_fW * q.m_fZ + m_fX * q.m_fY - m_fY * q.m_fX + m_fZ * q.m_fW};
  }
  NiQuaternion operator*(float s) const { return {m_fW * s, m_fX * s, m_fY * s, m_fZ * s}; }
  NiQuaternion operator+(const NiQuaternion& q) const {
    return {m_fW + q.m_fW, m_fX + q.m_fX, m_fY + q.m_fY, m_fZ + q.m_fZ};
  }
  NiQuaternion operator-() const { return {-m_fW, -m_fX, -m_fY, -m_fZ}; }
  // Compares the components exactly, so q and -q are unequal although they stand for the same
  // rotation.
  bool operator==(const NiQuaternion& q) const {
    return m_fW == q.m_fW && m_fX == q.m_fX && m_fY == q.m_fY && m_fZ == q.m_fZ;
  }
  bool operator!=(const NiQuaternion& q) const { return !(*this == q); }

  static float Dot(const NiQuaternion& p, const NiQuaternion& q) {
    return p.m_fW * q.m_fW + p.m_fX * q.m_fX + p.m_fY * q.m_fY + p.m_fZ * q.m_fZ;
  }
  // The conjugate: x, y and z negated (the inverse of a unit quaternion).
  NiQuaternion Conjugate() const { return {m_fW, -m_fX, -m_fY, -m_fZ}; }
  // Scales to unit length; a zero quaternion becomes the identity.
  void Normalize() {
    float length = std::sqrt(Dot(*this, *this));
    // A NaN length fails this test too, so it also ends as the identity.
    if (length > 0.0f) {
      m_fW /= length; m_fX /= length; m_fY /= length; m_fZ /= length;
    } else {
      *this = NiQuaternion();
    }
  }
  bool IsFinite() const {
    return std::isfinite(m_fW) && std::isfinite(m_fX) && std::isfinite(m_fY) && std::isfinite(m_fZ);
  }

  // Spherical interpolation from p (t = 0) to q (t = 1) along the shorter arc.
  static NiQuaternion Slerp(float t, const NiQuaternion& p, const NiQuaternion& q) {
    float cosine = Dot(p, q);
    NiQuaternion end = q;
    // q and -q are the same rotation, so a negative dot product means that -q lies nearer to p:
    // -0.5 becomes 0.5 and the end point is flipped to match.
    if (cosine < 0.0f) {
      cosine = -cosine;
      end = -q;
    }
    float weightP = 1.0f - t;
    float weightQ = t;
    // Near 1 the sine of the angle approaches 0 and its inverse grows without bound, so the linear
    // weights stay and the result is normalized below. For cosine 0 and t = 0.5 both weights
    // become 0.7071.
    if (cosine < 0.9999f) {
      float angle = std::acos(cosine);
      float inverseSine = 1.0f / std::sin(angle);
      weightP = std::sin((1.0f - t) * angle) * inverseSine;
      weightQ = std::sin(t * angle) * inverseSine;
    }
    NiQuaternion result = p * weightP + end * weightQ;
    if (cosine >= 0.9999f) result.Normalize();
    return result;
  }

  // Rotation by angle (radians) about a unit axis.
  void FromAngleAxis(float angle, const NiPoint3& axis) {
    float half = angle * 0.5f;
    float sine = std::sin(half);
    *this = {std::cos(half), axis.x * sine, axis.y * sine, axis.z * sine};
  }

  // A quarter turn about z, (0.7071, 0, 0, 0.7071), has zz = wz = 0.5, so row 0 is (0, -1, 0) and
  // row 1 is (1, 0, 0): the x axis turns to y.
  void ToRotation(NiMatrix3& m) const {
    float xx = m_fX * m_fX, yy = m_fY * m_fY, zz = m_fZ * m_fZ;
    float xy = m_fX * m_fY, xz = m_fX * m_fZ, yz = m_fY * m_fZ;
    float wx = m_fW * m_fX, wy = m_fW * m_fY, wz = m_fW * m_fZ;
    m.SetRow(0, {1.0f - 2.0f * (yy + zz), 2.0f * (xy - wz), 2.0f * (xz + wy)});
    m.SetRow(1, {2.0f * (xy + wz), 1.0f - 2.0f * (xx + zz), 2.0f * (yz - wx)});
    m.SetRow(2, {2.0f * (xz - wy), 2.0f * (yz + wx), 1.0f - 2.0f * (xx + yy)});
  }

  void FromRotation(const NiMatrix3& m) {
    float trace = m.GetEntry(0, 0) + m.GetEntry(1, 1) + m.GetEntry(2, 2);
    // The trace of a rotation is 4ww - 1, so root is 2w, and an off-diagonal difference such as
    // 4wx times 0.5 / root gives x.
    if (trace > 0.0f) {
      float root = std::sqrt(trace + 1.0f);
      m_fW = 0.5f * root;
      root = 0.5f / root;
      m_fX = (m.GetEntry(2, 1) - m.GetEntry(1, 2)) * root;
      m_fY = (m.GetEntry(0, 2) - m.GetEntry(2, 0)) * root;
      m_fZ = (m.GetEntry(1, 0) - m.GetEntry(0, 1)) * root;
      return;
    }
    // w may be near 0 here, so the component with the largest diagonal entry is solved first,
    // which keeps the divisor away from 0. A half turn about z has the diagonal (-1, -1, 1): i =
    // 2, root = 2, z = 1, w = 0.
    int i = 0;
    if (m.GetEntry(1, 1) > m.GetEntry(0, 0)) i = 1;
    if (m.GetEntry(2, 2) > m.GetEntry(i, i)) i = 2;
    const int next[3] = {1, 2, 0};
    int j = next[i];
    int k = next[j];
    float root = std::sqrt(m.GetEntry(i, i) - m.GetEntry(j, j) - m.GetEntry(k, k) + 1.0f);
    float* component[3] = {&m_fX, &m_fY, &m_fZ};
    *component[i] = 0.5f * root;
    root = 0.5f / root;
    m_fW = (m.GetEntry(k, j) - m.GetEntry(j, k)) * root;
    *component[j] = (m.GetEntry(j, i) + m.GetEntry(i, j)) * root;
    *component[k] = (m.GetEntry(k, i) + m.GetEntry(i, k)) * root;
  }

  static const NiQuaternion IDENTITY;
};

// Defined after the class because the type is still incomplete inside its own body.
inline constexpr NiQuaternion NiQuaternion::IDENTITY{1.0f, 0.0f, 0.0f, 0.0f};
