#pragma once
// QXNavmeshObstacleCutter: lays an obstacle box over a navmesh and takes it
// off again. In this form it cuts nothing out: Apply disables the triangles
// under the box (widened by 5 units) and raises their obstacle depth, adding
// no triangles; Restore enables them again. One cutter serves one change of
// one navmesh, on the obstacle manager's tasklet.

#include <cstdint>

#include "QXCore/QXTArray.h"
#include "QXSystem/QXTSmartPointer.h"

class QXNavmesh;
class QXNavmeshObstacle;
class QXNavmeshObstacleCutRecord;

// Scratch lists a navmesh's obstacle changes share.
struct QXNavmeshObstacleScratch {
  QXTArray<uint16_t> triangles;
  QXTArray<uint16_t> others;
};

class QXNavmeshObstacleCutter {
 public:
  static constexpr uint32_t kDepthShift = 13;
  static constexpr uint32_t kDepthMask = 0x7u << kDepthShift;
  static constexpr uint32_t kMaxDepth = 7;

  static uint32_t GetDepth(uint32_t flags) { return (flags & kDepthMask) >> kDepthShift; }

  // A record of the box's triangles, disabled, added to the navmesh's list.
  bool Apply(QXNavmesh& navmesh, QXNavmeshObstacle& box, QXNavmeshObstacleScratch& scratch);
  // Re-enables the record's triangles; its kind becomes 3 (withdrawn).
  void Restore(QXNavmesh& navmesh, QXNavmeshObstacleCutRecord& record, QXNavmeshObstacleScratch& scratch);
  // Gives back what the record added: nothing in this form.
  void Undo(QXNavmesh& navmesh, QXNavmeshObstacleCutRecord& record);
  void Finish() {}
};
