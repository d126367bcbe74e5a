#pragma once
// VLTTerrainMeshCollapseConstraintInternal: the collapse veto used while a
// chunk's level is merged. No vertex lying exactly on a border line of the
// chunk's box (chunk-local units) is ever removed, so that neighbouring
// chunks keep identical borders level after level.

#include "QXMain/QXHalfEdgeMesh/QXHEMesh.h"

class VLTTerrainMeshCollapseConstraintInternal : public QXHECollapseConstraint {
 public:
  VLTTerrainMeshCollapseConstraintInternal(float minX, float minY, float maxX, float maxY)
      : m_minX(minX), m_minY(minY), m_maxX(maxX), m_maxY(maxY) {}

  // Allowed when the removed vertex (the half-edge's origin) lies on no border line.
  bool IsCollapseAllowed(QXHEHalfEdge* halfEdge) override;

  // How many of x = minX, y = minY, x = maxX, y = maxY hold exactly for the
  // half-edge's origin (0 without one).
  static int CountBorderLines(const QXHEHalfEdge* halfEdge, float minX, float minY, float maxX, float maxY);

 private:
  float m_minX;
  float m_minY;
  float m_maxX;
  float m_maxY;
};
