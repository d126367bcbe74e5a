#pragma once
// QXPathSmootherSurfaceGenerator: turns the smoother's path into path nodes
// on the ground: a line keeps only the crossings where it must bend to follow
// the navmesh (by a quarter of the actor height, fMaxDistanceFromNavmeshMult),
// an arc becomes one node at its middle or nodes at most 60 degrees apart.
// Appends to a caller-owned array; the smoother's thread.

#include "QXPathfinding/QXPathSmootherGenerator.h"

struct POVArcParameters;
class QXPathingRequest;

class QXPathSmootherSurfaceGenerator : public QXPathSmootherGenerator {
 public:
  // nodes and arcParameters outlive the generator; the actor's radius and
  // height are copied from request.
  QXPathSmootherSurfaceGenerator(QXPathNodeArray& nodes, const POVArcParameters& arcParameters,
                                 const QXPathingRequest& request);
  QXPathSmootherSurfaceGenerator(QXPathNodeArray& nodes, const POVArcParameters& arcParameters, float actorRadius,
                                 float actorHeight);

  void AddPoint(const QXFastNavmeshEdgeLocation& location, const NiPoint3& vector) override;
  bool AddArc(const POVTurn& turn, const POVNode& node, const QXFastNavmeshEdgeLocation& arrival,
              const QXFastNavmeshEdgeLocation& departure) override;
  bool AddLine(const QXFastNavmeshEdgeLocation& from, const QXFastNavmeshEdgeLocation& to) override;

 protected:
  // Called on each node just appended (the plane variant lifts it).
  virtual void FinishNode(QXPathingNode&) {}
  // Whether a crossing is kept, and in what form (the surface: at the height
  // of the triangle it leaves).
  virtual bool RecordCrossing(QXFastNavmeshEdgeLocation& crossing) const;
  void AppendNode(const QXFastNavmeshEdgeLocation& location, const NiPoint3& vector);

  QXPathNodeArray& m_nodes;
  const POVArcParameters& m_arcParameters;
  float m_actorRadius;
  float m_actorHeight;
};
