#include "QXMain/QXHalfEdgeMesh/CombineHEMeshes.h"

#include "QXCore/QXAssert.h"
#include "QXMain/QXHalfEdgeMesh/QXHEMesh.h"
#include "QXMain/QXHalfEdgeMesh/QXHEMeshBooleanCommon.h"

void CombineHEMeshes(QXHEMesh& result, const QXHEMesh& a, const QXHEMesh& b, float tolerance,
                     const NiPoint3* referencePointA, const NiPoint3* referencePointB) {
  // The operands are read while the result grows, so it must be neither.
  if (&result == &a || &result == &b) {
    QX_REPORT("CombineHEMeshes: The result mesh cannot be an operand.");
    return;
  }
  Union(result, a, b, tolerance, referencePointA, referencePointB);
}
