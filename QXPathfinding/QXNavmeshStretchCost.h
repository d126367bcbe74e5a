#pragma once
// QXNavmeshStretchCost: the running cost of a line walked over the navmesh in
// stretches that lie inside or outside some set of triangles: a stretch
// inside costs its length times the multiplier, one outside its length.
// Plain value, kept by a cost-measuring validator for one walk.

#include "Platform/Gamebryo/NiPoint3.h"

class QXNavmeshStretchCost {
 public:
  QXNavmeshStretchCost(float multiplier, const NiPoint3& start, bool inside)
      : m_multiplier(multiplier), m_lastChange(start), m_inside(inside) {}

  // The line goes on into a triangle that is inside or not, over point.
  void Enter(bool inside, const NiPoint3& point) {
    if (inside == m_inside) return;
    m_cost += Stretch(point);
    m_lastChange = point;
    m_inside = inside;
  }
  // The cost up to end.
  float GetCost(const NiPoint3& end) const { return m_cost + Stretch(end); }

 private:
  float Stretch(const NiPoint3& to) const { return (to - m_lastChange).Length() * (m_inside ? m_multiplier : 1.0f); }

  float m_multiplier;
  NiPoint3 m_lastChange;
  float m_cost = 0.0f;
  bool m_inside;
};
