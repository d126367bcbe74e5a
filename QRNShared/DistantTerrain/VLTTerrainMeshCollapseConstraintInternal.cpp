/*
 * Counts the chunk border lines a half-edge's origin sits on and, as a constraint, refuses a
 * collapse from the first one.
 */
#include "QRNShared/DistantTerrain/VLTTerrainMeshCollapseConstraintInternal.h"

int VLTTerrainMeshCollapseConstraintInternal::CountBorderLines(const QXHEHalfEdge* halfEdge, float minX, float minY,
                                                               float maxX, float maxY) {
  // A missing half-edge or origin counts 0, so both constraints then allow the collapse.
  if (halfEdge == nullptr || halfEdge->origin == nullptr) return 0;
  const NiPoint3 position = halfEdge->origin->GetPosition();
  // Exact comparisons: only vertices lying on a border line are protected.
  return int(position.x == minX) + int(position.y == minY) + int(position.x == maxX) + int(position.y == maxY);
}

bool VLTTerrainMeshCollapseConstraintInternal::IsCollapseAllowed(QXHEHalfEdge* halfEdge) {
  return CountBorderLines(halfEdge, m_minX, m_minY, m_maxX, m_maxY) == 0;
}
