#include "QXMain/QXHalfEdgeMesh/CombineHEMeshes.h"

#include "QXCore/QXAssert.h"
#include "QXMain/QXHalfEdgeMesh/QXHEMesh.h"
#include "QXMain/QXHalfEdgeMesh/QXHEMeshBooleanCommon.h"
#include "QXMain/QXHalfEdgeMesh/QXHEMeshIntersections.h"

void CombineHEMeshes(QXHEMesh& result, const QXHEMesh& a, const QXHEMesh& b, float tolerance,
                     const NiPoint3* referencePointA, const NiPoint3* referencePointB) {
  // The operands are read while the result grows, so it must be neither.
  if (&result == &a || &result == &b) {
    QX_REPORT("CombineHEMeshes: The result mesh cannot be an operand.");
    return;
  }
  // Where the two meshes cross.
  QXHEMeshIntersections intersections(a, b, tolerance);
  // Grouped by a's facets, then by b's.
  intersections.SortBy(&a);
  intersections.SortBy(&b);
  // a's pieces outside b.
  SplitIntersectingFacets(a, result, intersections, tolerance);
  AddOutsideFacets(a, b, result, intersections, tolerance, referencePointA);
  // b's pieces outside a.
  SplitIntersectingFacets(b, result, intersections, tolerance);
  AddOutsideFacets(b, a, result, intersections, tolerance, referencePointB);
  // The intersections go with the scope.
}
