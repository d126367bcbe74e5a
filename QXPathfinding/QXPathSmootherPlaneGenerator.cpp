/*
 * Keeps path nodes from lying below a sloped plane and limits the crossings of a line to those
 * where the ground stands above it. Both methods are hooks of the surface generator: AppendNode
 * calls FinishNode on the stored node, and AddLine asks RecordCrossing about each crossed edge.
 * They share the plane set at construction.
 */
#include "QXPathfinding/QXPathSmootherPlaneGenerator.h"

#include <cmath>

#include "QXPathfinding/QXFastNavmeshEdgeLocation.h"
#include "QXPathfinding/QXNavmesh.h"
#include "QXPathfinding/QXNavmeshMath.h"
#include "QXPathfinding/QXPathingRequest.h"

namespace {
constexpr float kFlatNormal = 0.001f;
}  // namespace

QXPathSmootherPlaneGenerator::QXPathSmootherPlaneGenerator(QXPathNodeArray& nodes,
                                                           const POVArcParameters& arcParameters,
                                                           const QXPathingRequest& request,
                                                           const NiPoint3& planePoint, const NiPoint3& planeNormal)
    : QXPathSmootherPlaneGenerator(nodes, arcParameters, request.m_actorRadius, request.m_actorSize, planePoint,
                                   planeNormal) {}

QXPathSmootherPlaneGenerator::QXPathSmootherPlaneGenerator(QXPathNodeArray& nodes,
                                                           const POVArcParameters& arcParameters, float actorRadius,
                                                           float actorHeight, const NiPoint3& planePoint,
                                                           const NiPoint3& planeNormal)
    : QXPathSmootherSurfaceGenerator(nodes, arcParameters, actorRadius, actorHeight),
      m_planePoint(planePoint),
      m_planeNormal(planeNormal) {}

// Raises a node below the plane and leaves a higher one where it is. The flag is set on both
// kinds, lifted or not.
void QXPathSmootherPlaneGenerator::FinishNode(QXPathingNode& node) {
  NiPoint3& position = node.m_location.m_position;
  float height = 0.0f;
  if (QXNavmeshMath::PlaneHeightAt(position, m_planePoint, m_planeNormal, height) && position.z < height) {
    position.z = height;
    const NiPoint3& n = m_planeNormal;
    // Tilts the tangent into the plane by making its dot product with the normal zero: normal
    // (0.6, 0, 0.8) and tangent (8, 0) give z = -4.8 / 0.8 = -6. The test keeps the division away
    // from a near-zero n.z.
    if (std::fabs(n.z) > kFlatNormal) node.m_tangent.z = -(n.x * node.m_tangent.x + n.y * node.m_tangent.y) / n.z;
  }
  node.m_location.m_flags |= kLiftedFlag;
}

// False, so the crossing is dropped, when either height is unavailable or the ground is level with
// the plane or lower. The point's own z isn't changed.
bool QXPathSmootherPlaneGenerator::RecordCrossing(QXFastNavmeshEdgeLocation& crossing) const {
  float plane = 0.0f, ground = 0.0f;
  if (crossing.navmesh == nullptr || !QXNavmeshMath::PlaneHeightAt(crossing.point, m_planePoint, m_planeNormal, plane) ||
      !crossing.navmesh->GetHeightOnTriangle(crossing.triangle, crossing.point, ground)) {
    return false;
  }
  return ground > plane;
}
