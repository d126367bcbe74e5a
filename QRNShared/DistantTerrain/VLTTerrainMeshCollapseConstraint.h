#pragma once
// VLTTerrainMeshCollapseConstraint: the collapse veto used while a finished
// chunk is thinned out. Vertices on one border line of the chunk's box may
// go; the four corners (on two lines) never do.

#include "QXMain/QXHalfEdgeMesh/QXHEMesh.h"

class VLTTerrainMeshCollapseConstraint : public QXHECollapseConstraint {
 public:
  VLTTerrainMeshCollapseConstraint(float minX, float minY, float maxX, float maxY)
      : m_minX(minX), m_minY(minY), m_maxX(maxX), m_maxY(maxY) {}

  // Allowed when the removed vertex lies on fewer than two border lines.
  bool IsCollapseAllowed(QXHEHalfEdge* halfEdge) override;

 private:
  float m_minX;
  float m_minY;
  float m_maxX;
  float m_maxY;
};
