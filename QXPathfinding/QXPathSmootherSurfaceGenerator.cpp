/*
 * Turns the smoother's points, lines and arcs into pathing nodes at the end of the caller's array.
 * Nodes go through AppendNode, which stores them and then calls FinishNode, while AddLine passes
 * its crossings to RecordCrossing; a subclass changes the result through these two hooks. Arcs
 * become one node or a sampled row, found by sweeping over the navmesh, and lines add nodes only
 * where the ground departs from the straight. Calls have to come in path order, since nodes are
 * only appended.
 */
#include "QXPathfinding/QXPathSmootherSurfaceGenerator.h"

#include <cmath>

#include "QXCore/QXMathConstants.h"
#include "QXMain/Setting.h"
#include "QXPathfinding/POVArcParameters.h"
#include "QXPathfinding/POVNode.h"
#include "QXPathfinding/QXFastNavmeshEdgeLocation.h"
#include "QXPathfinding/QXNavmesh.h"
#include "QXPathfinding/QXNavmeshCastContext.h"
#include "QXPathfinding/QXNavmeshMath.h"
#include "QXPathfinding/QXNavmeshRaycast.h"
#include "QXPathfinding/QXPathfindingSettings.h"
#include "QXPathfinding/QXPathingLocation.h"
#include "QXPathfinding/QXPathingRequest.h"

namespace {

constexpr float kTangentLengthPerRadius = 3.0f;
constexpr uint32_t kCrossingRoom = 32;

// Turns v counter-clockwise for a positive angle in radians, clockwise for a negative one.
NiPoint2 RotateNormal(const NiPoint2& v, float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  return NiPoint2(v.x * c - v.y * s, v.x * s + v.y * c);
}

// The travel direction around the node at normal n, 3 radii long.
NiPoint3 TangentVector(const NiPoint2& n, int32_t side, float radius) {
  // With radius 25 and n = (1, 0) this gives (0, 75, 0) on side 0 and (0, -75, 0) on side 1.
  const float length = kTangentLengthPerRadius * radius;
  return side == 0 ? NiPoint3(-n.y * length, n.x * length, 0.0f) : NiPoint3(n.y * length, -n.x * length, 0.0f);
}

}  // namespace

// Angles are kept in radians, as AddArc compares them with the turn's angle: 20, 120 and 60
// degrees.
POVArcParameters::POVArcParameters()
    : minimumSampledTurn(QXMath::kPi / 180.0f * 20.0f),
      minimumSampledRadius(50.0f),
      maximumSingleNodeTurn(QXMath::kPi / 180.0f * 120.0f),
      maximumStep(QXMath::kPi / 180.0f * 60.0f) {}

QXPathSmootherSurfaceGenerator::QXPathSmootherSurfaceGenerator(QXPathNodeArray& nodes,
                                                               const POVArcParameters& arcParameters,
                                                               const QXPathingRequest& request)
    : QXPathSmootherSurfaceGenerator(nodes, arcParameters, request.m_actorRadius, request.m_actorSize) {}

QXPathSmootherSurfaceGenerator::QXPathSmootherSurfaceGenerator(QXPathNodeArray& nodes,
                                                               const POVArcParameters& arcParameters,
                                                               float actorRadius, float actorHeight)
    : m_nodes(nodes), m_arcParameters(arcParameters), m_actorRadius(actorRadius), m_actorHeight(actorHeight) {}

void QXPathSmootherSurfaceGenerator::AppendNode(const QXFastNavmeshEdgeLocation& location, const NiPoint3& vector) {
  QXPathingNode node{QXPathingLocation(location)};
  node.m_tangent = vector;
  const uint32_t index = m_nodes.Add(node);
  // FinishNode gets the element in the array, not the local copy, or its changes would be lost.
  FinishNode(m_nodes.GetData()[index]);
}

void QXPathSmootherSurfaceGenerator::AddPoint(const QXFastNavmeshEdgeLocation& location, const NiPoint3& vector) {
  AppendNode(location, vector);
}

// Samples the arc when the turn is over 20 degrees on a radius over 50, or over 120 degrees on any
// radius, by the default parameters; otherwise places one node. False when a sweep can't get
// through; nodes appended before that stay in the array.
bool QXPathSmootherSurfaceGenerator::AddArc(const POVTurn& turn, const POVNode& node,
                                            const QXFastNavmeshEdgeLocation& arrival,
                                            const QXFastNavmeshEdgeLocation& departure) {
  const float angle = turn.GetAngle();
  const float r = node.radius;
  const float sense = turn.side == 0 ? 1.0f : -1.0f;
  const QXNavmeshMath::Circle circle = node.GetCircle();
  const bool sampled = (angle > m_arcParameters.minimumSampledTurn && r > m_arcParameters.minimumSampledRadius) ||
                       angle > m_arcParameters.maximumSingleNodeTurn;
  QXNavmeshCastArc sweep;
  sweep.counterClockwise = turn.side == 0;
  if (!sampled) {
    // One node halfway round.
    const NiPoint2 middle = RotateNormal(turn.incomingNormal, sense * angle * 0.5f);
    sweep.startNormal = turn.incomingNormal;
    sweep.endNormal = middle;
    QXFastNavmeshEdgeLocation reached;
    if (!QXNavmeshCastContext::ArcCastPlain(arrival, circle, sweep, reached)) return false;
    AppendNode(reached, TangentVector(middle, turn.side, r));
    return true;
  }
  AppendNode(arrival, TangentVector(turn.incomingNormal, turn.side, r));
  if (angle > m_arcParameters.maximumStep) {
    // Cuts the turn into steps + 1 equal parts, each smaller than the maximum step. For 150
    // degrees and a maximum of 60, steps is 2 and a part is 50, giving nodes at 0, 50, 100 and
    // 150.
    const int32_t steps = int32_t(angle / m_arcParameters.maximumStep);
    const float step = sense * angle / float(steps + 1);
    NiPoint2 normal = turn.incomingNormal;
    QXFastNavmeshEdgeLocation previous = arrival;
    for (int32_t i = 1; i <= steps; ++i) {
      const NiPoint2 next = RotateNormal(normal, step);
      sweep.startNormal = normal;
      sweep.endNormal = next;
      QXFastNavmeshEdgeLocation reached;
      // Each sweep goes on from the location the last one reached, so the navmesh and triangle
      // stay right along the arc.
      if (!QXNavmeshCastContext::ArcCastPlain(previous, circle, sweep, reached)) return false;
      AppendNode(reached, TangentVector(next, turn.side, r));
      previous = reached;
      normal = next;
    }
  }
  // The last node takes the given departure rather than a swept location, so it coincides with the
  // start of the next line.
  AppendNode(departure, TangentVector(turn.outgoingNormal, turn.side, r));
  return true;
}

// Puts the crossing on the ground of its triangle and keeps it; without a height the point keeps
// its z and is still kept.
bool QXPathSmootherSurfaceGenerator::RecordCrossing(QXFastNavmeshEdgeLocation& crossing) const {
  float height = crossing.point.z;
  if (crossing.navmesh != nullptr && crossing.navmesh->GetHeightOnTriangle(crossing.triangle, crossing.point, height)) {
    crossing.point.z = height;
  }
  return true;
}

// Casts along the line to collect the edges it crosses, then adds nodes where the ground bends.
// The two ends get no node here; AddPoint and AddArc supply those. The result is the cast's, and
// nodes may be added even when it is false.
bool QXPathSmootherSurfaceGenerator::AddLine(const QXFastNavmeshEdgeLocation& from,
                                             const QXFastNavmeshEdgeLocation& to) {
  // The line recorder: every crossing is accepted, the generator decides which to keep.
  struct LineRecorder {
    bool Validate(const QXFastNavmeshEdgeLocation& leaving, const QXFastNavmeshEdgeLocation&,
                  const QXNavmeshEdgeExtraInfo*) {
      QXFastNavmeshEdgeLocation crossing = leaving;
      if (generator.RecordCrossing(crossing)) crossings.Add(crossing);
      return true;
    }
    const QXPathSmootherSurfaceGenerator& generator;
    QXTArray<QXFastNavmeshEdgeLocation, QXScrapArrayAllocator> crossings;
  };
  LineRecorder recorder{*this, {}};
  recorder.crossings.SetAllocSize(kCrossingRoom);
  QXFastNavmeshEdgeLocation start = from;
  start.edge = -1;
  QXFastNavmeshEdgeLocation reached;
  const bool result = QXNavmeshRaycast::Cast({start, to.point}, recorder, reached);
  if (recorder.crossings.IsEmpty()) return result;
  // The ends complete the outline of the ground, so that the first and last stretches are measured
  // as well.
  recorder.crossings.InsertAt(0, from);
  recorder.crossings.Add(to);
  // Keep the crossings where the line through the last kept point and the
  // next one passes a point between by the deviation or more.
  NiPoint3 direction = to.point - from.point;
  // The test avoids unitizing a zero vector when both ends coincide; the tangents below are then
  // zero.
  if (direction.Length() > 0.0f) direction.Unitize();
  const float deviation = m_actorHeight * QXPathfindingSettings::MaxDistanceFromNavmeshMult().GetFloat();
  const uint32_t n = recorder.crossings.GetSize();
  uint32_t anchor = 0;
  // Example with a deviation of 12 and points at x 0, 100, 200, 300 and heights 0, 0, 30, 60: the
  // line from the first to the third passes the second by about 14.8, so the second gets a node
  // and becomes the anchor. From there the third lies on the line to the last, and no further node
  // is added.
  for (uint32_t end = 2; end < n; ++end) {
    const NiPoint3& a = recorder.crossings.GetAt(anchor).point;
    const NiPoint3& b = recorder.crossings.GetAt(end).point;
    for (uint32_t j = anchor + 1; j < end; ++j) {
      if (QXNavmeshMath::DistanceToLine(recorder.crossings.GetAt(j).point, a, b) >= deviation) {
        // The point before end is the last one the straight line could still reach within the
        // deviation. It lies between the two inserted ends, so neither of them is added here.
        AppendNode(recorder.crossings.GetAt(end - 1), direction * m_actorRadius);
        anchor = end - 1;
        break;
      }
    }
  }
  return result;
}
