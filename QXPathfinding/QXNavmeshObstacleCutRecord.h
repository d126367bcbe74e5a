#pragma once
// QXNavmeshObstacleCutRecord: what the obstacle cutter keeps of one obstacle
// it applied to a navmesh, as far as the navmesh reads it. Counted: it
// deletes itself at zero.

#include <cstdint>

#include "QXCore/QXTArray.h"
#include "QXPathfinding/QXNavmeshObstacle.h"
#include "QXSystem/QXIntrusiveRefCounted.h"
#include "QXSystem/QXTSmartPointer.h"

class QXNavmeshObstacleCutRecord : public QXIntrusiveRefCounted {
 public:
  static constexpr uint32_t kApplied = 1;
  static constexpr uint32_t kWithdrawn = 3;

  uint32_t kind = 0;
  // The obstacle box the record belongs to.
  QXTSmartPointer<QXNavmeshObstacle> key;
  uint32_t savedVertexCount = 0;
  uint16_t firstAddedTriangle = 0xFFFF;
  uint16_t addedTriangleCount = 0;
  QXTArray<uint16_t> disabledTriangles;
  // Each entry begins with the triangle index.
  QXTArray<uint16_t> boundsTriangles;
};
