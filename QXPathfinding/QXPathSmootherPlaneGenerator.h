#pragma once
// QXPathSmootherPlaneGenerator: the water pieces' generator: as the surface
// generator, but every node it appends is lifted onto a sloped plane when
// below it (and flagged 0x10), and a line keeps only the crossings where the
// ground rises above that plane.

#include "QXPathfinding/QXPathSmootherSurfaceGenerator.h"

class QXPathSmootherPlaneGenerator : public QXPathSmootherSurfaceGenerator {
 public:
  static constexpr uint8_t kLiftedFlag = 0x10;

  // planeNormal need not be unit length; a normal with |z| <= 0.001 lifts nothing.
  QXPathSmootherPlaneGenerator(QXPathNodeArray& nodes, const POVArcParameters& arcParameters,
                               const QXPathingRequest& request, const NiPoint3& planePoint,
                               const NiPoint3& planeNormal);
  QXPathSmootherPlaneGenerator(QXPathNodeArray& nodes, const POVArcParameters& arcParameters, float actorRadius,
                               float actorHeight, const NiPoint3& planePoint, const NiPoint3& planeNormal);

 protected:
  void FinishNode(QXPathingNode& node) override;
  bool RecordCrossing(QXFastNavmeshEdgeLocation& crossing) const override;

 private:
  NiPoint3 m_planePoint;
  NiPoint3 m_planeNormal;
};
