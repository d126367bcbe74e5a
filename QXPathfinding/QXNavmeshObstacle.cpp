/*
 * Tests points against an obstacle's oriented box by first taking them into the box's own frame,
 * where plain comparisons per axis are enough.
 */
#include "QXPathfinding/QXNavmeshObstacle.h"

// Multiplies by the transpose (the columns of m_rotation), which inverts the local-to-world turn
// as long as the matrix is a pure rotation.
NiPoint3 QXNavmeshObstacle::ToLocal(const NiPoint3& point) const {
  const NiPoint3 d = point - m_position;
  const float(&r)[3][3] = m_rotation;
  return NiPoint3(r[0][0] * d.x + r[1][0] * d.y + r[2][0] * d.z, r[0][1] * d.x + r[1][1] * d.y + r[2][1] * d.z,
                  r[0][2] * d.x + r[1][2] * d.y + r[2][2] * d.z);
}

bool QXNavmeshObstacle::ContainsPoint(const QXNavmeshObstacle& obstacle, const NiPoint3& point, float below,
                                      float above) {
  const NiPoint3 p = obstacle.ToLocal(point);
  const NiPoint3& low = obstacle.m_localMinimum;
  const NiPoint3& high = obstacle.m_localMaximum;
  return low.x <= p.x && p.x <= high.x && low.y <= p.y && p.y <= high.y && low.z - below <= p.z &&
         p.z <= high.z + above;
}
