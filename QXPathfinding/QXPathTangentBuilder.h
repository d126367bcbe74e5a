#pragma once
// QXPathTangentBuilder: the tangents of a built path's nodes: a direction per
// node from a tangent set beforehand or from its neighbours, and a magnitude
// per node found segment by segment, shortest first, so that the spline's
// control polygon stays on walkable navmesh. Built for one solution on the
// thread that builds the path.

#include <cfloat>
#include <cstdint>

#include "Platform/Gamebryo/NiPoint3.h"
#include "QXCore/QXTArray.h"
#include "QXPathfinding/QXNavmeshRaycast.h"

class QXNavmesh;
class QXPathingSolution;

struct QXPathTangentPoint {
  static constexpr float kNotComputed = FLT_MAX;
  QXNavmesh* navmesh = nullptr;
  uint16_t triangle = 0xFFFF;
  NiPoint3 position;
  // Unit or zero.
  NiPoint3 direction;
  float magnitude = kNotComputed;
  // Squared length of the segment to the next point.
  float segmentLengthSquared = 0.0f;
};

class QXPathTangentBuilder {
 public:
  using PointArray = QXTArray<QXPathTangentPoint, QXScrapArrayAllocator>;
  // The first count nodes of solution; smoothing: the factor the magnitudes are scaled by.
  QXPathTangentBuilder(QXPathingSolution& solution, uint32_t count, float smoothing)
      : m_solution(solution), m_count(count), m_last(count > 0 ? count - 1 : 0), m_smoothing(smoothing) {}

  // False, tangents unchanged, when a node has no navmesh triangle.
  bool Run();
  bool BuildPoints(PointArray& points);
  void ComputeSegment(QXPathTangentPoint& p, QXPathTangentPoint& q);
  // Probes the control polygon p, p + 0.3333 mP dP, q + 0.3333 mQ dQ, q
  // (dQ pointing toward p) from the starting magnitudes, halving up to three times.
  void ProbeMagnitudes(const QXPathTangentPoint& p, const NiPoint3& pDirection, float pStart,
                       const QXPathTangentPoint& q, const NiPoint3& qDirection, float qStart, float& pOut,
                       float& qOut);

 private:
  // Walks from start toward the point magnitude along direction; shortens
  // magnitude where a wall stops it. reached: where the walk got.
  void ProbeControl(const QXPathTangentPoint& start, const NiPoint3& direction, float& magnitude,
                    QXFastNavmeshEdgeLocation& reached);

  QXNavmeshRaycast::VisitedNavmeshes m_visited;
  QXPathingSolution& m_solution;
  uint32_t m_count;
  uint32_t m_last;
  float m_smoothing;
};
