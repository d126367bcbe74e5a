#pragma once
// NiPlane: the plane n·p = d (normal n, constant d). A point's distance is
// n·p - d; the side the normal points to is the positive side.

#include "Platform/Gamebryo/NiBound.h"
#include "Platform/Gamebryo/NiPoint3.h"

class NiPlane {
 public:
  // Answers of WhichSide.
  enum Side : int { NO_SIDE = 0, POSITIVE_SIDE = 1, NEGATIVE_SIDE = 2 };

  constexpr NiPlane() = default;
  NiPlane(const NiPoint3& normal, float constant) : m_kNormal(normal), m_fConstant(constant) {}
  // The plane with that normal through point.
  NiPlane(const NiPoint3& normal, const NiPoint3& point) : m_kNormal(normal), m_fConstant(normal.Dot(point)) {}
  // The plane through three points; the normal (p1 - p0) x (p2 - p0), unit length.
  NiPlane(const NiPoint3& p0, const NiPoint3& p1, const NiPoint3& p2) {
    m_kNormal = (p1 - p0).UnitCross(p2 - p0);
    m_fConstant = m_kNormal.Dot(p0);
  }

  const NiPoint3& GetNormal() const { return m_kNormal; }
  void SetNormal(const NiPoint3& normal) { m_kNormal = normal; }
  float GetConstant() const { return m_fConstant; }
  void SetConstant(float constant) { m_fConstant = constant; }

  float Distance(const NiPoint3& point) const { return m_kNormal.Dot(point) - m_fConstant; }
  // The side of point (NO_SIDE when it lies on the plane).
  int WhichSide(const NiPoint3& point) const {
    float distance = Distance(point);
    if (distance < 0.0f) return NEGATIVE_SIDE;
    if (distance > 0.0f) return POSITIVE_SIDE;
    return NO_SIDE;
  }
  // The side of a bound sphere: negative when -r >= s, positive when r <= s,
  // else NO_SIDE (it straddles), with s the centre's distance.
  int WhichSide(const NiBound& bound) const {
    float distance = Distance(bound.GetCenter());
    float radius = bound.GetRadius();
    if (-radius >= distance) return NEGATIVE_SIDE;
    if (radius <= distance) return POSITIVE_SIDE;
    return NO_SIDE;
  }

  bool operator==(const NiPlane& p) const { return m_kNormal == p.m_kNormal && m_fConstant == p.m_fConstant; }
  bool operator!=(const NiPlane& p) const { return !(*this == p); }

 private:
  NiPoint3 m_kNormal;
  float m_fConstant = 0.0f;
};
