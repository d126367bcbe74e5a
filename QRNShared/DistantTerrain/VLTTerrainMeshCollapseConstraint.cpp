/*
 * Vetoes a half-edge collapse once its origin sits on two or more border lines, as counted by the
 * internal constraint.
 */
#include "QRNShared/DistantTerrain/VLTTerrainMeshCollapseConstraint.h"

#include "QRNShared/DistantTerrain/VLTTerrainMeshCollapseConstraintInternal.h"

bool VLTTerrainMeshCollapseConstraint::IsCollapseAllowed(QXHEHalfEdge* halfEdge) {
  return VLTTerrainMeshCollapseConstraintInternal::CountBorderLines(halfEdge, m_minX, m_minY, m_maxX, m_maxY) < 2;
}
