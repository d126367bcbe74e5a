#pragma once
// QXNavmeshObstacle: an oriented box that blocks the navmesh (a collision
// object or a closed door), made by the game's obstacle manager. Position
// and rotation (rows, local to world) place the local box; the world box
// bounds it. Counted; changed on the obstacle manager's tasklet, read by
// the navmesh code there.

#include <cstdint>

#include "Platform/Gamebryo/NiPoint3.h"
#include "QXCore/QXTArray.h"
#include "QXSystem/QXIntrusiveRefCounted.h"
#include "QXSystem/QXTSmartPointer.h"

class QXNavmeshObstacle : public QXIntrusiveRefCounted {
 public:
  QXNavmeshObstacle() = default;
  ~QXNavmeshObstacle() override = default;

  // Whether point lies in the box, its bottom lowered by below and its top raised by above.
  static bool ContainsPoint(const QXNavmeshObstacle& obstacle, const NiPoint3& point, float below, float above);
  // point in the box's frame.
  NiPoint3 ToLocal(const NiPoint3& point) const;

  QXTArray<QXTSmartPointer<QXNavmeshObstacle>>* m_owner = nullptr;
  QXTSmartPointer<QXIntrusiveRefCounted> m_collisionObject;
  NiPoint3 m_position;
  float m_rotation[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  NiPoint3 m_localMinimum;
  NiPoint3 m_localMaximum;
  NiPoint3 m_worldMinimum;
  NiPoint3 m_worldMaximum;
  uint8_t m_firstFlag = 1;
  uint8_t m_secondFlag = 1;
  QXTArray<uint16_t> m_triangles;
  QXTSmartPointer<QXIntrusiveRefCounted> m_link;
  // The reference whose collision the box was fitted to, when it was fitted
  // (engine timer, ms), whether it stands in a worldspace, and the IDs of
  // the navmeshes it was queued for (IDs outlive the navmeshes' infos).
  uint32_t m_referenceID = 0;
  uint32_t m_fitTime = 0;
  uint8_t m_exterior = 0;
  QXTArray<uint32_t> m_navmeshIDs;
};
