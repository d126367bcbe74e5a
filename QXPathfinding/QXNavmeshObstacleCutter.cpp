#include "QXPathfinding/QXNavmeshObstacleCutter.h"

#include "QXCore/QXAssert.h"
#include "QXPathfinding/QXNavmesh.h"
#include "QXPathfinding/QXNavmeshObstacle.h"
#include "QXPathfinding/QXNavmeshObstacleCutRecord.h"

#define QX_CUTTER_FILE "QXPathfinding\\QXNavmeshObstacleCutter"

namespace {

const NiPoint3 kCutterOffset(5.0f, 5.0f, 5.0f);

}  // namespace

bool QXNavmeshObstacleCutter::Apply(QXNavmesh& navmesh, QXNavmeshObstacle& box, QXNavmeshObstacleScratch&) {
  QXTSmartPointer<QXNavmeshObstacleCutRecord> record(new QXNavmeshObstacleCutRecord);
  record->kind = QXNavmeshObstacleCutRecord::kApplied;
  record->key = QXTSmartPointer<QXNavmeshObstacle>(&box);
  record->savedVertexCount = navmesh.GetVertexCount();
  record->firstAddedTriangle = uint16_t(navmesh.GetTriangleCount());
  record->addedTriangleCount = 0;
  navmesh.CollectTrianglesUnderObstacle(box, kCutterOffset, record->disabledTriangles);
  for (uint32_t i = 0; i < record->disabledTriangles.GetSize(); ++i) {
    QXNavmeshTriangle* triangle = navmesh.GetTriangle(record->disabledTriangles.GetAt(i));
    if (triangle == nullptr) continue;
    const uint32_t depth = GetDepth(triangle->flags);
    const uint32_t raised = depth < kMaxDepth ? depth + 1 : kMaxDepth;
    triangle->flags = (triangle->flags & ~kDepthMask) | (raised << kDepthShift) | QXNavmeshTriangle::kDisabled;
  }
  navmesh.AddObstacle(record);
  return true;
}

void QXNavmeshObstacleCutter::Restore(QXNavmesh& navmesh, QXNavmeshObstacleCutRecord& record,
                                      QXNavmeshObstacleScratch&) {
  for (uint32_t i = 0; i < record.disabledTriangles.GetSize(); ++i) {
    QXNavmeshTriangle* triangle = navmesh.GetTriangle(record.disabledTriangles.GetAt(i));
    if (triangle == nullptr) continue;
    QX_ASSERT_FILE(QX_CUTTER_FILE, (triangle->flags & QXNavmeshTriangle::kDisabled) != 0,
                   "Triangle wasn't previously disabled");
    const uint32_t depth = GetDepth(triangle->flags);
    const uint32_t lowered = depth > 0 ? depth - 1 : 0;
    triangle->flags = (triangle->flags & ~(kDepthMask | QXNavmeshTriangle::kDisabled)) | (lowered << kDepthShift);
  }
  record.kind = QXNavmeshObstacleCutRecord::kWithdrawn;
}

void QXNavmeshObstacleCutter::Undo(QXNavmesh&, QXNavmeshObstacleCutRecord&) {}
