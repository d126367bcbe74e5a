#pragma once
// QXNavmeshReferenceObstacleArray: the obstacle boxes fitted to one door
// reference's collision, kept by the obstacle manager while the door is
// known. Counted.

#include <cstdint>

#include "QXCore/QXTArray.h"
#include "QXPathfinding/QXNavmeshObstacle.h"
#include "QXSystem/QXIntrusiveRefCounted.h"
#include "QXSystem/QXTSmartPointer.h"

class QXNavmeshReferenceObstacleArray : public QXIntrusiveRefCounted {
 public:
  explicit QXNavmeshReferenceObstacleArray(uint32_t referenceID = 0) : m_referenceID(referenceID) {}

  uint32_t m_referenceID;
  QXTArray<QXTSmartPointer<QXNavmeshObstacle>> m_obstacles;
};
